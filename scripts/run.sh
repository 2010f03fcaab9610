#!/usr/bin/env bash
# Installs what is missing, builds, and starts Glyphix!.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages
build="$GLYPHIX_ROOT/build"
glyphix_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo

if [ -x "$build/bin/glyphix" ]; then
    exec "$build/bin/glyphix" "$@"
fi
echo "Glyphix! was not built: $build/bin/glyphix is missing (is GLYPHIX_BUILD_WINDOWS off?)." >&2
exit 1
