#!/usr/bin/env bash
# File names in the real program, on a small screen: a file named in Latin-1
# (caf\xE9.html, not UTF-8) given on the command line is refused in the error
# box, existing or not, and nothing is ever written under another name; the
# explorer, which cannot list such a file, names it in the status bar; a
# page with a 250-character name never makes the window wider than the
# screen, and the window can still be made narrower.
set -euo pipefail

binary=$(realpath "$1")
screen=800x600x24

source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/pennix"
printf '[Desktop]\r\nNew=No\r\n' >"$XDG_CONFIG_HOME/pennix/pennix.ini"
latin1=$(printf 'caf\xe9.html')
printf '<P>old\r\n' >"$work/site/$latin1"
names_in_site() { ls -A "$work/site" | od -An -c | tr -s ' '; }
before=$(names_in_site)

# Named on the command line, existing or not: refused, then the start-up
# page, which Save does not write under either name.
for name in "$latin1" "$(printf 'nouveau\xe9.html')"; do
    start_pennix "$name"
    box=$(wait_for_window '^Pennix$') || fail "no error box for a Latin-1 name"
    xdotool windowactivate --sync "$box"
    xdotool key Return
    window_gone '^Pennix$' || fail "the error box did not close"
    main=$(wait_for_window '^Pennix 1\.0 - $') || fail "no start-up page after the Latin-1 name"
    xdotool windowactivate --sync "$main"
    sleep 0.3
    [ -z "$(editor_text)" ] || fail "the refused page is not empty"
    xdotool type --delay 20 '<P>typed'
    xdotool key --clearmodifiers ctrl+s
    dialog=$(wait_for_window '^Save As \.\.\.$') || fail "Save of the start-up page did not ask for a name"
    xdotool windowactivate --sync "$dialog"
    xdotool key Escape
    window_gone '^Save As \.\.\.$' || fail "the save dialog did not close"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    pid=
    [ "$(names_in_site)" = "$before" ] || fail "a file was written under another name: $(ls -b "$work/site")"
done
expect_file "$work/site/$latin1" $'<P>old\r\n' "the Latin-1 file changed"

# The explorer shows the start folder, whose Latin-1 file it cannot list:
# the status bar names it. Its right part, where notes stand, differs from
# that of a start in a folder without one.
status_bar() {  # window -> a checksum of the bar's right half
    eval "$(xdotool getwindowgeometry --shell "$1")"
    import -window "$1" -crop "$((WIDTH / 2))x14+$((WIDTH / 2))+$((HEIGHT - 16))" rgb:- | md5sum
}
start_pennix
main=$(wait_for_window '^Pennix 1\.0 - $') || fail "no window in the folder with the Latin-1 file"
sleep 1.5
with_note=$(status_bar "$main")
kill "$pid"; wait "$pid" 2>/dev/null || true
mkdir "$work/plain"
(cd "$work/plain" && exec "$binary" >>"$work/pennix.log" 2>&1) &
pid=$!
main=$(wait_for_window '^Pennix 1\.0 - $') || fail "no window in the plain folder"
sleep 1.5
[ "$(status_bar "$main")" != "$with_note" ] || fail "the explorer did not name the file it cannot list"
kill "$pid"; wait "$pid" 2>/dev/null || true
pid=
[ "$(names_in_site)" = "$before" ] || fail "the explorer wrote a file: $(ls -b "$work/site")"

# 250 characters of name on an 800-pixel screen.
long=$(printf 'n%.0s' $(seq 245)).html
printf '<P>long\r\n' >"$work/site/$long"
start_pennix "$long"
main=$(wait_for_window "^Pennix 1\\.0 - ") || fail "no window for the long name"
sleep 1
eval "$(xdotool getwindowgeometry --shell "$main")"
[ "$WIDTH" -le 800 ] || fail "the window is $WIDTH pixels wide on an 800-pixel screen"
minimum=$(xprop -id "$main" WM_NORMAL_HINTS | sed -n 's/.*minimum size: \([0-9]*\) by.*/\1/p')
[ -z "$minimum" ] || [ "$minimum" -le 800 ] || fail "the window cannot be narrower than $minimum pixels"
caption=$(xdotool getwindowname "$main")
[ "${caption: -9}" = "nnnn.html" ] || fail "the caption lost the file's own name: $caption"
xdotool windowactivate --sync "$main"
[ "$(editor_text)" = '<P>long' ] || fail "the page with the long name did not open"
echo "e2e names: passed"
