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

first_run_shown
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

# The frame's colour in the preview, the right part of the screen. (grep
# reads to the end: quitting at the first match would end convert early,
# which the pipeline reports as a failure.)
frame_in_shot() {
    convert "$work/shot.png" -crop 600x900+660+60 +repage -format %c histogram:info:- 2>/dev/null \
        | grep -i '#1A66D6' >/dev/null
}
frame_shown() { import -window root "$work/shot.png" 2>/dev/null && frame_in_shot; }
frame_gone() { import -window root "$work/shot.png" 2>/dev/null && ! frame_in_shot; }
# The box of a colour in the preview: width height x y, on the screen.
box_of() {  # RRGGBB
    import -window root "$work/shot.png"
    local box
    box=$(convert "$work/shot.png" -crop 620x960+640+0 +repage -fill black +opaque "#$1" -trim -format '%w %h %X %Y' info:)
    read -r w h x y <<<"$box"
    echo "$w $h $((640 + x)) $y"
}
shows() {  # RRGGBB: its box is at least 50 wide
    box=$(box_of "$1")
    [ "$(cut -d' ' -f1 <<<"$box")" -ge 50 ]
}
wait_long() {  # command...: for thirty seconds at most
    for _ in $(seq 6); do
        wait_until "$@" && return 0
    done
    return 1
}

start_main '^Pennix 1\.0 - ' "$work/site/page.htm"
xdotool key --clearmodifiers F12
wait_long shows FFEE99 || fail "the preview does not show the page ($box)"
read -r pw ph px py <<<"$box"
# The engine makes the window an OpenGL one, which is a new X window.
main=$(wait_for_window '^Pennix 1\.0 - ')

# The caret in the paragraph: Ctrl+G to its line, End to its closing tag.
xdotool key --clearmodifiers ctrl+g
dialog=$(wait_for_window '^Go to Line$') || fail "no Go to Line dialog"
focus_window "$dialog"
xdotool key --clearmodifiers ctrl+a
xdotool type --delay 20 '4'
xdotool key --clearmodifiers Return
window_gone '^Go to Line$' || fail "Go to Line stayed"
focus_window "$main"
xdotool key --clearmodifiers End
wait_long frame_shown || fail "the preview frames no element"
[ -n "${PENNIX_E2E_SHOTS:-}" ] && cp "$work/shot.png" "$PENNIX_E2E_SHOTS/preview-follow.png"
# Around the paragraph: the frame's colour just outside its box.
convert "$work/shot.png" -crop "$((pw + 12))x8+$((px - 6))+$((py - 6))" +repage -format %c histogram:info:- \
    | grep -i '#1A66D6' >/dev/null || fail "the frame is not around the paragraph"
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
selected=""
name_selected() {
    xdotool key --clearmodifiers ctrl+c
    selected=$(xclip -o -selection clipboard 2>/dev/null | tr -d '\r')
    [ "$selected" = "H2" ]
}
wait_until name_selected || fail "Ctrl+click selected '$selected', not the heading's name"

# View > Follow Caret in Preview: off, the frame goes, and the setting is kept.
xdotool key --clearmodifiers alt+v f
wait_until frame_gone || fail "the frame stayed with Follow Caret in Preview off"
grep -q '^FollowCaret=0' "$XDG_CONFIG_HOME/pennix/pennix.ini" || fail "FollowCaret=0 missing from the settings file"
echo "previewfollow: ok"
