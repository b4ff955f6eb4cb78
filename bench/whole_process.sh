#!/usr/bin/env bash
# The whole-process benchmark: starts the built program as a user does
# (`pennix FILE`) under a private X server with a window manager, on generated
# pages, and reports the time from start until the window is shown and the
# process is idle, and the peak memory, as medians over RUNS runs after one
# warm-up run. On the 5 MB one-line pages it also types a character into the
# real window and reports the time until the process is idle again; on the
# 20 MB page it does so as it opens, with line numbers on and with word wrap
# on; on the 1 MB page, with a small settings file and with one of 100 MB
# (the change handler's marker used to read the whole file with every key).
#
#   bench/whole_process.sh [BUILD_DIR]      (RUNS=5 by default)
#
# Idle is seen from outside, without help from the program: the CPU time of
# all the process's threads (/proc/PID/task/*/schedstat, in nanoseconds) is
# sampled every 5 ms. The page is ready at the end of the work that comes
# before the first 200 ms, once the window is mapped, in which the process uses
# less than 1 ms of CPU (a caret blink costs far less). Work the program puts
# off until after a pause (the tag marks, worked out 300 ms after a change, a
# few milliseconds at a time) is not counted there, but peak memory is the
# process's VmHWM once it has used less than 2 ms in 600 ms (longer than that
# pause, so the marks' work is always counted).
# A typed character (sent with xdotool, whose own start-up is counted) is
# painted at the end of the work before the first 50 ms with less than 0.5 ms
# of CPU; "key CPU" is the CPU time the process used for it until then.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
binary=$(realpath "$build/app/pennix")
[ -x "$binary" ] || { echo "no program at $binary: build first" >&2; exit 1; }
runs=${RUNS:-5}
source tests/e2e/lib.sh

pages=$work/pages
mkdir -p "$pages"

# Generated pages, the same bytes on every run of the script.
generate_pages() {
    # 42 and 84 bytes a line, break included.
    awk 'BEGIN { for (i = 1; i <= 25000; i++) printf "<p>Line %05d of the page, a few words.</p>\n", i }' \
        >"$pages/1mb.html"
    awk 'BEGIN { for (i = 1; i <= 250000; i++)
        printf "<tr><td class=\"n\">%06d</td><td>Words in a table cell and <a href=\"#a\">a link</a></td></tr>\n", i }' \
        >"$pages/20mb.html"
    awk 'BEGIN { while (n < 5242880) { s = sprintf("<div class=\"c%d\"><p>Minified text of item %d with spaces.</p></div>", n % 7, n)
        printf "%s", s; n += length(s) } }' >"$pages/line-spaces.html"
    awk 'BEGIN { srand(21); a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
        printf "<img alt=\"\" src=\"data:image/png;base64,"
        for (i = 0; i < 52428; i++) { s = ""; for (j = 0; j < 100; j++) s = s substr(a, int(rand() * 64) + 1, 1); printf "%s", s }
        printf "\">" }' >"$pages/line-base64.html"
    # 64 bytes a line, break included: keys nobody reads, after the program's own.
    awk 'BEGIN { printf "[Other]\r\n"; for (i = 1; i <= 1638400; i++) printf "Key%07d=a value kept in the file, never read by Pennix\r\n", i }' \
        >"$pages/settings-100mb.ini"
}

# Nanoseconds of CPU the process's threads have used.
cpu_ns() {
    local total=0 run rest f
    for f in /proc/"$1"/task/*/schedstat; do
        read -r run rest <"$f" 2>/dev/null || continue
        total=$((total + run))
    done
    echo "$total"
}

now_us() { local t=${EPOCHREALTIME/./}; echo "$t"; }

exec {never}<> <(:)
pause() { read -r -t "$1" -u "$never" _ || true; }

# Samples the process until it is shown and idle. Sets ready_us (from $1, the
# start, in microseconds) to the end of its work before the first quiet gap
# ($2 microseconds with less than $3 nanoseconds of CPU), idle_cpu to its CPU
# time then, and peak_kib once it is idle for good.
wait_idle() {
    local start=$1 gap=${2:-200000} gapquiet=${3:-1000000} times=() cpus=() t c i j n shown="" ready=""
    while kill -0 "$pid" 2>/dev/null; do
        t=$(now_us); c=$(cpu_ns "$pid")
        times+=("$t"); cpus+=("$c")
        n=${#times[@]}
        if [ -z "$ready" ]; then
            i=$((n - 1))
            while ((i > 0 && t - times[i - 1] <= gap)); do i=$((i - 1)); done
            if ((t - times[i] >= gap * 9 / 10 && c - cpus[i] < gapquiet)); then
                [ -z "$shown" ] && xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1 && shown=1
                if [ -n "$shown" ]; then
                    j=$i
                    while ((j > 0 && cpus[i] - cpus[j - 1] < 200000)); do j=$((j - 1)); done
                    ready=$((times[j] - start)) idle_cpu=${cpus[j]}
                fi
            fi
        fi
        if [ -n "$ready" ]; then
            i=$((n - 1))
            while ((i > 0 && t - times[i - 1] <= 600000)); do i=$((i - 1)); done
            if ((t - times[i] >= 590000 && c - cpus[i] < 2000000)); then
                ready_us=$ready
                peak_kib=$(awk '/^VmHWM/ { print $2 }' /proc/"$pid"/status)
                return 0
            fi
        fi
        ((t - start > 60000000)) && { echo "not idle after 60 s" >&2; return 1; }
        pause 0.005
    done
    echo "the program ended early" >&2
    return 1
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=""
}

settings() {  # word wrap 0 or 1, line numbers 0 or 1; with $large_settings set, 100 MB of other keys after them
    mkdir -p "$XDG_CONFIG_HOME/pennix"
    printf '[Desktop]\r\nNew=No\r\nWordWrap=%s\r\n[View]\r\nLineNumbers=%s\r\n' "$1" "${2:-0}" \
        >"$XDG_CONFIG_HOME/pennix/pennix.ini"
    if [ -n "${large_settings:-}" ]; then cat "$pages/settings-100mb.ini" >>"$XDG_CONFIG_HOME/pennix/pennix.ini"; fi
}

# One start: sets ready_us, peak_kib and, when asked, key_us.
start_once() {  # type-a-key(0/1) args...
    local key=$1 start
    shift
    start=$(now_us)
    start_pennix "$@"
    wait_idle "$start"
    key_us=""
    if [ "$key" = 1 ]; then
        local window loaded=$ready_us loaded_peak=$peak_kib before cpu_before
        window=$(xdotool search --onlyvisible --pid "$pid" | head -n 1)
        xdotool windowactivate --sync "$window" 2>/dev/null || true
        wait_idle "$(now_us)" >/dev/null
        before=$(now_us)
        cpu_before=$(cpu_ns "$pid")
        xdotool key x
        # Painted: the first 50 ms in which it uses less than 0.5 ms, before
        # the page's marks are worked out again after their pause.
        wait_idle "$before" 50000 500000
        key_us=$ready_us
        key_cpu_us=$(((idle_cpu - cpu_before) / 1000))
        ready_us=$loaded peak_kib=$loaded_peak
    fi
    stop
}

median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {  # label wrap[+lines] type-a-key args...
    local label=$1 wrap=${2%+*} lines=0 key=$3 readies=() peaks=() keys=() keycpus=() r
    [ "$2" != "$wrap" ] && lines=1
    shift 3
    settings "$wrap" "$lines"
    start_once "$key" "$@"
    for ((r = 0; r < runs; r++)); do
        settings "$wrap" "$lines"
        start_once "$key" "$@"
        readies+=("$ready_us"); peaks+=("$peak_kib")
        [ -n "$key_us" ] && keys+=("$key_us") && keycpus+=("$key_cpu_us")
    done
    local ready peak typed="-" typedcpu="-"
    ready=$(printf '%s\n' "${readies[@]}" | median)
    peak=$(printf '%s\n' "${peaks[@]}" | median)
    if [ ${#keys[@]} -gt 0 ]; then
        typed=$(printf '%s\n' "${keys[@]}" | median | awk '{ printf "%.0f", $1 / 1000 }')
        typedcpu=$(printf '%s\n' "${keycpus[@]}" | median | awk '{ printf "%.1f", $1 / 1000 }')
    fi
    printf '| %-34s | %8.0f | %8.1f | %8s | %8s |\n' "$label" "$(awk -v v="$ready" 'BEGIN { print v / 1000 }')" \
        "$(awk -v v="$peak" 'BEGIN { print v / 1024 }')" "$typed" "$typedcpu"
}

generate_pages
echo "Pennix, start to shown and idle; medians of $runs runs after a warm-up"
printf '| %-34s | %8s | %8s | %8s | %8s |\n' page "ready ms" "peak MiB" "key ms" "key CPU"
printf '|%s|%s|%s|%s|%s|\n' "$(printf -- '-%.0s' {1..36})" ---------- ---------- ---------- ----------
measure "no file" 0 0
measure "1 MB, 25,000 lines" 0 0 "$pages/1mb.html"
measure "20 MB, 250,000 lines" 0 1 "$pages/20mb.html"
measure "20 MB, 250,000 lines, line numbers" 0+lines 1 "$pages/20mb.html"
measure "20 MB, 250,000 lines, word wrap" 1 1 "$pages/20mb.html"
measure "5 MB one line, with spaces" 0 1 "$pages/line-spaces.html"
measure "5 MB one line, no spaces (base64)" 0 1 "$pages/line-base64.html"
measure "1 MB, key typed" 0 1 "$pages/1mb.html"
large_settings=1 measure "1 MB, key typed, 100 MB pennix.ini" 0 1 "$pages/1mb.html"
