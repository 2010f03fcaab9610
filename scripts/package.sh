#!/usr/bin/env bash
# Builds Glyphix! for release and writes into dist/ the Debian packages, with dpkg-buildpackage
# from debian/ (glyphix-cli, glyphix, their -dbgsym packages, the native source package, the
# .buildinfo and .changes), and the portable archive (one folder) from a portable-layout build.
# lintian checks the source and binary packages; any warning fails the build. The files come
# out the same whatever the builder's umask and user: every staged file gets an explicit mode,
# and the archive's entries belong to root (0:0).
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
        || SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -S Timestamp)"
fi
export SOURCE_DATE_EPOCH
version="$(dpkg-parsechangelog -S Version)"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# normalize_modes DIR: folders and executables 755, every other file 644, whatever the umask
# made them.
normalize_modes() {
    find "$1" -type d -exec chmod 755 {} +
    find "$1" -type f -perm /111 -exec chmod 755 {} +
    find "$1" -type f ! -perm /111 -exec chmod 644 {} +
}

# The Debian packages, from a copy of the sources as they stand (committed or not, nothing of
# the builds): dpkg-buildpackage writes its files beside the source folder. debian/rules leaves
# the test suite to scripts/test.sh.
source_copy="$work/glyphix-$version"
mkdir "$source_copy"
glyphix_copy_sources "$source_copy"
normalize_modes "$source_copy"
(
    cd "$source_copy"
    DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS-parallel=$(glyphix_jobs)}" \
        dpkg-buildpackage -us -uc --build=full
)
changes="$work/glyphix_${version}_$(dpkg --print-architecture).changes"
echo "=== lintian $(basename "$changes") (the source and binary packages)"
# spelling-error-in-binary reads the compiler's merged strings, where one message's tail is
# another's start ("anothe", "mor"); which fragments it meets depends on the compiler (g++ 14
# merges none of these), so an override would be a mismatched override there. Every message is
# spelt right in the sources; the tag is left out of the check instead.
lintian --fail-on error,warning --pedantic --display-info --tag-display-limit 0 \
    --suppress-tags spelling-error-in-binary "$changes"
# Every file the .changes names.
sed -n '/^Files:/,/^[^ ]/s/^ [0-9a-f]* [0-9]* [^ ]* [^ ]* //p' "$changes" \
    | while read -r name; do
        cp "$work/$name" "$dist/"
        chmod 644 "$dist/$name"
        echo "Wrote dist/$name"
    done
cp "$changes" "$dist/" && chmod 644 "$dist/${changes##*/}"

# The portable archive: the portable-layout build with the compiler and linker flags of
# Debian's own packages (hardening, no build paths in the executables), given as cache
# variables so that they hold in a build folder made before too.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
glyphix_configure package-portable \
    "-DCMAKE_CXX_FLAGS=$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    "-DCMAKE_EXE_LINKER_FLAGS=$(dpkg-buildflags --get LDFLAGS)"
cmake --build --preset package-portable --parallel "$(glyphix_jobs)"
name="glyphix-$version-linux-$(uname -m)"
cmake --install build-package-portable --prefix "$work/portable/$name"
normalize_modes "$work/portable"
tar --sort=name --owner=0 --group=0 --numeric-owner --mtime="@$SOURCE_DATE_EPOCH" \
    --format=gnu -C "$work/portable" -cf - "$name" | gzip -9n >"$dist/$name.tar.gz"
chmod 644 "$dist/$name.tar.gz"
echo "Wrote dist/$name.tar.gz"
