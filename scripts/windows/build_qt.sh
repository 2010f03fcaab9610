#!/usr/bin/env bash
# Builds Qt for 64-bit Windows (mingw-w64) from Debian's own qt6-base source, once, into a cache
# folder outside the clone: ${GLYPHIX_CACHE:-$HOME/.cache/glyphix}/qt6-mingw. A later run finds
# the finished build by its stamp and does nothing; a change of the recipe below (or of the
# Debian version) builds afresh. Prints the prefix as its last line.
#
# The host's Qt of the same version (qt6-base-dev, qt6-base-dev-tools) gives moc, rcc and uic
# (QT_HOST_PATH=/usr). The third-party libraries are the ones Qt bundles, so that the DLLs need
# nothing but Windows and the mingw runtime; ICU, OpenSSL and D-Bus stay out. OpenGL is off, and
# with it dynamicgl, which 6.4.2's Windows plugin can't build without; tablet events are off
# because Debian's source leaves out the Wintab header.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

qt_version=6.4.2
prefix="$(glyphix_windows_qt_prefix)"

configure_flags=(
    -G Ninja
    -DCMAKE_BUILD_TYPE=Release
    -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr
    "-DQT_HOST_PATH_CMAKE_DIR=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake"
    -DQT_BUILD_EXAMPLES=OFF
    -DQT_BUILD_TESTS=OFF
    -DQT_BUILD_BENCHMARKS=OFF
    -DQT_BUILD_MANUAL_TESTS=OFF
    -DFEATURE_system_zlib=OFF
    -DFEATURE_system_pcre2=OFF
    -DFEATURE_system_png=OFF
    -DFEATURE_system_jpeg=OFF
    -DFEATURE_system_freetype=OFF
    -DFEATURE_system_harfbuzz=OFF
    -DFEATURE_freetype=ON
    -DFEATURE_harfbuzz=ON
    -DFEATURE_icu=OFF
    -DFEATURE_openssl=OFF
    -DFEATURE_dbus=OFF
    -DFEATURE_opengl=OFF
    -DFEATURE_dynamicgl=OFF
    -DFEATURE_tabletevent=OFF
    -DFEATURE_sql=OFF
    -DFEATURE_glib=OFF
)
glyphix_install_packages "${GLYPHIX_WINDOWS_PACKAGES[@]}"
cache="$(dirname "$prefix")"
mkdir -p "$cache"
# Two runs at once (two clones, or CI beside a developer) would build into one folder.
exec 9>"$cache/qt6-mingw.lock"
flock 9

# The stamp names everything that decides the build's bytes, so a changed recipe starts over.
recipe="$qt_version $(glyphix_qt_debian_version) ${configure_flags[*]} $(x86_64-w64-mingw32-g++-posix -dumpfullversion 2>/dev/null || true)"
if [ -f "$prefix/.glyphix-stamp" ] && [ "$(cat "$prefix/.glyphix-stamp")" = "$recipe" ]; then
    echo "Qt for Windows already built:"
    echo "$prefix"
    exit 0
fi

glyphix_windows_enable_deb_src
start=$SECONDS
work="$cache/qt6-mingw-build"
rm -rf "$work" "$prefix"
mkdir -p "$work"
(
    cd "$work"
    # The source package of the installed host Qt, so moc and friends match the headers.
    apt-get source --download-only -qq "qt6-base=$(glyphix_qt_debian_version)"
    dpkg-source -x qt6-base_*.dsc src >/dev/null
)
jobs="$(glyphix_jobs)"
if [ "$jobs" -gt 8 ]; then jobs=8; fi

cmake -S "$work/src" -B "$work/build" \
    -DCMAKE_TOOLCHAIN_FILE="$GLYPHIX_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" "${configure_flags[@]}" >"$work/configure.log" 2>&1 || {
    tail -n 60 "$work/configure.log" >&2
    exit 1
}
# Qt's own headers warn a few hundred times about their dllimport declarations; the log keeps
# them, the output only a failure's end.
cmake --build "$work/build" --parallel "$jobs" >"$work/build.log" 2>&1 || {
    tail -n 80 "$work/build.log" >&2
    exit 1
}
cmake --install "$work/build" >"$work/install.log"
echo "$recipe" >"$prefix/.glyphix-stamp"
rm -rf "$work"
echo "Qt $qt_version for Windows built in $((SECONDS - start)) s:"
echo "$prefix"
