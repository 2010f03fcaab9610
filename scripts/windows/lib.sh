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
