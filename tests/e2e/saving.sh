#!/usr/bin/env bash
# Changes made by other programs, on the real program and its real message
# boxes: an unmodified page offers to reload its file when another program
# changes it; a modified page is not reloaded, and Save asks before writing
# over the other program's bytes, with No as the answer Enter gives.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
page=$work/site/page.html
printf '<P>first\r\n' >"$page"

start_main "^Pennix 1\\.0 - $page\$" page.html

# The question box is captioned with the program's name alone.
answer_question() {  # keys, what it is
    local box
    box=$(wait_for_window '^Pennix$') || fail "no question: $2"
    focus_window "$box"
    [ -n "${PENNIX_E2E_SHOT:-}" ] && import -window root "$PENNIX_E2E_SHOT"
    xdotool key --clearmodifiers "$1"
    window_gone '^Pennix$' || fail "the question stayed open: $2"
    focus_window "$main"
}

printf '<P>second\r\n' >"$page"
answer_question alt+y "reload of an unmodified page"
[ "$(editor_text)" = '<P>second' ] || fail "the page was not reloaded: $(editor_text)"

xdotool key --clearmodifiers ctrl+End
xdotool type --delay 20 'mine'
printf '<P>third, from elsewhere\r\n' >"$page"
sleep 1
if xdotool search --onlyvisible --name '^Pennix$' >/dev/null 2>&1; then fail "a modified page was offered for reload"; fi

xdotool key --clearmodifiers alt+f s
answer_question Return "overwrite on Save, answered with Enter"
expect_file "$page" $'<P>third, from elsewhere\r\n' "Save wrote over the other program's change after No"

xdotool key --clearmodifiers alt+f s
answer_question alt+y "overwrite on Save, answered Yes"
expect_file "$page" $'<P>second\r\nmine\r\n' "Save after Yes did not write the page"

exit_pennix
