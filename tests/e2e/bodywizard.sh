#!/usr/bin/env bash
# Drives the body tag wizard of the real program under its own X server: a
# new page, colours picked with the keyboard, OK, typing on after the new
# tag, and the page saved through the real save dialog holds it.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")

source "$(dirname "$0")/lib.sh"

cp "$source_dir/pennix.txt" "$work/site/pennix.txt"
start_main "$start_page"

# A new page (the first-run text counts as modified: answer No).
xdotool key --clearmodifiers alt+f n
wait_for_window '^Confirm$' >/dev/null || fail "no modified prompt before New"
xdotool key Escape
wait_for_window '^Pennix 1\.0 - Untitled$' >/dev/null || fail "New did not make an untitled page"

# Wizards > Body; the focus starts on the background colour.
focus_window "$main"
xdotool key --clearmodifiers alt+w b
wizard=$(wait_for_window '^<BODY> Settings$') || fail "the body wizard did not open"
focus_window "$wizard"
xdotool key s        # background: Silver, by its initial
xdotool key Tab Down # text: from Black to the next entry, Maroon
xdotool key Tab Tab End  # visited link: the last entry, White
xdotool key Return   # OK
window_gone '^<BODY> Settings$' || fail "OK did not close the body wizard"
# The editor has the focus, with the caret right after the new tag.
wait_until is_active "$main" || fail "the main window did not take the focus back"
xdotool type --delay 20 'Hi'

# Save As through the real dialog.
save_as "$work/site/colours"

expected=$'<HTML>\r\n<HEAD>\r\n       <TITLE>  </TITLE>\r\n</HEAD>\r\n\r\n<BODY BGCOLOR="Silver" TEXT="Maroon" LINK="Blue" VLINK="White" ALINK="Red">Hi\r\n\r\n\r\n</BODY>\r\n</HTML>\r\n'
expect_file "$work/site/colours.html" "$expected" "saved page does not hold the new body tag"

exit_pennix
echo "e2e bodywizard: passed"
