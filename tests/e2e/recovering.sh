#!/usr/bin/env bash
# Recovering, in the real program, where it used to lose or hide bytes: a
# page recovered after another program wrote its file asks before Save
# writes over that (No keeps their text, Yes writes the page); of two
# programs that press Recover on one page, one gets it and the other is told
# so and starts normally; a recovery file that cannot be recovered is listed
# and can be discarded.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/pennix"
printf '[Desktop]\r\nNew=No\r\n' >"$XDG_CONFIG_HOME/pennix/pennix.ini"
page="$work/site/f.html"
printf '<P>as read\r\n' >"$page"
recovery_files() { find "$XDG_STATE_HOME/pennix" -name '*.recovery' 2>/dev/null | wc -l; }

# Typed into, then killed before a save: the page is in its recovery file.
type_and_kill() {  # text
    main=$(wait_for_window "^Pennix 1\\.0 - $page\$") || fail "no window for the page"
    sleep 0.5
    xdotool windowactivate --sync "$main"
    xdotool key --clearmodifiers ctrl+End
    xdotool type --delay 20 "$1"
    sleep 3
    [ "$(recovery_files)" -eq 1 ] || fail "no recovery file two seconds after typing"
    kill -KILL "$pid"; wait "$pid" 2>/dev/null || true
    pid=
}

answer_box() {  # keys, what it is
    local box
    box=$(wait_for_window '^Pennix$') || fail "no box: $2"
    xdotool windowactivate --sync "$box"
    sleep 0.3
    xdotool key --clearmodifiers "$1"
    window_gone '^Pennix$' || fail "the box stayed open: $2"
}

recover_first() {
    local dialog
    dialog=$(wait_for_window '^Recover Pages$') || fail "the page was not offered back"
    xdotool windowactivate --sync "$dialog"
    sleep 0.3
    xdotool key Return
}

start_pennix "$page"
type_and_kill 'mine'

# Another program writes the file after the crash.
printf '<P>theirs, written after the crash\r\n' >"$page"

start_pennix
recover_first
main=$(wait_for_window "^Pennix 1\\.0 - $page\$") || fail "the recovered page is not named"
xdotool windowactivate --sync "$main"
sleep 0.3
xdotool key --clearmodifiers ctrl+s
answer_box Return "Save after Recover over a newer file, answered with Enter (No)"
expect_file "$page" $'<P>theirs, written after the crash\r\n' "Save after Recover wrote over the newer file"
xdotool windowactivate --sync "$main"
xdotool key --clearmodifiers ctrl+s
answer_box alt+y "Save after Recover over a newer file, answered Yes"
expect_file "$page" $'<P>as read\r\nmine\r\n' "Save after Yes did not write the recovered page"
[ "$(recovery_files)" -eq 0 ] || fail "the saved page kept its recovery file"

# Typed again and killed: two programs then press Recover on the one page.
xdotool windowactivate --sync "$main"
type_and_kill ' again'
start_pennix
first=$pid
start_pennix
second=$pid
dialogs=()
for _ in $(seq 100); do
    mapfile -t dialogs < <(xdotool search --onlyvisible --name '^Recover Pages$' 2>/dev/null)
    [ ${#dialogs[@]} -ge 2 ] && break
    sleep 0.1
done
[ ${#dialogs[@]} -eq 2 ] || fail "the page was not offered to both programs"
for dialog in "${dialogs[@]}"; do
    xdotool windowactivate --sync "$dialog"
    xdotool key Return
done
answer_box Return "the second program's report that the page is taken"
for _ in $(seq 50); do
    [ "$(xdotool search --onlyvisible --name '^Pennix 1\.0 - ' 2>/dev/null | wc -l)" -eq 2 ] && break
    sleep 0.1
done
named=$(xdotool search --onlyvisible --name "^Pennix 1\\.0 - $page\$" 2>/dev/null | wc -l)
plain=$(xdotool search --onlyvisible --name '^Pennix 1\.0 - $' 2>/dev/null | wc -l)
[ "$named" -eq 1 ] && [ "$plain" -eq 1 ] || fail "not one recovered page and one start-up page ($named and $plain)"
if xdotool search --onlyvisible --name '^Pennix$' >/dev/null 2>&1; then fail "a second error box"; fi
kill -0 "$first" && kill -0 "$second" || fail "a program ended after recovering"
kill -KILL "$first" "$second"; wait "$first" "$second" 2>/dev/null || true
pid=
[ "$(recovery_files)" -eq 1 ] || fail "the page is not in exactly one recovery file"
find "$XDG_STATE_HOME/pennix" -name '*.recovery' -delete

# A recovery file in an encoding Pennix does not know: listed, not
# recoverable (Enter does nothing), and Discard removes it.
printf 'Pennix recovery file\nPage: %s\nEncoding: KOI8-R\n\n<P>text\r\n' "$page" \
    >"$XDG_STATE_HOME/pennix/f.html.1-gone.recovery"
start_pennix
dialog=$(wait_for_window '^Recover Pages$') || fail "the file that cannot be recovered was not listed"
xdotool windowactivate --sync "$dialog"
sleep 0.3
xdotool key Return
sleep 0.5
xdotool search --onlyvisible --name '^Recover Pages$' >/dev/null 2>&1 || fail "Enter recovered what cannot be recovered"
xdotool key --clearmodifiers alt+d
window_gone '^Recover Pages$' || fail "Discard did not close the question"
[ "$(recovery_files)" -eq 0 ] || fail "Discard kept the file that cannot be recovered"
wait_for_window '^Pennix 1\.0 - $' >/dev/null || fail "no start-up page after Discard"
kill "$pid"; wait "$pid" 2>/dev/null || true
pid=
echo "e2e recovering: passed"
