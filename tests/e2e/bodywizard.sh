#!/usr/bin/env bash
# Drives the body tag wizard of the real program under its own X server: a
# new page, colours picked with the keyboard, OK, and the page saved through
# the real save dialog holds the new body tag.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")

source "$(dirname "$0")/lib.sh"

cp "$source_dir/pennix.txt" "$work/site/pennix.txt"
start_pennix
main=$(wait_for_window '^Pennix 1\.0 - $') || fail "main window did not appear"
sleep 0.5

# A new page (the first-run text counts as modified: answer No).
xdotool windowactivate --sync "$main" key --clearmodifiers alt+f n
wait_for_window '^Confirm$' >/dev/null || fail "no modified prompt before New"
xdotool key Escape
wait_for_window '^Pennix 1\.0 - Untitled$' >/dev/null || fail "New did not make an untitled page"

# Wizards > Body; the focus starts on the background colour.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+w b
wizard=$(wait_for_window '^<BODY> Settings$') || fail "the body wizard did not open"
xdotool windowactivate --sync "$wizard"
sleep 0.3
xdotool key s        # background: Silver, by its initial
xdotool key Tab Down # text: from Black to the next entry, Maroon
xdotool key Tab Tab End  # visited link: the last entry, White
xdotool key Return   # OK
window_gone '^<BODY> Settings$' || fail "OK did not close the body wizard"

# Save As through the real dialog.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+f a
dialog=$(wait_for_window '^Save As \.\.\.$') || fail "no save dialog"
xdotool windowactivate --sync "$dialog"
sleep 0.5
xdotool type --delay 20 "$work/site/colours"
xdotool key Return
wait_for_window "^Pennix 1\\.0 - $work/site/colours.html\$" >/dev/null || fail "caption does not name the saved page"

expected=$'<HTML>\r\n<HEAD>\r\n       <TITLE>  </TITLE>\r\n</HEAD>\r\n\r\n<BODY BGCOLOR="Silver" TEXT="Maroon" LINK="Blue" VLINK="White" ALINK="Red">\r\n\r\n\r\n</BODY>\r\n</HTML>\r\n'
actual=$(cat "$work/site/colours.html"; printf x)
actual=${actual%x}
if [ "$actual" != "$expected" ]; then
    printf 'saved:\n%s\n' "$actual" | od -c | head -40 >&2
    fail "saved page does not hold the new body tag"
fi

xdotool key --clearmodifiers alt+f e
window_gone '^Pennix 1\.0' || fail "main window still open after Exit"
wait "$pid" || fail "exit status $?"
pid=
echo "e2e bodywizard: passed"
