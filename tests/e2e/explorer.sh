#!/usr/bin/env bash
# The explorer panel in the real program: typing right after start lands in
# the page; a double-click on a file in the file list opens it after the
# modified prompt, a file dragged onto the editor opens it, and one dropped
# on the directory list opens nothing.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
printf '<P>first</P>\r\n' >"$work/site/first.htm"
printf '<P>second</P>\r\n' >"$work/site/second.htm"
start_pennix
main=$(wait_for_window "$start_page") || fail "main window did not appear"
# Not given the focus by the script: the window manager gives it.
wait_until is_active "$main" || fail "the main window did not get the focus"

# No click first: the editor has the keyboard focus from the start.
xdotool type --delay 20 'Hello'
[ "$(editor_text)" = "Hello" ] || fail "typing after start did not land in the page"

# The rows of the file list. Its lower part is empty (two files): a click
# there gives the list the focus, Home then selects the first row, and the
# pixels that change show where that row is.
eval "$(xdotool getwindowgeometry --shell "$main")"
column_x=$((X + 40))
xdotool mousemove "$column_x" $((Y + HEIGHT - 60)) click 1
sleep 0.3
column() { import -window root -crop "1x$HEIGHT+$column_x+$Y" txt:- | tail -n +2 | awk '{print $3}'; }
column >"$work/before.txt"
xdotool key Home
sleep 0.3
column >"$work/after.txt"
read -r top bottom < <(paste "$work/before.txt" "$work/after.txt" | awk '$1 != $2 {if (!t) t = NR; b = NR} END {print t, b}')
[ -n "$top" ] || fail "no row of the file list was selected"
row_height=$((bottom - top + 1))
first_y=$((Y + top - 1 + row_height / 2))
second_y=$((first_y + row_height))

# A double-click on the first file: the page was typed in, so the modified
# prompt comes first; Esc answers No.
xdotool mousemove "$column_x" "$first_y" click --repeat 2 --delay 80 1
wait_for_window '^Confirm$' >/dev/null || fail "no modified prompt before the file was opened"
xdotool key Escape
wait_for_window "^Pennix 1\\.0 - $work/site/first.htm\$" >/dev/null || fail "the double-clicked file is not in the caption"
focus_window "$main"
[ "$(editor_text)" = "<P>first</P>" ] || fail "the double-clicked file is not in the editor"

drag() {  # from x y, to x y
    xdotool mousemove "$1" "$2" mousedown 1
    sleep 0.2
    for step in 1 2 3 4 5 6; do
        xdotool mousemove $(($1 + ($3 - $1) * step / 6)) $(($2 + ($4 - $2) * step / 6))
        sleep 0.1
    done
    xdotool mouseup 1
    sleep 0.5
}

# The second file dragged onto the editor opens, without a question: the
# page is as it was loaded.
drag "$column_x" "$second_y" $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
wait_for_window "^Pennix 1\\.0 - $work/site/second.htm\$" >/dev/null || fail "the file dropped on the editor did not open"
focus_window "$main"
[ "$(editor_text)" = "<P>second</P>" ] || fail "the dropped file is not in the editor"

# Dropped on the directory list, just above the file list, a file opens nothing.
drag "$column_x" "$first_y" "$column_x" $((Y + top - 40))
sleep 0.5
[ "$(xdotool getwindowname "$main")" = "Pennix 1.0 - $work/site/second.htm" ] || fail "a drop on the directory list opened a file"
echo "e2e explorer: passed"
