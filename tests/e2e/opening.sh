#!/usr/bin/env bash
# Opening what is no page, in the real program: a FIFO named on the command
# line gives the error box at once (it used to hang in the kernel with a
# black window), the window then works and closes; a settings file that is a
# link to /dev/zero is never read (it used to fill memory before any window).
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown

# A FIFO with no writer: the open would block for ever.
mkfifo "$work/site/pipe.htm"
start_pennix pipe.htm
box=$(wait_for_window '^Pennix$') || fail "no error box for a FIFO"
focus_window "$box"
xdotool key Return
window_gone '^Pennix$' || fail "the error box did not close"
main=$(wait_for_window "$start_page") || fail "no start-up page after the FIFO"
focus_window "$main"
xdotool type --delay 20 '<P>typed'
[ "$(editor_text)" = '<P>typed' ] || fail "typing after the FIFO gave: $(editor_text)"
xdotool key --clearmodifiers alt+f e
box=$(wait_for_window '^Confirm$') || fail "no modified prompt on Exit"
focus_window "$box"
xdotool key --clearmodifiers n
sleep 0.3
box=$(wait_for_window '^Confirm$') || fail "no second modified prompt from the close check"
focus_window "$box"
xdotool key --clearmodifiers n
window_gone '^Pennix 1\.0' || fail "main window still open after Exit"
wait "$pid" || fail "Pennix ended with an error after the FIFO"
pid=

# The settings file a link to an endless device: the defaults, a window at
# once, and memory that stays small.
rm "$XDG_CONFIG_HOME/pennix/pennix.ini"
ln -s /dev/zero "$XDG_CONFIG_HOME/pennix/pennix.ini"
printf 'Welcome\n' >"$work/site/pennix.txt"
start_pennix
box=$(wait_for_window '^Pennix$') || fail "no error box for the settings write"
resident=$(awk '/^VmRSS/ {print $2}' "/proc/$pid/status")
[ "$resident" -lt 1000000 ] || fail "Pennix holds ${resident} kB with pennix.ini a link to /dev/zero"
focus_window "$box"
xdotool key Return
window_gone '^Pennix$' || fail "the settings error box did not close"
main=$(wait_for_window "$start_page") || fail "no main window with pennix.ini a link to /dev/zero"
focus_window "$main"
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 'abc'
# The failed write repeats quietly: no second box swallows the keys.
sleep 0.5
if xdotool search --onlyvisible --name '^Pennix$' >/dev/null 2>&1; then fail "a second error box for the same write"; fi
[ "$(editor_text)" = $'Welcome\nabc' ] || fail "typed with unwritable settings: $(editor_text)"
stop_pennix
echo "e2e opening: passed"
