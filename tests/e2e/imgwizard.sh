#!/usr/bin/env bash
# The image wizard in the real program: opened from the Wizards menu, a
# picture picked through the real file dialog and previewed on silver, an
# alternative text typed, and Enter writing the IMG element into the page.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
mkdir -p "$work/site/img"
convert -size 40x30 xc:'#0000FF' "$work/site/img/logo.gif"
start_main "$start_page"
xdotool key --clearmodifiers alt+w i
wizard=$(wait_for_window '^<IMG SRC> Settings$') || fail "the image wizard did not appear"
focus_window "$wizard"

# The dialog is laid out in design pixels (580 wide): the folder button sits
# at 330, 46 of them from the top-left corner.
eval "$(xdotool getwindowgeometry --shell "$wizard")"
scale() { echo $(( $1 * WIDTH / 580 )); }
xdotool mousemove --window "$wizard" "$(scale 330)" "$(scale 46)" click 1
dialog=$(wait_for_window '^<IMG> Open File \.\.\.$') || fail "the picture dialog did not open"
focus_window "$dialog"
xdotool type --delay 20 "img/logo.gif"
xdotool key Return
window_gone '^<IMG> Open File' || fail "the picture dialog stayed open"

# The picture at the preview's top-left corner, silver below it.
pixel() { convert "$work/wizard.png" -format "%[hex:p{$(scale "$1"),$(scale "$2")}]" info: | cut -c1-6; }
picture_shown() { import -window "$wizard" "$work/wizard.png" && [ "$(pixel 365 21)" = "0000FF" ]; }
wait_until picture_shown || fail "no picture in the preview (saw $(pixel 365 21))"
[ "$(pixel 460 175)" = "C0C0C0" ] || fail "the preview is not silver around the picture (saw $(pixel 460 175))"

# The focus is in the Alt. Text field; typing there enables OK, Enter presses it.
xdotool type --delay 20 "Logo"
xdotool key Return
window_gone '^<IMG SRC> Settings$' || fail "OK did not close the wizard"
focus_window "$main"
text=$(editor_text)
expected='<IMG SRC="img/logo.gif" ALT="Logo" WIDTH="40" HEIGHT="30" BORDER="0">'
[ "$text" = "$expected" ] || fail "the page holds: $text"
echo "PASS"
