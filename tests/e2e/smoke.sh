#!/usr/bin/env bash
# Drives the real program under its own X server: start-up with a fresh
# configuration and a first-run text, the File menu, tag shortcuts typed on a
# real keyboard, a page saved through the real save dialog, and Exit.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")

source "$(dirname "$0")/lib.sh"

cp "$source_dir/pennix.txt" "$work/site/pennix.txt"
start_main "$start_page"

# Opened maximised: as wide as the screen.
width() { xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, a, "x"); print a[1]}'; }
maximised() { [ "$(width)" -ge 1200 ]; }
wait_until maximised || fail "main window is $(width) wide, not maximised"

# The first-run text is in the editor (copied out through the clipboard),
# and loading it stored the marker.
shown=$(editor_text | head -n 1)
[ "$shown" = "Welcome to Pennix 1.0" ] || fail "first-run text not shown (saw: $shown)"
grep -q '^New=No' "$XDG_CONFIG_HOME/pennix/pennix.ini" || fail "New=No missing from the settings file"

# The File menu opens with Alt+F and closes with Escape.
xdotool key --clearmodifiers alt+f
sleep 0.3
xdotool key Escape
sleep 0.2

# New page (the first-run text counts as modified: answer No).
xdotool key --clearmodifiers alt+f n
wait_for_window '^Confirm$' >/dev/null || fail "no modified prompt before New"
xdotool key Escape  # counts as No
wait_for_window '^Pennix 1\.0 - Untitled$' >/dev/null || fail "New did not make an untitled page"
focus_window "$main"

# A title, then tags from their shortcuts, each followed by a letter.
xdotool type --delay 20 'Home'
xdotool key ctrl+shift+1; xdotool type a
xdotool key ctrl+shift+c; xdotool type b
xdotool key ctrl+shift+space; xdotool type c
xdotool key ctrl+shift+plus; xdotool type d
# The same keys on other layouts, by their place on the keyboard: the "1" key
# of a French keyboard (Ctrl+Shift gives "1" there, not "!"), and the "+" key
# of a German one (a key of its own). 10 and 35 are their X key codes.
press_with_ctrl_shift() { xdotool keydown ctrl keydown shift key "$1" keyup shift keyup ctrl; }
setxkbmap fr; sleep 0.3
press_with_ctrl_shift 10; xdotool type e
setxkbmap de; sleep 0.3
press_with_ctrl_shift 35; xdotool type f
setxkbmap us; sleep 0.3

# Save As through the real dialog.
save_as "$work/site/home"

expected=$'<HTML>\r\n<HEAD>\r\n       <TITLE> Home<H1>a<CENTER> b&nbsp;c<FONT SIZE="+1">d<H1>e<FONT SIZE="+1">f</FONT></H1></FONT> </CENTER></H1> </TITLE>\r\n</HEAD>\r\n\r\n<BODY BGCOLOR="White" TEXT="Black" LINK="Blue" VLINK="Purple" ALINK="Red">\r\n\r\n\r\n</BODY>\r\n</HTML>\r\n'
expect_file "$work/site/home.html" "$expected" "saved page differs"

# Exit: the page is saved, so no question; the process ends with status 0.
exit_pennix
echo "e2e smoke: passed"
