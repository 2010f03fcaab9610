#!/usr/bin/env bash
# CI's Windows stage, from a clean machine: Qt for Windows (built once into the cache, which a
# fresh machine lacks: about five minutes), the Qt-free parts with the GoogleTest suite and
# glyphix-cli.exe as a process under Wine (scripts/windows/test_cli.sh), the Windows build with
# warnings as errors and its Qt Tests under Wine on the offscreen platform, then the zip and the
# installer (scripts/windows/package.sh), each checked in a fresh Wine prefix
# (scripts/windows/check_packages.sh). Every step says how long it took.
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

step "the Qt-free parts and glyphix-cli.exe under Wine" bash "$here/test_cli.sh"

work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
glyphix_windows_wine_prefix "$work/wine"
glyphix_windows_build_tree_path
step "Windows build with the tests" glyphix_build windows-dev
# The Qt Tests of the windows; the GoogleTest suite ran above.
step "the Qt Tests under Wine" env QT_QPA_PLATFORM=offscreen \
    ctest --test-dir "$GLYPHIX_ROOT/$(glyphix_build_dir windows-dev)/tests/windows" \
    --output-on-failure --timeout 300 --parallel "$(glyphix_jobs)"
wineserver -k 2>/dev/null || true

step "the zip and the installer" bash "$here/package.sh"
step "the zip and the installer in fresh Wine prefixes" bash "$here/check_packages.sh" "$@"
