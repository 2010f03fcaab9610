# Shared set-up for the scripts in scripts/: installs the Debian packages that the build and the
# tests need, then configures and builds with the presets of CMakePresets.json. Sourced, not run.

GLYPHIX_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

# glyphix_build_depends: the packages of debian/control's Build-Depends, one a line, the first
# of each set of alternatives, without versions, architectures or build profiles. They are
# what the build and the tests need, so the scripts install from this one list.
glyphix_build_depends() {
    awk '/^Build-Depends:/ { field = 1; sub(/^Build-Depends:/, ""); }
         field && /^[^ ]/ && !/^Build-Depends:/ { field = 0 }
         field { print }' "$GLYPHIX_ROOT/debian/control" \
        | tr ',' '\n' | sed -e 's/|.*//' -e 's/[[(<].*//' -e 's/[[:space:]]//g' \
        | sed -e '/^$/d' -e 's/^debhelper-compat$/debhelper/'
}

# Everything a clean Debian machine lacks for building and testing: the Build-Depends, the
# compiler that Debian's packages take for granted (build-essential), and what the benchmarks
# need, which the Debian package doesn't build.
mapfile -t GLYPHIX_PACKAGES < <(glyphix_build_depends)
GLYPHIX_PACKAGES+=(build-essential libbenchmark-dev time)

# scripts/package.sh and scripts/check_package.sh need these as well: dpkg-buildpackage and
# file, and the checkers of the packages and their desktop files.
GLYPHIX_PACKAGE_PACKAGES=(dpkg-dev file lintian desktop-file-utils appstream)

# scripts/check_package.sh starts the installed window under these: weston's headless Wayland
# compositor, and Xvfb with the X11 tools that read a window's WM_CLASS; and gdb, which reads
# the -dbgsym package's debug information; and GIO with shared-mime-info, which tell a key
# file's type.
GLYPHIX_PACKAGE_CHECK_PACKAGES=(weston xvfb xauth x11-utils gdb libglib2.0-bin shared-mime-info)

# Only scripts/fuzz.sh needs these: clang with libFuzzer and the sanitizer runtimes.
GLYPHIX_FUZZ_PACKAGES=(clang libclang-rt-14-dev llvm)

# Only scripts/check.sh needs these: Debian 12's clang-format and clang-tidy, both of LLVM 14.
GLYPHIX_CHECK_PACKAGES=(clang-format-14 clang-tidy-14 clang-tools-14 python3)

# glyphix_copy_sources DIR: copies the sources as they stand, committed or not, but nothing of
# the builds, into DIR: git's own list in a clone, else every file but the build folders.
glyphix_copy_sources() {
    (
        cd "$GLYPHIX_ROOT"
        if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            git ls-files -z --cached --others --exclude-standard
        else
            find . \( -path './build*' -o -path ./dist -o -path ./.cache -o -path './obj-*' \
                -o -path ./fuzz/findings \) -prune -o ! -type d -printf '%P\0'
        fi | tar --null --files-from=- --ignore-failed-read -cf -
    ) | tar -xf - -C "$1"
}

glyphix_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

glyphix_missing_packages() {
    local pkg missing=()
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" \
            || missing+=("$pkg")
    done
    if [ "${#missing[@]}" -gt 0 ]; then printf '%s\n' "${missing[@]}"; fi
}

# glyphix_install_packages [extra packages...]: installs whatever of the list is missing.
glyphix_install_packages() {
    local missing
    mapfile -t missing < <(glyphix_missing_packages "${GLYPHIX_PACKAGES[@]}" "$@")
    if [ "${#missing[@]}" -eq 0 ]; then return 0; fi
    echo "Installing: ${missing[*]}"
    glyphix_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    glyphix_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
}

# glyphix_jobs: how many compilers, clang-tidies or tests to run at once: one a core, but no more
# than the free memory holds at about 700 MB each (a sanitized test file's compiler takes up to
# 450 MB, clang-tidy as much), so that a machine shared with other builds never swaps.
# GLYPHIX_JOBS sets it by hand.
glyphix_jobs() {
    if [ -n "${GLYPHIX_JOBS:-}" ]; then
        echo "$GLYPHIX_JOBS"
        return
    fi
    local cores memory_kb by_memory
    cores="$(nproc)"
    memory_kb="$(awk '/^MemAvailable:/ {print $2}' /proc/meminfo 2>/dev/null)"
    by_memory=$(( ${memory_kb:-0} / 716800 ))
    if [ -z "$memory_kb" ] || [ "$by_memory" -ge "$cores" ]; then
        echo "$cores"
    elif [ "$by_memory" -lt 1 ]; then
        echo 1
    else
        echo "$by_memory"
    fi
}

# glyphix_build_dir PRESET: the build folder that the preset names, relative to the sources
# (CMakePresets.json: build/ for dev, build-PRESET for the others).
glyphix_build_dir() {
    if [ "$1" = dev ]; then echo build; else echo "build-$1"; fi
}

# glyphix_configure PRESET [CMAKE ARGUMENTS...]: configures with one of CMakePresets.json's
# presets. A build folder that another generator made (a plain `cmake -S . -B build` makes
# Makefiles) keeps its generator, which CMake can't change in place.
glyphix_configure() {
    local preset="$1" cache generator
    shift
    cache="$GLYPHIX_ROOT/$(glyphix_build_dir "$preset")/CMakeCache.txt"
    if [ -f "$cache" ]; then
        generator="$(sed -n 's/^CMAKE_GENERATOR:INTERNAL=//p' "$cache")"
        if [ -n "$generator" ]; then set -- -G "$generator" "$@"; fi
    fi
    (cd "$GLYPHIX_ROOT" && cmake --preset "$preset" "$@")
}

# glyphix_build PRESET [TARGETS...]: configures with the preset and builds the targets, or
# everything.
glyphix_build() {
    local preset="$1"
    shift
    glyphix_configure "$preset"
    local targets=()
    if [ "$#" -gt 0 ]; then targets=(--target "$@"); fi
    (cd "$GLYPHIX_ROOT" && cmake --build --preset "$preset" --parallel "$(glyphix_jobs)" "${targets[@]}")
}
