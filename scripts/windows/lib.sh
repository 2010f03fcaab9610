# Shared by the scripts in scripts/windows/: where the Qt for Windows lives, what the Windows
# build needs installed, and apt's source lines. Sourced after scripts/lib/setup.sh.

# The cross compiler, Wine to run what it builds, the host Qt whose tools the cross-built Qt
# uses, the source package tools, NSIS for the installer, ImageMagick for the icon, zip for
# the archive, and Xvfb with a window manager and xdotool for the window's checks.
GLYPHIX_WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 nsis dpkg-dev
    qt6-base-dev qt6-base-dev-tools cmake ninja-build imagemagick zip unzip xvfb xauth openbox
    xdotool x11-utils x11-apps)

glyphix_windows_qt_prefix() {
    echo "${GLYPHIX_CACHE:-$HOME/.cache/glyphix}/qt6-mingw"
}

# The Debian version of the installed host Qt: the Windows build is made from the same source.
glyphix_qt_debian_version() {
    dpkg-query -W -f='${Version}' qt6-base-dev 2>/dev/null || echo none
}

# glyphix_windows_enable_deb_src: apt-get source needs deb-src lines; a clean machine has only
# the binary ones. Adds a deb-src twin of each deb822 .sources stanza (and of sources.list's
# lines) unless one is there, then reads the indexes.
glyphix_windows_enable_deb_src() {
    if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
        return 0
    fi
    local added=/etc/apt/sources.list.d/glyphix-deb-src
    if compgen -G '/etc/apt/sources.list.d/*.sources' >/dev/null; then
        cat /etc/apt/sources.list.d/*.sources | sed -e 's/^Types:.*/Types: deb-src/' \
            | glyphix_as_root tee "$added.sources" >/dev/null
    fi
    if [ -f /etc/apt/sources.list ] && grep -qE '^deb ' /etc/apt/sources.list; then
        sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | glyphix_as_root tee "$added.list" >/dev/null
    fi
    glyphix_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
}

# glyphix_windows_use_qt: builds Qt for Windows unless the cache has it, and names its prefix
# for the presets (GLYPHIX_WINDOWS_QT).
glyphix_windows_use_qt() {
    GLYPHIX_WINDOWS_QT="$(bash "$GLYPHIX_ROOT/scripts/windows/build_qt.sh" | tail -n 1)"
    export GLYPHIX_WINDOWS_QT
}

# glyphix_windows_wine_prefix DIR: a fresh Wine prefix of its own in DIR for everything run
# after, quiet, without the offers to install Mono and Gecko, which nothing here needs. Its
# server and Wine's own services are started here, once, for the caller's whole run (which
# ends them with wineserver -k), with nothing of ours on their standard streams: the services
# that the first program of a server starts inherit its streams, and a reader of a program's
# output through a pipe (ctest, gtest's discovery, $(...)) would wait for them to end. Programs
# find only the DLLs beside them and Windows' own, as on a user's machine.
glyphix_windows_wine_prefix() {
    export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
    export WINEARCH=win64
    unset WINEPATH
    mkdir -p "$WINEPREFIX"
    wineboot --init </dev/null >/dev/null 2>&1
    wineserver -w
    wineserver --persistent=900 </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
}

# glyphix_windows_build_tree_path: the programs of the build trees (the sample keys' compiler,
# the tests), which have no DLLs beside them, find Qt's and mingw-w64's through WINEPATH,
# Wine's addition to PATH. Needs GLYPHIX_WINDOWS_QT.
glyphix_windows_build_tree_path() {
    local folder path=""
    while IFS= read -r folder; do path+="${path:+;}Z:${folder//\//\\}"; done \
        < <(glyphix_windows_dll_folders)
    export WINEPATH="$path"
}

# glyphix_windows_version: the project's version, as CMakeLists.txt states it.
glyphix_windows_version() {
    sed -n 's/^project([^ ]* VERSION \([0-9.]*\).*/\1/p' "$GLYPHIX_ROOT/CMakeLists.txt"
}

# The folders of the DLLs that a program of ours may import: Qt's, and mingw-w64's runtime
# (libstdc++, libgcc and winpthreads).
glyphix_windows_dll_folders() {
    echo "$GLYPHIX_WINDOWS_QT/bin"
    dirname "$(x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++-6.dll)"
    echo /usr/x86_64-w64-mingw32/lib
}

# glyphix_windows_deploy DIR: puts beside the programs in DIR what they need to run on a
# Windows that has nothing else: Qt's platform plugin and native style, and every DLL that the
# programs, the plugins and those DLLs import, found in glyphix_windows_dll_folders (the rest
# is Windows' own).
glyphix_windows_deploy() {
    local dir="$1" plugin
    for plugin in platforms/qwindows.dll styles/qwindowsvistastyle.dll; do
        mkdir -p "$dir/$(dirname "$plugin")"
        x86_64-w64-mingw32-strip --strip-unneeded -o "$dir/$plugin" \
            "$GLYPHIX_WINDOWS_QT/plugins/$plugin"
    done
    local folders=() added=1 file name folder
    mapfile -t folders < <(glyphix_windows_dll_folders)
    while [ "$added" -eq 1 ]; do
        added=0
        while IFS= read -r name; do
            [ -e "$dir/$name" ] && continue
            for folder in "${folders[@]}"; do
                if [ -f "$folder/$name" ]; then
                    # Debian's libstdc++ DLL carries its debug information: 24 MB, 2 stripped.
                    x86_64-w64-mingw32-strip --strip-unneeded -o "$dir/$name" "$folder/$name"
                    added=1
                    break
                fi
            done
        done < <(find "$dir" -iname '*.exe' -o -iname '*.dll' | while IFS= read -r file; do
                x86_64-w64-mingw32-objdump -p "$file" | sed -n 's/^[[:space:]]*DLL Name: //p'
            done | sort -u)
    done
}
