#!/usr/bin/env bash
# CI's Windows stage, from a clean machine: Qt for Windows (built once into the cache, which a
# fresh machine lacks: about five minutes), the Windows build with warnings as errors and its
# tests run under Wine (the GoogleTest suite and the Qt Tests, the windows on the offscreen
# platform), then the zip and the installer (scripts/windows/package.sh), each checked in a fresh
# Wine prefix (scripts/windows/check_packages.sh). Every step says how long it took.
# usage: scripts/windows/check.sh [SCREENSHOT_DIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "$#" -gt 1 ]; then
    echo "usage: $0 [SCREENSHOT_DIR]" >&2
    exit 2
fi
here="$GLYPHIX_ROOT/scripts/windows"

step() {
    local name="$1" start=$SECONDS
    shift
    echo "--- $name"
    "$@"
    echo "--- $name took $((SECONDS - start)) s"
}

glyphix_install_packages "${GLYPHIX_WINDOWS_PACKAGES[@]}"
step "Qt for Windows" glyphix_windows_use_qt

work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
glyphix_windows_wine_prefix "$work/wine"
glyphix_windows_build_tree_path
step "Windows build with the tests" glyphix_build windows-dev
# One test at a time: Wine's start-up is the most of each test's time, and the tests share the
# prefix's one wineserver.
step "the tests under Wine" env QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$GLYPHIX_ROOT/$(glyphix_build_dir windows-dev)" --output-on-failure \
    --timeout 300
wineserver -k 2>/dev/null || true

step "the zip and the installer" bash "$here/package.sh"
step "the zip and the installer in fresh Wine prefixes" bash "$here/check_packages.sh" "$@"
