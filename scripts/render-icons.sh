#!/usr/bin/env bash
# Renders the program icon, resources/icons/pennix.svg, into the PNG sizes of
# the desktop's icon theme, next to it. Run it after changing the drawing and
# commit the PNGs. The 16-pixel icon is the hand-drawn window icon, which
# reads better at that size than the drawing scaled down.
# Needs librsvg2-bin (rsvg-convert) and imagemagick (convert).
set -euo pipefail
cd "$(dirname "$0")/../resources"

for size in 22 24 32 48 64 128 256; do
    rsvg-convert --width "$size" --height "$size" icons/pennix.svg --output "icons/pennix-$size.png"
done
convert pictures/pennix.xpm -strip "icons/pennix-16.png"
