#!/usr/bin/env bash
# The preview and the source side by side in the real program under its own
# X server: the element the caret is in is framed in the preview, and moves
# with the caret while the focus stays in the page; a click with Ctrl held
# on a heading in the preview selects the name in its tag in the page;
# View > Follow Caret in Preview turns the frame off, and the setting is
# kept.
set -euo pipefail

binary=$(realpath "$1")

source "$(dirname "$0")/lib.sh"

mkdir -p "$XDG_CONFIG_HOME/pennix"
printf '[Desktop]\r\nNew=No\r\n[Preview]\r\nVisible=1\r\n' >"$XDG_CONFIG_HOME/pennix/pennix.ini"
cat >"$work/site/page.htm" <<'PAGE'
<HTML>
<BODY STYLE="margin:24px; background:#FFFFFF; font:16px sans-serif">
<H1>Source and preview</H1>
<P STYLE="background:#FFEE99">A paragraph with the caret in it.</P>
<TABLE BORDER="1"><TR><TD>Cell one</TD><TD>Cell two</TD></TR></TABLE>
<UL><LI>Item one<LI>Item two</UL>
<H2 STYLE="background:#CC3399; color:#FFFFFF">A heading to click</H2>
</BODY>
</HTML>
PAGE
sed -i 's/$/\r/' "$work/site/page.htm"

# The frame's colour in the preview, the right part of the screen.
frame_shown() {
    import -window root "$work/shot.png" 2>/dev/null || return 1
    convert "$work/shot.png" -crop 600x900+660+60 +repage -format %c histogram:info:- 2>/dev/null | grep -i '#1A66D6' >/dev/null
}
wait_for_frame() {  # what
    for _ in $(seq 60); do
        frame_shown && return 0
        sleep 0.5
    done
    fail "the preview frames no element: $1"
}
# The box of a colour in the preview: width height x y, on the screen.
box_of() {  # RRGGBB
    import -window root "$work/shot.png"
    local box
    box=$(convert "$work/shot.png" -crop 620x960+640+0 +repage -fill black +opaque "#$1" -trim -format '%w %h %X %Y' info:)
    read -r w h x y <<<"$box"
    echo "$w $h $((640 + x)) $y"
}

start_pennix "$work/site/page.htm"
main=$(wait_for_window '^Pennix 1\.0 - ') || fail "main window did not appear"
# Shown at start: the engine makes the window again, under a new id.
sleep 2
main=$(wait_for_window '^Pennix 1\.0 - ')
xdotool windowactivate --sync "$main"
for _ in $(seq 60); do
    box=$(box_of FFEE99)
    read -r pw ph px py <<<"$box"
    [ "$pw" -ge 100 ] && break
    sleep 0.5
done
[ "$pw" -ge 100 ] || fail "the preview does not show the page ($box)"

# The caret in the paragraph: Ctrl+G to its line, End to its closing tag.
xdotool key --clearmodifiers ctrl+g
dialog=$(wait_for_window '^Go to Line$') || fail "no Go to Line dialog"
xdotool windowactivate --sync "$dialog"
sleep 0.3
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 '4'
xdotool key --clearmodifiers Return
window_gone '^Go to Line$' || fail "Go to Line stayed"
xdotool windowactivate --sync "$main" key --clearmodifiers End
wait_for_frame "the paragraph"
[ -n "${PENNIX_E2E_SHOTS:-}" ] && cp "$work/shot.png" "$PENNIX_E2E_SHOTS/preview-follow.png"
# Around the paragraph: the frame's colour just outside its box.
convert "$work/shot.png" -crop "$((pw + 12))x8+$((px - 6))+$((py - 6))" +repage -format %c histogram:info:- \
    | grep -qi '#1A66D6' || fail "the frame is not around the paragraph"
# The focus stayed in the page: what is typed goes into it.
xdotool type --delay 20 'X'
text=$(editor_text)
grep -q 'in it\.</P>X' <<<"$text" || fail "the key did not go into the page: $(head -c 300 <<<"$text")"
xdotool key --clearmodifiers ctrl+z

# A click with Ctrl held on the pink heading: its name is selected in the page.
box=$(box_of CC3399)
read -r hw hh hx hy <<<"$box"
[ "$hw" -ge 50 ] || fail "the heading is not shown ($box)"
xdotool mousemove $((hx + 10)) $((hy + hh / 2)) keydown ctrl click 1 keyup ctrl
sleep 1
xdotool key --clearmodifiers ctrl+c
sleep 0.3
selected=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
[ "$selected" = "H2" ] || fail "Ctrl+click selected '$selected', not the heading's name"

# View > Follow Caret in Preview: off, the frame goes, and the setting is kept.
xdotool key --clearmodifiers alt+v
sleep 0.3
xdotool key --clearmodifiers c
sleep 1
frame_shown && fail "the frame stayed with Follow Caret in Preview off"
grep -q '^FollowCaret=0' "$XDG_CONFIG_HOME/pennix/pennix.ini" || fail "FollowCaret=0 missing from the settings file"
echo "previewfollow: ok"
