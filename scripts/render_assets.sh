#!/usr/bin/env bash
# Renders the program icon and the About emblem from assets/glyphix.svg. The PNGs are committed,
# so only a change to the drawing needs this (and librsvg2-bin and imagemagick for it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages librsvg2-bin imagemagick
assets="$GLYPHIX_ROOT/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The icon sizes in 16 colours, transparency included in the palette.
for size in 16 32; do
    rsvg-convert -w "$size" -h "$size" "$assets/glyphix.svg" -o "$work/icon-$size.png"
    convert "$work/icon-$size.png" -strip -colors 16 -define png:bit-depth=4 \
        -define png:color-type=3 "PNG8:$assets/icon-$size.png"
done

# The emblem is 34 by 35: the square drawing at 34, centred on a transparent canvas one row taller.
rsvg-convert -w 34 -h 34 "$assets/glyphix.svg" -o "$work/emblem.png"
convert "$work/emblem.png" -strip -background none -gravity center -extent 34x35 \
    "PNG32:$assets/emblem.png"

echo "Rendered icon-16.png, icon-32.png and emblem.png in $assets"
