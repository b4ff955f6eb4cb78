#!/usr/bin/env bash
# The live preview in the real program under its own X server: F12 shows the
# page beside its source with a picture from the page's folder, typing
# changes it after the pause, Ctrl+F12 hands a copy of the changed page to
# the desktop's browser (a stand-in xdg-open here), the copy goes when the
# program ends, and the next start shows the preview again. The page's
# scripts try to open addresses by themselves, which gives the browser
# nothing; a real click on its link gives the browser that link, once.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

first_run_shown
mkdir -p "$work/bin"
cat >"$work/site/page.htm" <<'PAGE'
<HTML>
<BODY BGCOLOR="#FFCC00">
<H1>Source and preview</H1>
<IMG SRC="pictures/red.png" WIDTH="160" HEIGHT="80">
<P>A paragraph beside its source.</P>
<A HREF="https://example.org/clicked"><DIV STYLE="width:200px; height:60px; background:#00CC66"></DIV></A>
<A ID="blank" HREF="https://example.org/blank" TARGET="_blank"></A>
<SCRIPT>
window.open("https://example.org/opened");
document.getElementById("blank").click();
setTimeout(function () { location.href = "https://example.org/redirected"; }, 300);
</SCRIPT>
</BODY>
</HTML>
PAGE
sed -i 's/$/\r/' "$work/site/page.htm"
mkdir -p "$work/site/pictures"
convert -size 80x40 xc:'#FF0000' "$work/site/pictures/red.png"

# The desktop's browser: records what it is given, and a file as it was then.
cat >"$work/bin/xdg-open" <<SCRIPT
#!/bin/sh
echo "\$1" >>"$work/opened"
case "\$1" in file://*) cp "\$(echo "\$1" | sed 's|^file://||')" "$work/opened-copy" ;; esac
SCRIPT
chmod +x "$work/bin/xdg-open"
export PATH="$work/bin:$PATH"

# Whether the right half of the screen, where the preview is, shows a colour.
preview_shows() {  # RRGGBB
    import -window root "$work/shot.png" 2>/dev/null || return 1
    # grep reads to the end: quitting at the first match would end convert
    # early, which the pipeline reports as a failure.
    convert "$work/shot.png" -crop 600x700+660+100 +repage -format %c histogram:info:- 2>/dev/null | grep -i "#$1" >/dev/null
}
wait_for_preview() {  # RRGGBB what
    for _ in $(seq 60); do
        preview_shows "$1" && return 0
        sleep 0.5
    done
    fail "the preview does not show $2"
}

start_main '^Pennix 1\.0 - ' "$work/site/page.htm"
preview_shows FFCC00 && fail "the preview shows before F12"

xdotool key --clearmodifiers F12
wait_for_preview FFCC00 "the page's background"
wait_for_preview FF0000 "the picture from the page's folder"
grep -q '^Visible=1' "$XDG_CONFIG_HOME/pennix/pennix.ini" || fail "Visible=1 missing from the settings file"

# Typed at the caret (the start of the page): the preview follows.
xdotool type --delay 20 '<BODY STYLE="background: #3366FF">'
wait_for_preview 3366FF "the typed style"
[ -n "${PENNIX_E2E_SHOTS:-}" ] && cp "$work/shot.png" "$PENNIX_E2E_SHOTS/preview-side-by-side.png"

# Ctrl+F12: the changed page goes to the browser as a copy beside it.
xdotool key --clearmodifiers ctrl+F12
wait_until test -s "$work/opened-copy" || fail "Ctrl+F12 gave the browser nothing"
copy=$(grep '^file://' "$work/opened" | sed 's|^file://||')
case "$copy" in "$work/site/."*) ;; *) fail "the copy is not beside the page: $copy" ;; esac
grep -q '#3366FF' "$work/opened-copy" || fail "the copy lacks the typed text"
[ -f "$copy" ] || fail "the copy is gone while the program runs"

# The page's scripts ran at every render and opened nothing; a click on its
# link (the green block) opens it, once.
web_opened() { grep -c '^https:' "$work/opened" || true; }
[ "$(web_opened)" = 0 ] || fail "the page's scripts opened $(cat "$work/opened")"
import -window root "$work/shot.png"
block=$(convert "$work/shot.png" -crop 620x900+640+0 +repage -fill black +opaque '#00CC66' -trim -format '%w %h %X %Y' info:)
read -r bw bh bx by <<<"$block"
[ "$bw" -ge 20 ] && [ "$bh" -ge 20 ] || fail "the link is not shown ($block)"
xdotool mousemove $((640 + bx + bw / 2)) $((by + bh / 2)) click 1
opened_once() { [ "$(web_opened)" = 1 ]; }
wait_until opened_once || true
sleep 1  # and nothing more after it
[ "$(grep '^https:' "$work/opened")" = "https://example.org/clicked" ] || fail "the click opened $(cat "$work/opened")"

# Closing: the modified prompt, answered No; the copy goes with the program.
xdotool windowclose "$main" 2>/dev/null || xdotool key --clearmodifiers alt+F4
prompt=$(wait_for_window '^Confirm$') || fail "the modified prompt did not appear"
focus_window "$prompt"
xdotool key --clearmodifiers Escape
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$pid" 2>/dev/null && fail "the program did not end"
[ -e "$copy" ] && fail "the copy outlived the program: $copy"

# The next start shows the preview at once, in the window opened maximised.
start_pennix "$work/site/page.htm"
wait_for_window '^Pennix 1\.0 - ' >/dev/null || fail "main window did not appear again"
wait_for_preview FFCC00 "the page after a restart"
# Asked again: the engine makes it an OpenGL window, which is a new X window.
main=$(wait_for_window '^Pennix 1\.0 - ')
width=$(xdotool getwindowgeometry "$main" | awk '/Geometry/ {split($2, a, "x"); print a[1]}')
[ "$width" -ge 1200 ] || fail "with the preview shown at start the window is $width wide, not maximised"
echo "preview: ok"
