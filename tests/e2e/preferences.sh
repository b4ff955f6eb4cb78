#!/usr/bin/env bash
# Drives the preferences dialog and the About box of the real program under
# its own X server: choices stored in pennix.ini and applied to the editor at
# once; the dialog reading the stored values again when the focus comes back
# from the main window, but not from another application; a bad stored colour
# reported once; the window hints of both, and the About box's keys, place
# and link.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")

source "$(dirname "$0")/lib.sh"

ini=$XDG_CONFIG_HOME/pennix/pennix.ini
# The desktop's handler for addresses: it notes what it was asked to open.
mkdir -p "$work/bin"
printf '#!/bin/sh\necho "$1" >> "%s/opened"\n' "$work" >"$work/bin/xdg-open"
chmod +x "$work/bin/xdg-open"
export PATH=$work/bin:$PATH

cp "$source_dir/pennix.txt" "$work/site/pennix.txt"
start_main "$start_page"

open_preferences() {  # -> $prefs, active, focus in the word-wrap field
    focus_window "$main"
    xdotool key --clearmodifiers alt+f c
    prefs=$(wait_for_window '^Pennix Settings$') || fail "File > Preferences shows no dialog"
    wait_until is_active "$prefs" || fail "the preferences dialog is not active"
}
pixel() {  # x y -> the screen's colour there, as six hex digits
    import -window root "$work/shot.png"
    convert "$work/shot.png" -format "%[hex:u.p{$1,$2}]" info:-
}

# Yes, Navy and White, then another application takes the focus and gives it
# back: the choices are still there when OK is pressed.
open_preferences
check_dialog_hints "$prefs" "the preferences dialog" sizeable closeless
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 30 'Yes'
xdotool key Tab
xdotool type --delay 30 'N'
xdotool key Tab
xdotool type --delay 30 'W'
xmessage -title 'Another application' 'Another application' &
other=$!
other_window=$(wait_for_window '^Another application$') || fail "xmessage did not appear"
focus_window "$other_window"
focus_window "$prefs"
kill "$other" 2>/dev/null || true
xdotool key Return
window_gone '^Pennix Settings$' || fail "OK left the dialog open"
grep -qx $'WordWrap=1\r' "$ini" || fail "WordWrap=1 not stored: $(cat "$ini")"
grep -qx $'Background=clNavy\r' "$ini" || fail "Background=clNavy not stored: $(cat "$ini")"
grep -qx $'FontColor=clWhite\r' "$ini" || fail "FontColor=clWhite not stored: $(cat "$ini")"

# The page is shown on navy at once (a point of the editor right of the text).
navy() { [ "$(pixel 1150 900)" = "000080" ]; }
wait_until navy || fail "editor background is #$(pixel 1150 900), not navy"

# A change, then the main window, then back: the stored values are shown
# again, so OK keeps Navy.
open_preferences
xdotool key Tab
xdotool type --delay 30 'R'
focus_window "$main"
focus_window "$prefs"
xdotool key Return
window_gone '^Pennix Settings$' || fail "OK left the dialog open"
grep -qx $'Background=clNavy\r' "$ini" || fail "a change discarded by the main window was stored: $(cat "$ini")"

# A stored colour that is not one: the error box comes once, and closing it
# does not count as coming back to the dialog.
sed -i 's/^Background=.*/Background=silver\r/' "$ini"
focus_window "$main"
xdotool key --clearmodifiers alt+f c
error=$(wait_for_window '^Pennix$') || fail "no error box for a bad stored colour"
focus_window "$error"
xdotool key Return
window_gone '^Pennix$' || fail "the error box did not close"
sleep 1
if xdotool search --onlyvisible --name '^Pennix$' >/dev/null 2>&1; then
    fail "the error box came again"
fi
prefs=$(wait_for_window '^Pennix Settings$') || fail "the dialog went with the error box"
focus_window "$prefs"
xdotool key Escape
window_gone '^Pennix Settings$' || fail "Esc left the dialog open"
grep -qx $'Background=silver\r' "$ini" || fail "Esc wrote the settings: $(cat "$ini")"

# The About box: a title bar without buttons, a fixed size, above other windows.
focus_window "$main"
xdotool key --clearmodifiers alt+h a
about=$(wait_for_window '^About \.\.\.$') || fail "Help > About shows no box"
wait_until is_active "$about" || fail "the About box is not active"
check_dialog_hints "$about" "the About box" fixed closeless
xprop -id "$about" _NET_WM_STATE | grep -q _NET_WM_STATE_ABOVE || fail "the About box is not kept above"

# Esc leaves it open; moved, closed with Alt+C and shown again, it is where it was left.
xdotool key Escape
sleep 0.5
xdotool search --onlyvisible --name '^About \.\.\.$' >/dev/null || fail "Esc closed the About box"
# The window manager's close request (its close button, which openbox draws
# whatever the hints say) leaves it open as well.
wmctrl -i -c "$about"
sleep 0.5
xdotool search --onlyvisible --name '^About \.\.\.$' >/dev/null || fail "the window manager's close request closed the About box"
xdotool windowmove --sync "$about" 520 330
sleep 0.3
place=$(xdotool getwindowgeometry "$about" | awk '/Position/ {print $2}')
xdotool key --clearmodifiers alt+c
window_gone '^About \.\.\.$' || fail "Alt+C did not close the About box"
focus_window "$main"
xdotool key --clearmodifiers alt+h a
about=$(wait_for_window '^About \.\.\.$') || fail "Help > About shows no box the second time"
sleep 0.3
again=$(xdotool getwindowgeometry "$about" | awk '/Position/ {print $2}')
[ "$again" = "$place" ] || fail "the About box came back at $again, not at $place"

# The link opens the home page with the desktop's handler; the box stays.
# Its place is a design position scaled like the window (client height 268).
read -r width height < <(xdotool getwindowgeometry "$about" | awk '/Geometry/ {split($2, a, "x"); print a[1], a[2]}')
x=$(( (50 * height + 134) / 268 + 12 ))
y=$(( (189 * height + 134) / 268 + 5 ))
xdotool mousemove --window "$about" "$x" "$y" click 1
wait_until test -s "$work/opened" || true
[ "$(cat "$work/opened" 2>/dev/null)" = "https://pennix.org/" ] || fail "the link opened: $(cat "$work/opened" 2>/dev/null)"
xdotool search --onlyvisible --name '^About \.\.\.$' >/dev/null || fail "the About box closed after the link"

# The main window keeps working while the box is open: Exit. The first-run
# text counts as modified, and the prompt comes twice (Exit's own and the
# close check's): answer No to both.
focus_window "$main"
xdotool key --clearmodifiers alt+f e
for prompt in first second; do
    confirm=$(wait_for_window '^Confirm$') || fail "no $prompt modified prompt at Exit"
    focus_window "$confirm"
    xdotool key Escape
    for _ in $(seq 50); do
        xdotool search --onlyvisible --name '^Confirm$' 2>/dev/null | grep -qx "$confirm" || break
        sleep 0.1
    done
done
window_gone '^Pennix 1\.0' || fail "main window still open after Exit"
