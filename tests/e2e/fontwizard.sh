#!/usr/bin/env bash
# Drives the font tag wizard of the real program under its own X server: a
# colour and a size chosen with the keyboard, Enter in the size box for OK,
# and typing on lands between the element's tags.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
start_main "$start_page"

# Wizards > Font: the focus starts on OK; Tab goes on to Cancel, the face,
# the colour and the size.
xdotool key --clearmodifiers alt+w f
wizard=$(wait_for_window '^<FONT> Settings$') || fail "the font wizard did not open"
focus_window "$wizard"
xdotool key Tab Tab Tab r    # colour: Red, by its initial
xdotool key Tab
xdotool type --delay 20 '+1'
xdotool key Return           # OK, from the size box
window_gone '^<FONT> Settings$' || fail "Enter in the size box did not press OK"
wait_until is_active "$main" || fail "the main window did not take the focus back"
xdotool type --delay 20 'Hi'

text=$(editor_text)
[ "$text" = '<FONT COLOR="Red"  SIZE="+1" > Hi </FONT>' ] || fail "page holds: $text"

# Opened again, the wizard keeps its choices: OK alone writes the same element.
xdotool key --clearmodifiers End
xdotool key --clearmodifiers alt+w f
wizard=$(wait_for_window '^<FONT> Settings$') || fail "the font wizard did not open again"
focus_window "$wizard"
xdotool key Return
window_gone '^<FONT> Settings$' || fail "Enter did not press OK"
wait_until is_active "$main" || fail "the main window did not take the focus back"
text=$(editor_text)
[ "$text" = '<FONT COLOR="Red"  SIZE="+1" > Hi </FONT><FONT COLOR="Red"  SIZE="+1" >  </FONT>' ] || fail "page holds: $text"
echo "e2e fontwizard: passed"
