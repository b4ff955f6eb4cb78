# Shared by the end-to-end scripts: a private X server with a window manager,
# a fresh home and configuration, and helpers to start Pennix, to find its
# windows and to wait for what they show. Source it after setting $binary
# and, if need be, $screen (the X screen's size and depth, 1280x1024x24
# unless set); it sets $work, $DISPLAY, HOME and XDG_CONFIG_HOME, and cleans
# up at exit. Scripts start Pennix with start_pennix ARGS... (its pid is then
# in $pid), or with start_main, which waits for its main window to have the
# focus.
set -euo pipefail

work=$(mktemp -d)
pid="" wm="" xvfb=""
cleanup() {
    for p in $pid $wm $xvfb; do kill "$p" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_STATE_HOME=$work/state
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_STATE_HOME" "$work/site"
unset QT_QPA_PLATFORM
export QT_QPA_PLATFORMTHEME=  # Qt's own dialogs, whatever the desktop

fail() {
    echo "FAIL: $*" >&2
    if [ -n "${DISPLAY:-}" ]; then
        import -window root "$work/failure.png" 2>/dev/null && cp "$work/failure.png" "/tmp/pennix-e2e-failure-$(basename "$0" .sh).png"
    fi
    [ -f "$work/pennix.log" ] && tail -n 20 "$work/pennix.log" >&2
    exit 1
}

# A display of our own: the X server picks a free number and tells it.
exec {displayfd}<> <(:)
Xvfb -displayfd "$displayfd" -screen 0 "${screen:-1280x1024x24}" -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
read -r -t 10 -u "$displayfd" number || fail "Xvfb did not start"
exec {displayfd}<&-
export DISPLAY=:$number

# Runs the command until it succeeds, for five seconds at most.
wait_until() {  # command...
    for _ in $(seq 50); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

wait_until xdpyinfo >/dev/null 2>&1 || fail "Xvfb did not answer"
# A window manager, as a desktop has: it maximises, activates and decorates.
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_until wm_running || fail "the window manager did not start"

wait_for_window() {  # name pattern -> window id
    local id=""
    for _ in $(seq 100); do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1) || true
        [ -n "$id" ] && { echo "$id"; return 0; }
        sleep 0.1
    done
    return 1
}
window_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    return 1
}

is_active() {  # window id
    [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ]
}
# Gives the window the keyboard focus and waits until it has it.
focus_window() {  # window id
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || true
    wait_until is_active "$1" || fail "window $1 did not take the focus"
}

# A settings file that says the first-run text was shown before.
first_run_shown() {
    mkdir -p "$XDG_CONFIG_HOME/pennix"
    printf '[Desktop]\r\nNew=No\r\n' >"$XDG_CONFIG_HOME/pennix/pennix.ini"
}

start_pennix() {  # args -> sets $pid; runs in $work/site
    (cd "$work/site" && exec "$binary" "$@" >>"$work/pennix.log" 2>&1) &
    pid=$!
}
# The main window's caption with the start-up page.
start_page='^Pennix 1\.0 - $'
# Starts Pennix and waits until its main window, with a caption that
# matches, has the keyboard focus; sets $pid and $main.
start_main() {  # caption pattern, args...
    local caption=$1
    shift
    start_pennix "$@"
    main=$(wait_for_window "$caption") || fail "main window did not appear"
    focus_window "$main"
}
# File > Exit of a saved page: the window goes, and the program ends well.
exit_pennix() {
    xdotool key --clearmodifiers alt+f e
    window_gone '^Pennix 1\.0' || fail "main window still open after Exit"
    local status=0
    wait "$pid" || status=$?
    pid=
    [ "$status" -eq 0 ] || fail "exit status $status"
}
# Ends this run; how the program exits is another script's business.
stop_pennix() {
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=
}

# The editor's whole text, through the clipboard (focus it first).
editor_text() {
    xdotool key --clearmodifiers ctrl+a ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null | tr -d '\r'
}

# File > Save As through the real dialog, to a name without extension; the
# caption then names the page with the ".html" the dialog adds.
save_as() {  # path
    xdotool key --clearmodifiers alt+f a
    local dialog
    dialog=$(wait_for_window '^Save As \.\.\.$') || fail "no save dialog"
    focus_window "$dialog"
    xdotool type --delay 20 "$1"
    xdotool key Return
    wait_for_window "^Pennix 1\\.0 - $1.html\$" >/dev/null || fail "caption does not name the saved page"
}

# True when the file holds exactly these bytes (line breaks included).
file_is() {  # path expected-bytes
    local actual
    actual=$(cat "$1" 2>/dev/null; printf x)
    [ "${actual%x}" = "$2" ]
}
# Fails unless the file comes to hold exactly these bytes.
expect_file() {  # path expected-bytes what
    if ! wait_until file_is "$1" "$2"; then
        printf 'saved:\n%s\n' "$(cat "$1" 2>/dev/null)" | od -c | head -40 >&2
        fail "$3"
    fi
}

# The window hints of a dialog: a dialog window, no minimise or maximise, a
# fixed size when fixed, and no close box either when told "closeless".
# Motif hints: flags, functions, decorations. Minimise is 8, maximise 16 and
# close 32 among the functions; minimise 32 and maximise 64 among the decorations.
check_dialog_hints() {  # window id, what it is, fixed|sizeable, [closeless]
    local id=$1 what=$2 border=$3 close=${4:-} motif flags functions decorations
    xprop -id "$id" _NET_WM_WINDOW_TYPE | grep -q _NET_WM_WINDOW_TYPE_DIALOG || fail "$what is not a dialog window"
    motif=$(xprop -id "$id" _MOTIF_WM_HINTS | sed 's/.*= //; s/,//g')
    read -r flags functions decorations _ <<<"$motif"
    if (( flags & 1 )) && ! (( functions & 1 )); then
        (( functions & (8 | 16) )) && fail "$what offers minimise or maximise ($motif)"
        [ "$close" = closeless ] && (( functions & 32 )) && fail "$what offers closing ($motif)"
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
