#!/usr/bin/env bash
# The help with HTML in the real program under its own X server: a page with
# every class shown coloured on Silver and on Navy with White text, "</"
# typed on a real keyboard completing the open element, one undo taking
# the completion back, and a closing tag typed in full typed over its
# completion. Set PENNIX_SHOTS to a folder to keep the screenshots.
set -euo pipefail

binary=$(realpath "$1")
source_dir=$(realpath "$2")

source "$(dirname "$0")/lib.sh"

# Pixels of the editor area whose colour is far from grey: plain text on
# Silver has none, the coloured classes many.
coloured_pixels() {
    convert "$1" -crop 1000x300+160+70 +repage -colorspace HSL -channel G -separate \
        -threshold 40% -format '%[fx:int(mean*w*h)]' info:
}

# Starts the program on the page with every class (its first-run text) in
# these colours and screenshots it once the marks are drawn.
show_page() {  # background fontcolor screenshot
    cp "$source_dir/tests/e2e/fixtures/everyclass.htm" "$work/site/pennix.txt"
    mkdir -p "$XDG_CONFIG_HOME/pennix"
    printf '[Desktop]\r\nBackground=%s\r\nFontcolor=%s\r\n' "$1" "$2" >"$XDG_CONFIG_HOME/pennix/pennix.ini"
    # The run before was ended by a signal: its page is not offered back here.
    rm -rf "$XDG_STATE_HOME/pennix"
    start_main "$start_page"
    # The editor takes the focus by a click only.
    xdotool mousemove --window "$main" 700 700 click 1
    sleep 0.3
    # The caret into the <mystery> tag on line 16, to show its partner.
    xdotool key --clearmodifiers ctrl+Home
    for _ in $(seq 15); do xdotool key Down; done
    xdotool key End Left Left Left
    sleep 1.5
    import -window root "$3"
    [ -n "${PENNIX_SHOTS:-}" ] && mkdir -p "$PENNIX_SHOTS" && cp "$3" "$PENNIX_SHOTS/"
    return 0
}

show_page clSilver clBlack "$work/html-silver.png"
count=$(coloured_pixels "$work/html-silver.png")
[ "$count" -gt 500 ] || fail "the page on Silver is not coloured ($count coloured pixels)"

# "</" typed after a new element at the end of the page.
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 '<div>text</'
sleep 0.3
shown=$(editor_text | tail -n 1)
[ "$shown" = "<div>text</div>" ] || fail "</ did not complete the open element (saw: $shown)"
xdotool key --clearmodifiers ctrl+End ctrl+z
sleep 0.3
shown=$(editor_text | tail -n 1)
[ "$shown" = "<div>text</" ] || fail "one undo did not take the completion back (saw: $shown)"

# A closing tag typed in full after its completion is typed over, not doubled
# (">" comes with Shift, a key press of its own), and so are two in a row.
xdotool key --clearmodifiers ctrl+End
xdotool type --delay 30 'div>'
xdotool key Return
xdotool type --delay 30 '<table><tr><th>Name</th></tr>'
xdotool key Return
# In another case than its opener's, the closing tag is kept as typed.
xdotool type --delay 30 '<B>bold</b> <Em>it</EM>'
sleep 0.3
shown=$(editor_text | tail -n 3 | tr '\n' '|')
[ "$shown" = "<div>text</div>|<table><tr><th>Name</th></tr>|<B>bold</b> <Em>it</EM>" ] \
    || fail "a closing tag typed in full was doubled (saw: $shown)"
stop_pennix

show_page clNavy clWhite "$work/html-navy.png"
stop_pennix
echo "e2e htmlassistance: passed"
