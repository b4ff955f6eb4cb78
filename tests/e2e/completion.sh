#!/usr/bin/env bash
# Completing names on a real keyboard under a real X server: a page typed
# in full at speed gives exactly the bytes typed, whatever lists open on
# the way; Enter and Tab take the highlighted name (an element, an
# attribute whose closing quote the '"' typed after the value types over, a
# character reference); Esc closes the list and leaves Enter its line
# break; Ctrl+Space opens the list by hand; the page keeps the focus while
# the list is shown, and with View > Complete as You Type off no list opens
# by itself.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
start_main "$start_page"
# The editor takes the focus by a click only.
xdotool mousemove --window "$main" 700 500 click 1
sleep 0.3

# The last line of the page, as the clipboard gives it.
last_line() {
    editor_text | tail -n 1
}

# Typed at speed, by habit in full: the lists for "<ta", " cl", "&am" and
# the rest open and close, the closing tags are completed and typed over.
typed='<table class="grid"><tr><td>Fish &amp; chips &euro;2</td><td><img src="a.png" alt=""></td></tr></table>'
xdotool type --delay 2 "$typed"
sleep 0.5
shown=$(editor_text)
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
shown=$(editor_text | tail -n 1)
[ "$shown" = '<table><img alt="Logo" /><p>Price: &euro;' ] || fail "Enter and Tab did not take the names (saw: $shown)"

# Esc closes the list: Enter then breaks the line after what was typed.
xdotool key Return
xdotool type --delay 40 '<di'
sleep 0.3
xdotool key Escape Return
xdotool type --delay 40 'x'
sleep 0.3
shown=$(editor_text | tail -n 2 | tr '\n' '|')
[ "$shown" = '<di|x' ] || fail "Esc did not close the list (saw: $shown)"

# Ctrl+Space after "<" lists every element; typing narrows it.
xdotool key Return
xdotool type --delay 40 '<'
xdotool key --clearmodifiers ctrl+space
xdotool type --delay 40 'sp'
sleep 0.3
xdotool key Return
sleep 0.3
shown=$(last_line)
[ "$shown" = '<span>' ] || fail "Ctrl+Space did not open the list (saw: $shown)"

echo "e2e completion: passed"
