#!/usr/bin/env bash
# Whole-process figures for the live preview under a private X server:
# start-up with the preview hidden (until the main window is on the screen),
# and with it shown, until the page's colour appears in it (the first render,
# polled from screenshots every few tens of milliseconds). Medians of RUNS
# runs after a warm-up, with the peak memory from /usr/bin/time.
#   bench/preview_start.sh build/app/pennix [older/pennix:hidden ...]
set -euo pipefail
runs=${RUNS:-7}

work=$(mktemp -d)
xvfb="" wm=""
trap 'kill $wm $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
exec {fd}<> <(:)
Xvfb -displayfd "$fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
read -r -t 10 -u "$fd" number
export DISPLAY=:$number
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 0.5
unset QT_QPA_PLATFORM
export HOME=$work/home XDG_CONFIG_HOME=$work/config
mkdir -p "$HOME" "$XDG_CONFIG_HOME/pennix" "$work/site"
printf '<HTML><BODY BGCOLOR="#FFCC00"><H1>First render</H1></BODY></HTML>\r\n' >"$work/site/page.htm"

now() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

one_run() {  # binary preview(0/1) -> "milliseconds peak_kB"
    printf '[Desktop]\r\nNew=No\r\n[Preview]\r\nVisible=%s\r\n' "$2" >"$XDG_CONFIG_HOME/pennix/pennix.ini"
    local start end
    start=$(now)
    (cd "$work/site" && exec /usr/bin/time -f '%M' -o "$work/time" "$1" page.htm >/dev/null 2>&1) &
    local runner=$!
    if [ "$2" = 0 ]; then
        xdotool search --sync --onlyvisible --name '^Pennix 1\.0 - ' >/dev/null
    else
        local tries=0
        until import -window root png:- 2>/dev/null | convert png:- -crop 200x200+1000+400 +repage -format %c histogram:info:- 2>/dev/null | grep -qi '#FFCC00'; do
            sleep 0.02
            tries=$((tries + 1))
            [ "$tries" -lt 1000 ] || { pkill -TERM -P "$runner"; wait "$runner" 2>/dev/null || true; echo "0 0"; return; }
        done
    fi
    end=$(now)
    pkill -TERM -P "$runner" 2>/dev/null || true
    wait "$runner" 2>/dev/null || true
    echo "$(((end - start) / 1000000)) $(cat "$work/time" | tail -n 1)"
}

# A binary named with a ":hidden" suffix (one from before the preview) is
# measured with the preview hidden only.
for argument in "$@"; do
    binary=$(realpath "${argument%:hidden}")
    previews="0 1"
    [ "$argument" != "${argument%:hidden}" ] && previews=0
    for preview in $previews; do
        one_run "$binary" "$preview" >/dev/null  # warm-up
        : >"$work/runs"
        for _ in $(seq "$runs"); do one_run "$binary" "$preview" >>"$work/runs"; done
        what=$([ "$preview" = 0 ] && echo "start, preview hidden" || echo "start to first render")
        echo "$binary: $what: $(cut -d' ' -f1 "$work/runs" | median) ms, peak $(( $(cut -d' ' -f2 "$work/runs" | median) / 1024 )) MB"
    done
done
