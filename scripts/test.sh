#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages
build="$GLYPHIX_ROOT/build"
glyphix_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHIX_WERROR=ON

# The windows are tested without a display, and never with the real user's settings.
export QT_QPA_PLATFORM=offscreen
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
