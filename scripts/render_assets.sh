#!/usr/bin/env bash
# Renders the program icon and the About emblem from assets/glyphix.svg. The PNGs are committed,
# so only a change to the drawing needs this (and librsvg2-bin and imagemagick for it).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages librsvg2-bin imagemagick icoutils
assets="$GLYPHIX_ROOT/assets"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# 16 and 32 keep the look of the classic 16-colour icon, transparency included in the palette;
# the larger sizes are for high-density screens and docks, in full colour with soft edges.
for size in 16 24 32 48 64 128 256; do
    rsvg-convert -w "$size" -h "$size" "$assets/glyphix.svg" -o "$work/icon-$size.png"
    case "$size" in
        16 | 32)
            convert "$work/icon-$size.png" -strip -colors 16 -define png:bit-depth=4 \
                -define png:color-type=3 "PNG8:$assets/icon-$size.png"
            ;;
        *) convert "$work/icon-$size.png" -strip "PNG32:$assets/icon-$size.png" ;;
    esac
done

# The Windows icon of the programs and their key files, from the same images: the small sizes
# as bitmaps, which every version of Windows reads, 128 and 256 as PNG, which keeps it small.
icotool -c -o "$assets/glyphix.ico" "$assets"/icon-{16,24,32,48,64}.png \
    -r "$assets/icon-128.png" -r "$assets/icon-256.png"

# The emblem is 34 by 35 at 1x: the square drawing at 34, centred on a transparent canvas one row
# taller. The @2x and @3x images are the same layout drawn at two and three times the pixels.
for scale in 1 2 3; do
    suffix=""
    if [ "$scale" -gt 1 ]; then suffix="@${scale}x"; fi
    side=$((34 * scale))
    rsvg-convert -w "$side" -h "$side" "$assets/glyphix.svg" -o "$work/emblem$suffix.png"
    convert "$work/emblem$suffix.png" -strip -background none -gravity center \
        -extent "${side}x$((35 * scale))" "PNG32:$assets/emblem$suffix.png"
done

echo "Rendered icon-{16,24,32,48,64,128,256}.png, glyphix.ico and emblem.png, emblem@2x.png, emblem@3x.png" \
    "in $assets"
