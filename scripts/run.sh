#!/usr/bin/env bash
# Installs what is missing, builds, and starts Glyphix! from the build tree. The build tree has the
# portable layout: the keys live beside the executables in build/bin.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages
# The development build, which scripts/test.sh builds and tests too.
build="$GLYPHIX_ROOT/build"
glyphix_build dev

if [ -x "$build/bin/glyphix" ]; then
    exec "$build/bin/glyphix" "$@"
fi
echo "Glyphix! was not built: $build/bin/glyphix is missing (is GLYPHIX_BUILD_WINDOWS off?)." >&2
exit 1
