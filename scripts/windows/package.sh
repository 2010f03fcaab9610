#!/usr/bin/env bash
# Cross-builds Glyphix! for 64-bit Windows and writes into dist/:
#   glyphix-<version>-windows-x86_64.zip        the portable layout: one folder holding both
#                                               programs, the Qt and mingw-w64 DLLs and plugins
#                                               they need, the sample keys, README and LICENSE;
#                                               the keys live beside the programs
#   glyphix-<version>-windows-x86_64-installer.exe  the installer (NSIS): Program Files, the Start
#                                               menu, the key files' types; the keys live in
#                                               %APPDATA%\Glyphix\keys
# Qt for Windows comes from scripts/windows/build_qt.sh (built once into a cache). The archive's
# entries carry the last commit's time and a fixed order, so a rebuild gives the same zip.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

glyphix_install_packages "${GLYPHIX_WINDOWS_PACKAGES[@]}"
glyphix_windows_use_qt
cd "$GLYPHIX_ROOT"
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)" || SOURCE_DATE_EPOCH="$(date +%s)"
fi
export SOURCE_DATE_EPOCH
version="$(glyphix_windows_version)"
name="glyphix-$version-windows-x86_64"
dist="$GLYPHIX_ROOT/dist"
mkdir -p "$dist"

work="$(mktemp -d)"
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
# The build compiles the sample keys with the Windows glyphix-cli, under Wine.
glyphix_windows_wine_prefix "$work/wine"
glyphix_windows_build_tree_path

# stage PRESET DIR: the preset's build installed into DIR with what it needs to run.
stage() {
    glyphix_build "$1"
    cmake --install "$(glyphix_build_dir "$1")" --prefix "$2" >/dev/null
    glyphix_windows_deploy "$2"
}

# Fixed times and modes, so that neither the clock nor the umask reaches the packages.
settle() {
    find "$1" -type d -exec chmod 755 {} +
    find "$1" -type f -exec chmod 644 {} +
    find "$1" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
}

stage windows-portable "$work/portable/$name"
settle "$work/portable"
rm -f "$dist/$name.zip"
(cd "$work/portable" && find "$name" | LC_ALL=C sort | TZ=UTC zip -X -9 -q -@ "$dist/$name.zip")
chmod 644 "$dist/$name.zip"
echo "Wrote dist/$name.zip"

installed="$work/installed"
stage windows-installed "$installed"
settle "$installed"
# The uninstaller removes these files one by one, then the folders, deepest first, where empty.
files="$work/uninstall_files.nsh"
(
    cd "$installed"
    find . -type f | LC_ALL=C sort | sed -e 's|^\./||' -e 's|/|\\|g' \
        -e 's|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | LC_ALL=C sort -r | sed -e 's|^\./||' -e 's|/|\\|g' \
        -e 's|.*|    RMDir "$INSTDIR\\&"|'
) >"$files"
major_minor="$(echo "$version.0.0.0" | cut -d. -f1-4)"
setup="$dist/$name-installer.exe"
makensis -V2 -DVERSION="$version" -DFILEVERSION="$major_minor" -DSTAGE="$installed" \
    -DICON="$GLYPHIX_ROOT/assets/glyphix.ico" -DFILELIST="$files" -DOUTFILE="$setup" \
    "$GLYPHIX_ROOT/share/windows/glyphix.nsi"
chmod 644 "$setup"
echo "Wrote dist/${setup##*/}"
