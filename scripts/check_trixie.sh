#!/usr/bin/env bash
# The build, the test suite and the package check on Debian 13 (trixie: Qt 6.8, GCC 14), in a
# chroot that debootstrap makes from the Debian mirror apt already uses. The chroot is kept in
# GLYPHIX_TRIXIE_ROOT (default /var/tmp/glyphix-trixie) and reused by the next run; the sources
# are copied in afresh each time, as they stand, committed or not. Needs root (debootstrap,
# chroot, mounts) and about 3 GB; not part of CI, which would download and build a whole system
# each time. Everything the chroot prints goes to standard output.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi
if [ "$(id -u)" -ne 0 ]; then
    echo "$0 makes and enters a chroot: run it as root (sudo $0)" >&2
    exit 2
fi
root="${GLYPHIX_TRIXIE_ROOT:-/var/tmp/glyphix-trixie}"

# The mirror of this machine's own sources (deb822 or one-line), else Debian's.
mirror="$(grep -rhoE '^(URIs:|deb) +https?://[^ ]+' /etc/apt/sources.list /etc/apt/sources.list.d/ \
    2>/dev/null | grep -oE 'https?://[^ ]+/debian/?$' | head -n 1 || true)"
mirror="${GLYPHIX_DEBIAN_MIRROR:-${mirror:-http://deb.debian.org/debian}}"

glyphix_install_packages debootstrap
if [ ! -f "$root/etc/debian_version" ]; then
    echo "=== debootstrap trixie from $mirror into $root"
    rm -rf "$root"
    debootstrap --variant=minbase --include=ca-certificates,git trixie "$root" "$mirror"
fi
echo "=== Debian $(cat "$root/etc/debian_version") in $root"

mounted=()
cleanup() {
    local index
    for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do
        umount -l "${mounted[index]}" 2>/dev/null || true
    done
}
trap cleanup EXIT
mount_in() {
    mkdir -p "$root$2"
    mount "${@:3}" "$1" "$root$2"
    mounted+=("$root$2")
}
mount_in proc /proc -t proc
mount_in sysfs /sys -t sysfs
mount_in /dev /dev --bind
mount_in devpts /dev/pts -t devpts -o newinstance,ptmxmode=0666
mount_in tmpfs /dev/shm -t tmpfs
mount_in tmpfs /tmp -t tmpfs
cp /etc/resolv.conf "$root/etc/resolv.conf"

# A clone of the last commit, with the sources as they stand on top (committed or not), so that
# the scripts find their git history there.
source_dir=/usr/src/glyphix
rm -rf "${root:?}$source_dir"
git clone -q --no-hardlinks "$GLYPHIX_ROOT" "$root$source_dir"
glyphix_copy_sources "$root$source_dir"

in_chroot() {
    chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        GLYPHIX_JOBS="$(glyphix_jobs)" \
        bash -c "cd $source_dir && $1"
}
in_chroot 'echo "=== $(. /etc/os-release && echo "$PRETTY_NAME")"'
in_chroot 'apt-get update -qq'
status=0
echo "=== scripts/test.sh (configure, build, every test)"
in_chroot 'bash scripts/test.sh' || status=1
echo "=== scripts/check_package.sh"
# The packages it installs first, and the font caches brought up to date, as a system that
# installed them long ago has them: else fontconfig writes a cache into each test user's HOME.
in_chroot 'source scripts/lib/setup.sh && glyphix_install_packages "${GLYPHIX_PACKAGE_PACKAGES[@]}" \
    "${GLYPHIX_PACKAGE_CHECK_PACKAGES[@]}" && fc-cache -s' || status=1
in_chroot 'bash scripts/check_package.sh' || status=1
if [ "$status" -ne 0 ]; then
    echo "Debian 13 check FAILED" >&2
    exit 1
fi
echo "Debian 13 check passed"
