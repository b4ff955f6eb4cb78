#!/usr/bin/env bash
# The hints Pennix gives the window manager: message boxes and the secondary
# windows are dialogs that offer no minimise or maximise, fixed in size where
# they cannot be resized; the main window, restored from maximised, has the
# designed outer size with its frame.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")
source "$(dirname "$0")/lib.sh"

# Motif hints: flags, functions, decorations. Minimise is 8 and maximise 16
# among the functions, 32 and 64 among the decorations.
check_dialog_hints() {  # window id, what it is, fixed|sizeable
    local id=$1 what=$2 border=$3 motif flags functions decorations
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "$what is not a dialog window"
    motif=$(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
    read -r flags functions decorations _ <<<"$motif"
    if (( flags & 1 )) && ! (( functions & 1 )); then
        (( functions & (8 | 16) )) && fail "$what offers minimise or maximise ($motif)"
    else
        fail "$what leaves its functions to the window manager ($motif)"
    fi
    if (( flags & 2 )) && ! (( decorations & 1 )); then
        (( decorations & (32 | 64) )) && fail "$what shows minimise or maximise buttons ($motif)"
    fi
    if [ "$border" = fixed ]; then
        local hints min max
        hints=$(xprop -id "$id" WM_NORMAL_HINTS)
        min=$(sed -n 's/.*minimum size: //p' <<<"$hints")
        max=$(sed -n 's/.*maximum size: //p' <<<"$hints")
        [ -n "$min" ] && [ "$min" = "$max" ] || fail "$what can be resized (min $min, max $max)"
    fi
    return 0
}

cp "$source_dir/pennix.txt" "$work/site/pennix.txt"
start_pennix
main=$(wait_for_window '^Pennix 1\.0 - $') || fail "main window did not appear"
sleep 0.5

# A message box: the modified prompt before New (the first-run text counts as a change).
xdotool windowactivate --sync "$main" key --clearmodifiers alt+f n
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
wmctrl -i -r "$main" -b remove,maximized_vert,maximized_horz
sleep 1
read -r width height < <(xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
read -r left right top bottom < <(xprop -id "$main" _NET_FRAME_EXTENTS | sed 's/.*= //; s/,//g')
outer=$((width + left + right))
designed=$(( (about_width * 704 + 104) / 209 ))
(( outer <= designed + 1 && outer >= designed - 3 )) \
    || fail "restored main window is $outer wide with its frame ($width inside), designed about $designed"
(( height + top + bottom <= (about_width * 464 + 104) / 209 + 8 )) \
    || fail "restored main window is $((height + top + bottom)) high with its frame"

echo "e2e hints: passed"
