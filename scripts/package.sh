#!/usr/bin/env bash
# Builds Glyphix! in Release and writes into dist/ the Debian package (system layout, prefix
# /usr) and the portable archive (one folder), each from its own build folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

glyphix_install_packages "${GLYPHIX_PACKAGE_PACKAGES[@]}"
dist="$GLYPHIX_ROOT/dist"
mkdir -p "$dist"

cd "$GLYPHIX_ROOT"
# Two builds of one commit give the same bytes: every time stamp that reaches a package (Qt's
# resource compiler, the files' times in the packages) is this one, the last commit's time,
# unless the caller gives one; a tree without git history takes its changelog's date.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(git log -1 --format=%ct 2>/dev/null)" \
        || SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l share/debian/changelog -S Timestamp)"
fi
export SOURCE_DATE_EPOCH
# The compiler and linker flags of Debian's own packages: hardening, and no build paths in the
# executables. Given as cache variables, so that they hold in a build folder made before too.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
flags=(
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
)
if [ -n "${GLYPHIX_PACKAGE_MAINTAINER:-}" ]; then
    flags+=("-DGLYPHIX_PACKAGE_MAINTAINER=$GLYPHIX_PACKAGE_MAINTAINER")
fi

for layout in system portable; do
    preset="package-$layout"
    cmake --preset "$preset" "${flags[@]}"
    cmake --build --preset "$preset" --parallel "$(glyphix_jobs)"
    rm -rf "build-$preset/cpack"
    cpack --preset "$preset"
    find "build-$preset/cpack" -maxdepth 1 -type f \( -name '*.deb' -o -name '*.tar.gz' \) \
        -exec cp {} "$dist/" \; -exec sh -c 'echo "Wrote dist/${1##*/}"' sh {} \;
done
