#!/usr/bin/env bash
# The keys every editor has, pressed on the real keyboard of a real X server:
# Ctrl+N, Ctrl+F and Enter in the find bar, Esc back to the page with the
# match selected, Ctrl+S through the save dialog and then straight to the
# file, Ctrl+Z, and the zoom keys beside the Font Size keys that share their
# keys with Shift. Then, on a page that takes seconds to search, Esc stops a
# search and leaves the page as it was, and a key typed into the page while
# F3 searches goes into the page at once.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

ini=$XDG_CONFIG_HOME/pennix/pennix.ini
first_run_shown
start_main "$start_page"

# Ctrl+N: a new page, the caret in its title.
xdotool key --clearmodifiers ctrl+n
wait_for_window '^Pennix 1\.0 - Untitled$' >/dev/null || fail "Ctrl+N made no new page"
xdotool type --delay 20 'Find me'

# Ctrl+F, a text, Enter: the match is selected; Esc gives the page the focus
# with it selected, so typing replaces it.
xdotool key --clearmodifiers ctrl+f
sleep 0.3
xdotool type --delay 20 'body'
xdotool key Return
sleep 0.2
xdotool key Escape
sleep 0.2
xdotool type --delay 20 'XX'

# Ctrl+S on an untitled page: the save dialog.
xdotool key --clearmodifiers ctrl+s
dialog=$(wait_for_window '^Save As \.\.\.$') || fail "Ctrl+S showed no save dialog"
focus_window "$dialog"
xdotool type --delay 20 "$work/site/found"
xdotool key Return
wait_for_window "^Pennix 1\\.0 - $work/site/found.html\$" >/dev/null || fail "Ctrl+S did not save the page"
focus_window "$main"
expected=$'<HTML>\r\n<HEAD>\r\n       <TITLE> Find me </TITLE>\r\n</HEAD>\r\n\r\n<XX BGCOLOR="White" TEXT="Black" LINK="Blue" VLINK="Purple" ALINK="Red">\r\n\r\n\r\n</BODY>\r\n</HTML>\r\n'
expect_file "$work/site/found.html" "$expected" "the match was not selected and replaced (case-insensitive find of body)"

# F3 from the page goes on to the next match ("</BODY>") and leaves the focus
# there; Ctrl+S then writes the file at once, and again after Ctrl+Z.
xdotool key F3
sleep 0.2
xdotool type --delay 20 'Y'
xdotool key --clearmodifiers ctrl+s
expect_file "$work/site/found.html" "${expected/<\/BODY>/<\/Y>}" "F3 did not select the next match from the page"
xdotool search --onlyvisible --name '^Save As' >/dev/null 2>&1 && fail "Ctrl+S asked for a name again"
xdotool key --clearmodifiers ctrl+z
sleep 0.2
xdotool key --clearmodifiers ctrl+s
expect_file "$work/site/found.html" "$expected" "Ctrl+Z did not take the typing back"

# The zoom keys, and beside them the Font Size keys with Shift.
xdotool key --clearmodifiers ctrl+equal ctrl+equal ctrl+minus ctrl+equal
wait_until grep -q $'^Steps=2\r$' "$ini" || fail "Ctrl+= and Ctrl+- did not zoom to 2 steps ($(tr -d '\r' <"$ini" | tr '\n' ' '))"
xdotool key --clearmodifiers ctrl+Home
xdotool key ctrl+shift+equal ctrl+shift+minus
sleep 0.3
page=$(editor_text)
[ "$(head -n 1 <<<"$page")" = '<FONT SIZE="+1"><FONT SIZE="-1"></FONT></FONT><HTML>' ] \
    || fail "the Font Size keys did not insert their tags (saw: $(head -n 1 <<<"$page"))"
grep -q $'^Steps=2\r$' "$ini" || fail "the Font Size keys changed the zoom"
xdotool key --clearmodifiers ctrl+0
wait_until grep -q $'^Steps=0\r$' "$ini" || fail "Ctrl+0 did not reset the zoom"

# Ctrl+Q: the page is modified, so the question comes; No ends the program.
xdotool key --clearmodifiers ctrl+q
wait_for_window '^Confirm$' >/dev/null || fail "Ctrl+Q asked nothing about the modified page"
xdotool key Escape
sleep 0.5
if xdotool search --onlyvisible --name '^Confirm$' >/dev/null 2>&1; then xdotool key Escape; fi
window_gone '^Pennix 1\.0' || fail "main window still open after Ctrl+Q"
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"

# A page the expression below takes seconds to go through: it tries each
# line's run of a's in every way before it gives up on it; FOUND at the end.
slow=$work/site/slow.html
awk 'BEGIN { for (i = 0; i < 2500; i++) printf "aaaaaaaaaaaaaaaaaaaaaa b\r\n"; printf "FOUND\r\n" }' >"$slow"
start_main "^Pennix 1\\.0 - $slow\$" "$slow"

# Fails unless the page's first line is $1 and its last FOUND, as untouched.
expect_ends() {  # first-line what
    local page
    page=$(editor_text)
    [ "$(head -n 1 <<<"$page")" = "$1" ] || fail "$2 (first line: $(head -n 1 <<<"$page"))"
    [ "$(tail -n 1 <<<"$page")" = FOUND ] || fail "$2 (last line: $(tail -n 1 <<<"$page"))"
}

# Ctrl+F, the expression, Tab to "Regular expression" and Space, back to the
# field, Enter: it searches. Esc stops it with the bar still open, so End,
# "q" and BackSpace edit the field, not the page; the next Esc closes the
# bar and "Z" goes to the caret, at the start of the page, where it was.
xdotool key --clearmodifiers ctrl+f
sleep 0.3
xdotool type --delay 20 '(a|aa)+$|FOUND'
xdotool key Tab Tab Tab Tab Tab space shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Return
sleep 0.5
xdotool key Escape
sleep 0.2
xdotool key End
xdotool type --delay 20 'q'
xdotool key BackSpace Escape
sleep 0.2
xdotool type --delay 20 'Z'
sleep 0.3
expect_ends 'Zaaaaaaaaaaaaaaaaaaaaaa b' "Esc did not stop the search in the bar"

# F3 from the page searches with the focus there: "Y" typed meanwhile goes
# in at once, and the change of the page ends the search, which would have
# selected FOUND for "W", typed once it would have been done, to replace.
xdotool key ctrl+Home F3
sleep 0.5
xdotool type --delay 20 'Y'
sleep 6
xdotool type --delay 20 'W'
sleep 0.3
expect_ends 'YWZaaaaaaaaaaaaaaaaaaaaaa b' "the keys typed during F3 did not reach the page, or F3 went on after it changed"
stop_pennix
echo "e2e find: passed"
