#!/usr/bin/env bash
# Completing names on a real keyboard under a real X server: a page typed
# in full at speed gives exactly the bytes typed, whatever lists open on
# the way; Enter and Tab take the highlighted name (an element, an
# attribute whose closing quote the '"' typed after the value types over, a
# character reference); Esc closes the list and leaves Enter its line
# break; Ctrl+Space opens the list by hand; the page keeps the focus while
# the list is shown, and with View > Complete as You Type off no list opens
# by itself. Then the Insert menu's Table and Wrap Selection in Tag dialogs,
# and File > Export as PDF through the real save dialog.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
start_main "$start_page"
# The editor takes the focus by a click only.
xdotool mousemove --window "$main" 700 500 click 1
sleep 0.3

# The page as the clipboard gives it, the caret at its end again (editor_text
# selects all of it).
page_text() {
    editor_text
    xdotool key --clearmodifiers ctrl+End
}
# Its last lines, joined by "|".
last_lines() {  # count
    page_text | tail -n "$1" | tr '\n' '|' | sed 's/|$//'
}

# Typed at speed, by habit in full: the lists for "<ta", " cl", "&am" and
# the rest open and close, the closing tags are completed and typed over.
typed='<table class="grid"><tr><td>Fish &amp; chips &euro;2</td><td><img src="a.png" alt=""></td></tr></table>'
xdotool type --delay 2 "$typed"
sleep 0.5
shown=$(page_text)
[ "$shown" = "$typed" ] || fail "a page typed at speed did not come out as typed (saw: $shown)"

# Enter takes the element, Tab the attribute; the quote typed after the
# value goes over the one written with it; Enter a character reference.
xdotool key Return
xdotool type --delay 40 '<ta'
sleep 0.3
xdotool key Return
xdotool type --delay 40 '<img al'
sleep 0.3
xdotool key Tab
xdotool type --delay 40 'Logo" /><p>Price: &eur'
sleep 0.3
xdotool key Return
sleep 0.3
shown=$(last_lines 1)
[ "$shown" = '<table><img alt="Logo" /><p>Price: &euro;' ] || fail "Enter and Tab did not take the names (saw: $shown)"

# Esc closes the list: Enter then breaks the line after what was typed.
xdotool key Return
xdotool type --delay 40 '<di'
sleep 0.3
xdotool key Escape Return
xdotool type --delay 40 'x>'
sleep 0.3
shown=$(last_lines 2)
[ "$shown" = '<di|x>' ] || fail "Esc did not close the list (saw: $shown)"

# Ctrl+Space after "<" lists every element; typing narrows it.
xdotool key Return
xdotool type --delay 40 '<'
xdotool key --clearmodifiers ctrl+space
xdotool type --delay 40 'sp'
sleep 0.3
xdotool key Return
sleep 0.3
shown=$(last_lines 1)
[ "$shown" = '<span>' ] || fail "Ctrl+Space did not open the list (saw: $shown)"

# View > Complete as You Type off (Alt+V, C): no list opens by itself,
# and the setting is kept.
xdotool key --clearmodifiers alt+v
sleep 0.3
xdotool key c
sleep 0.3
grep -q 'CompleteAsYouType=0' "$XDG_CONFIG_HOME/pennix/pennix.ini" || fail "Complete as You Type off was not kept in pennix.ini"
xdotool key Return
xdotool type --delay 40 '<ta'
sleep 0.3
xdotool key Return
xdotool type --delay 40 'y>'
sleep 0.3
shown=$(last_lines 2)
[ "$shown" = '<ta|y>' ] || fail "a list opened with Complete as You Type off (saw: $shown)"

# Insert > Table (Alt+I, T): three rows of two cells, indented, the caret in
# the first cell.
xdotool key Return
xdotool key --clearmodifiers alt+i
sleep 0.3
xdotool key t
dialog=$(wait_for_window '^Table$') || fail "Insert > Table showed no dialog"
focus_window "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 '3'
xdotool key Tab
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 40 '2'
xdotool key Return
window_gone '^Table$' || fail "the table dialog stayed open"
xdotool type --delay 40 'A1'
sleep 0.3
# The table stands at the end, after the lines typed before.
shown=$(editor_text)
[ "$(grep -c '^  <tr>$' <<<"$shown")" = 3 ] || fail "the table has not three rows (saw: $shown)"
[ "$(grep -c '^    <td>' <<<"$shown")" = 6 ] || fail "the table has not six cells (saw: $shown)"
grep -q '^    <td>A1</td>$' <<<"$shown" || fail "the caret was not in the first cell (saw: $shown)"
[ "$(head -n 1 <<<"$shown")" = "$typed" ] || fail "the page before the table changed (saw: $shown)"
xdotool key --clearmodifiers ctrl+Home
for _ in $(seq 9); do xdotool key Down; done

# Insert > Wrap Selection in Tag (Alt+I, W) around "A1" in the first cell.
xdotool key End
for _ in $(seq 5); do xdotool key Left; done
xdotool key --clearmodifiers shift+Left shift+Left
xdotool key --clearmodifiers alt+i
sleep 0.3
xdotool key w
dialog=$(wait_for_window '^Wrap Selection in Tag$') || fail "Wrap Selection in Tag showed no dialog"
focus_window "$dialog"
xdotool type --delay 40 'strong class="x"'
xdotool key Return
window_gone '^Wrap Selection in Tag$' || fail "the tag dialog stayed open"
sleep 0.3
shown=$(page_text)
grep -q '^    <td><strong class="x">A1</strong></td>$' <<<"$shown" || fail "the selection was not wrapped (saw: $shown)"

# File > Export as PDF (Alt+F, X), through the real save dialog.
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key x
dialog=$(wait_for_window '^Export as PDF$') || fail "Export as PDF showed no dialog"
focus_window "$dialog"
sleep 0.5
xdotool type --delay 20 "$work/site/page"
xdotool key Return
for _ in $(seq 50); do [ -s "$work/site/page.pdf" ] && break; sleep 0.1; done
[ -s "$work/site/page.pdf" ] || fail "Export as PDF wrote no file"
pdftotext -layout "$work/site/page.pdf" - | grep -q '<strong class="x">A1</strong>' || fail "the PDF does not hold the page"

echo "e2e completion: passed"
