#!/usr/bin/env bash
# The hints Pennix gives the window manager: message boxes and the secondary
# windows are dialogs that offer no minimise or maximise, fixed in size where
# they cannot be resized; the main window, restored from maximised, has the
# designed outer size with its frame.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

cp "$source_dir/pennix.txt" "$work/site/pennix.txt"
start_main "$start_page"

# A message box: the modified prompt before New (the first-run text counts as a change).
xdotool key --clearmodifiers alt+f n
prompt=$(wait_for_window '^Confirm$') || fail "no modified prompt"
check_dialog_hints "$prompt" "the modified prompt" fixed
xdotool key Escape
window_gone '^Confirm$' || fail "the prompt stayed"
wait_for_window '^Pennix 1\.0 - Untitled$' >/dev/null || fail "New did not make an untitled page"

# A wizard and the About box.
xdotool windowactivate --sync "$main" key --clearmodifiers alt+w b
wizard=$(wait_for_window '^<BODY> Settings$') || fail "no BODY wizard"
check_dialog_hints "$wizard" "the BODY wizard" fixed
xdotool windowactivate --sync "$main" key --clearmodifiers alt+h a
about=$(wait_for_window '^About \.\.\.$') || fail "no About box"
check_dialog_hints "$about" "the About box" fixed
about_width=$(xdotool getwindowgeometry "$about" | awk '/Geometry/ {split($2, a, "x"); print a[1]}')

# Restored from maximised, the main window's outer size is the designed one:
# 704 design pixels wide, as the About box is 209 (its client area), so the
# frame is inside that width, not added to it.
designed=$(( (about_width * 704 + 104) / 209 ))
wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
restored_to_design() {
    read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
    read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
    outer=$((width + left + right))
    (( outer <= designed + 1 && outer >= designed - 3 ))
}
wait_until restored_to_design \
    || fail "restored main window is $outer wide with its frame ($width inside), designed about $designed"
(( height + top + bottom <= (about_width * 464 + 104) / 209 + 8 )) \
    || fail "restored main window is $((height + top + bottom)) high with its frame"

echo "e2e hints: passed"
