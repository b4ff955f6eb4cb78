#!/usr/bin/env bash
# The command line of the real program: --help and --version print and end
# it, with or without a display; an unknown option is refused; a page that does not exist yet opens
# empty under its name (relative to the start folder) and the first Save
# writes it there; a folder is refused in the error box and an empty page
# stays.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

# Printing commands end by themselves, without a window, and need no display
# (over ssh, on a text console).
without_display() { env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$binary" "$@"; }
status=0
version=$(without_display --version 2>"$work/stderr") || status=$?
[ "$status" -eq 0 ] || fail "--version without a display exited with $status: $(cat "$work/stderr")"
[ "$version" = "pennix 1.0" ] || fail "--version printed: $version"
short=$(timeout 20 "$binary" -v 2>"$work/stderr")
[ "$short" = "$version" ] || fail "-v printed: $short"

for display in with without; do
    if [ $display = with ]; then
        help=$(timeout 20 "$binary" --help 2>"$work/stderr") || fail "--help failed"
    else
        help=$(without_display --help 2>"$work/stderr") || fail "--help without a display failed: $(cat "$work/stderr")"
    fi
    grep -q '^Usage: .*pennix \[options\] \[file\]$' <<<"$help" || fail "--help ($display display) gives no usage line: $help"
    for option in '-h, --help' '-v, --version' 'file '; do
        grep -qF -- "$option" <<<"$help" || fail "--help ($display display) does not list $option"
    done
done
# Qt's own options are listed where they apply.
all=$(timeout 20 "$binary" --help-all 2>"$work/stderr") || fail "--help-all failed"
grep -qF -- '--platform' <<<"$all" || fail "--help-all does not list Qt's options"

status=0
timeout 20 "$binary" --no-such-option >"$work/stdout" 2>"$work/stderr" || status=$?
[ "$status" -eq 1 ] || fail "an unknown option exited with $status"
grep -qF "Unknown option 'no-such-option'" "$work/stderr" || fail "an unknown option is not named: $(cat "$work/stderr")"

# The first-run text was shown before: the marker is set.
first_run_shown

# A new page, named relative to the start folder.
start_main "^Pennix 1\\.0 - $work/site/new.html\$" new.html
[ -z "$(editor_text)" ] || fail "the new page is not empty"
[ ! -e "$work/site/new.html" ] || fail "the new page was written before any Save"
xdotool type --delay 20 '<P>hello'
xdotool key --clearmodifiers alt+f s
wait_until test -s "$work/site/new.html"
if xdotool search --onlyvisible --name '^Save As' >/dev/null 2>&1; then fail "Save asked for a name"; fi
[ "$(cat "$work/site/new.html")" = $'<P>hello\r' ] || fail "new page saved as: $(od -c "$work/site/new.html" | head)"
exit_pennix

# A folder: the error box says so, then the empty start-up page.
mkdir "$work/site/pages"
start_pennix pages
box=$(wait_for_window '^Pennix$') || fail "no error box for a folder"
focus_window "$box"
xdotool key Return
window_gone '^Pennix$' || fail "the error box did not close"
main=$(wait_for_window "$start_page") || fail "no start-up page after the folder"
focus_window "$main"
[ -z "$(editor_text)" ] || fail "the page after the folder is not empty"
kill -0 "$pid" || fail "Pennix ended after the folder"
stop_pennix
echo "e2e commandline: passed"
