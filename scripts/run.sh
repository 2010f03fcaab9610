#!/usr/bin/env bash
# Installs what is missing, builds the two programs, and starts Glyphix! from the build tree. The
# build tree has the portable layout: the keys live beside the executables in build/bin.
# Only the window, glyphix-cli and the sample keys are built, so the window opens soon on a fresh
# clone; scripts/test.sh builds the rest (the tests and benchmarks) in the same build/.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages
build="$GLYPHIX_ROOT/build"
glyphix_build dev glyphix glyphix-cli glyphix_samples

if [ -x "$build/bin/glyphix" ]; then
    # Without a display the program says so in one line ("no display: set DISPLAY, or run
    # glyphix-cli"); glyphix-cli is then at build/bin/glyphix-cli.
    exec "$build/bin/glyphix" "$@"
fi
echo "Glyphix! was not built: $build/bin/glyphix is missing (is GLYPHIX_BUILD_WINDOWS off?)." >&2
exit 1
