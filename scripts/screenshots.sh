#!/usr/bin/env bash
# Builds Glyphix!, then shows each of its windows under Xvfb, a display server without a
# screen, and saves a picture of each in docs/, with the main window and the Key Editor at 9-,
# 12- and 16-point default fonts too, and the first page of a key sheet.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages
build="$GLYPHIX_ROOT/build"
glyphix_build dev

# The pictures are made with a settings folder of their own, never the user's.
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

xvfb-run --auto-servernum --server-args="-screen 0 1280x1024x24" \
    "$build/bin/glyphix-screenshots" "$GLYPHIX_ROOT/docs"

# The key sheet's first page as the README shows it; the PDF itself is not kept.
pdftoppm -f 1 -l 1 -r 70 -png -singlefile "$GLYPHIX_ROOT/docs/key-sheet.pdf" \
    "$GLYPHIX_ROOT/docs/key-sheet"
rm -f "$GLYPHIX_ROOT/docs/key-sheet.pdf"
