#!/usr/bin/env bash
# Retakes the README's picture, resources/screenshot.png: Pennix under a
# private X server, with a fresh configuration, showing a small sample site
# (a page, its style sheet and a script) with the page open, the live
# preview beside it framing the paragraph the caret is in.
# Usage: scripts/screenshot.sh [PROGRAM], by default build/app/pennix.
set -euo pipefail
repo=$(realpath "$(dirname "$0")/..")
binary=$(realpath "${1:-$repo/build/app/pennix}")
[ -x "$binary" ] || { echo "no program at $binary: build first (make build)" >&2; exit 1; }

source "$repo/tests/e2e/lib.sh"

# A short, fixed folder, since the caption and the status bar show the path.
site=/tmp/pennix-screenshot/my-site
rm -rf /tmp/pennix-screenshot
mkdir -p "$XDG_CONFIG_HOME/pennix" "$site/pictures"
printf '[Desktop]\r\nNew=No\r\n[Preview]\r\nVisible=1\r\n' >"$XDG_CONFIG_HOME/pennix/pennix.ini"
printf 'body { font-family: sans-serif; }\r\nh1 { color: navy; }\r\n' >"$site/style.css"
printf 'document.title = "Home";\r\n' >"$site/menu.js"
cat >"$site/index.html" <<'HTML'
<HTML>
<HEAD>
       <TITLE> My home page </TITLE>
       <LINK REL="stylesheet" HREF="style.css">
</HEAD>

<BODY BGCOLOR="White" TEXT="Black" LINK="Blue" VLINK="Purple" ALINK="Red">
<H1>Welcome</H1>
<P>This page was written by hand, one tag at a time.
<CENTER> <FONT SIZE="+1">What is new</FONT> </CENTER>
<HR>
<!-- photos go here -->

</BODY>
</HTML>
HTML

(cd "$site" && exec "$binary" index.html >>"$work/pennix.log" 2>&1) &
pid=$!
main=$(wait_for_window '^Pennix 1\.0 - .*index\.html$') || fail "main window did not appear"
focus_window "$main"
# The caret into the paragraph's text, and time for the render and the frame.
xdotool key --clearmodifiers ctrl+Home
xdotool key --clearmodifiers --repeat 9 Down
xdotool key --clearmodifiers --repeat 12 Right
sleep 3
import -window root "$work/shot.png"
convert "$work/shot.png" -strip "$repo/resources/screenshot.png"
rm -rf /tmp/pennix-screenshot
echo "wrote resources/screenshot.png"
