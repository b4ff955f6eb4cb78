#!/usr/bin/env bash
# Keys typed into the page on the real keyboard of a real X server, where a
# key carries the character it gives: Alt with every letter and digit that
# no menu takes, and Ctrl+Shift with every key of the number pad, type
# nothing; AltGr still types the characters of French and German keyboards;
# Enter keeps the indentation of the line it splits.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
start_main "$start_page"
# The editor takes the focus by a click only.
xdotool mousemove --window "$main" 700 700 click 1
sleep 0.3

# The page's text, and the caret back where it was (editor_text selects all).
text_then_caret_to() {  # offset from the start
    local shown
    shown=$(editor_text)
    xdotool key --clearmodifiers ctrl+Home
    for _ in $(seq "$1"); do xdotool key Right; done
    printf '%s' "$shown"
}

xdotool type --delay 20 'ab'
xdotool key Left

# Alt and a letter or digit: the menus take F, E, S, V, T, I, W and H.
for key in a b c d g j k l m n o p q r u x y z 1 2 3 4 5 6 7 8 9 0; do
    xdotool key --clearmodifiers "alt+$key"
done
sleep 0.3
shown=$(text_then_caret_to 1)
[ "$shown" = "ab" ] || fail "Alt with a letter or digit typed it (saw: $shown)"

# Ctrl+Shift and each key of the number pad (its X key codes: 7 8 9 - 4 5 6
# + 1 2 3 0 . Enter / *), with Num Lock off and on. With Num Lock on, Shift
# makes "." the pad's Delete, which deletes to the end of the line: left out.
press_with_ctrl_shift() { xdotool keydown ctrl keydown shift key "$1" keyup shift keyup ctrl; }
for round in "off" "on"; do
    for code in 79 80 81 82 83 84 85 86 87 88 89 90 91 104 106 63; do
        [ "$round" = on ] && [ "$code" = 91 ] && continue
        press_with_ctrl_shift "$code"
    done
    sleep 0.3
    shown=$(text_then_caret_to 1)
    [ "$shown" = "ab" ] || fail "Ctrl+Shift with a key of the number pad, Num Lock $round, typed it (saw: $shown)"
    xdotool key Num_Lock
done

# AltGr (the right Alt key, 108, ISO_Level3_Shift on these layouts) with the
# keys for € on a French keyboard (E, 26) and for @ and { on a German one
# (Q, 24, and 7, 16).
with_altgr() { xdotool keydown 108 key "$1" keyup 108; }
setxkbmap fr; sleep 0.3
with_altgr 26
setxkbmap de; sleep 0.3
with_altgr 24
with_altgr 16
setxkbmap us; sleep 0.3
xdotool type --delay 20 'x'
sleep 0.3
shown=$(text_then_caret_to 0)
[ "$shown" = "a€@{xb" ] || fail "AltGr did not type its characters (saw: $shown)"

# Enter on an indented line: the next one starts as indented (Tab there
# takes the indentation to the next tab stop).
xdotool key --clearmodifiers ctrl+End Return
xdotool type --delay 20 '  <ul>'
xdotool key Return Tab
xdotool type --delay 20 '<li>one'
xdotool key Return
xdotool type --delay 20 '<li>two'
sleep 0.3
shown=$(editor_text | tr '\n' '|')
[ "$shown" = $'a€@{xb|  <ul>|\t<li>one|\t<li>two' ] || fail "Enter did not keep the indentation (saw: $shown)"

echo "e2e typing: passed"
