#!/usr/bin/env bash
# A page typed into and the program killed with SIGKILL: the next start
# offers it back, Recover gives back every character with the page's name;
# Later keeps it for the next start, Discard removes it; a second program
# running beside the first is not offered the first one's page.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
page="$work/site/page.html"
typed='<P>typed before the kill'
recovery_files() { find "$XDG_STATE_HOME/pennix" -name '*.recovery' 2>/dev/null | wc -l; }

start_main "^Pennix 1\\.0 - $page\$" "$page"
xdotool type --delay 20 "$typed"
xdotool key --clearmodifiers Return
xdotool type --delay 20 'second line'
first=$pid
one_recovery_file() { [ "$(recovery_files)" -eq 1 ]; }
wait_until one_recovery_file || fail "no recovery file a moment after typing"

# A second program while the first runs: nothing to offer it.
start_pennix
second=$pid
wait_for_window '^Pennix 1\.0 - $' >/dev/null || fail "no window for the second program"
sleep 1.5
if xdotool search --onlyvisible --name '^Recover Pages$' >/dev/null 2>&1; then
    fail "the second program was offered the first one's page"
fi
kill "$second"; wait "$second" 2>/dev/null || true

kill -KILL "$first"; wait "$first" 2>/dev/null || true
pid=
[ "$(recovery_files)" -eq 1 ] || fail "the killed program's recovery file is gone"

# Recover: the page under its name, modified, with what was typed.
start_pennix
dialog=$(wait_for_window '^Recover Pages$') || fail "the page was not offered back"
focus_window "$dialog"
xdotool key Return
main=$(wait_for_window "^Pennix 1\\.0 - $page\$") || fail "the recovered page is not named"
focus_window "$main"
text=$(editor_text)
[ "$text" = "$typed"$'\n''second line' ] || fail "recovered text: $text"
[ ! -e "$page" ] || fail "recovering wrote the page"

# Killed again at once: the recovered page is still there to recover.
kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
pid=
[ "$(recovery_files)" -eq 1 ] || fail "the recovered page has no recovery file"

# Later: nothing changes, and the next start offers it again.
start_pennix
dialog=$(wait_for_window '^Recover Pages$') || fail "the page was not offered after recovering"
focus_window "$dialog"
xdotool key Escape
window_gone '^Recover Pages$' || fail "Later did not close the question"
main=$(wait_for_window "$start_page") || fail "no start-up page after Later"
focus_window "$main"
xdotool key --clearmodifiers alt+f e
wait "$pid" || fail "Pennix ended with an error after Later"
pid=
[ "$(recovery_files)" -eq 1 ] || fail "Later did not keep the recovery file"

# Discard: the file goes, and the next start asks nothing.
start_pennix
dialog=$(wait_for_window '^Recover Pages$') || fail "the page was not offered after Later"
focus_window "$dialog"
xdotool key --clearmodifiers alt+d
window_gone '^Recover Pages$' || fail "Discard did not close the question"
[ "$(recovery_files)" -eq 0 ] || fail "Discard kept the recovery file"
stop_pennix

start_pennix
wait_for_window '^Pennix 1\.0 - $' >/dev/null || fail "no window after Discard"
sleep 1.5
if xdotool search --onlyvisible --name '^Recover Pages$' >/dev/null 2>&1; then
    fail "a discarded page was offered again"
fi
echo "e2e recovery: passed"
