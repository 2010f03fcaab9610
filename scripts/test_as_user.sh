#!/usr/bin/env bash
# The test suite as a normal user on a fresh clone of the last commit, as a developer without
# root runs it: the fixtures that need a folder its owner can't write, or another user, must
# make that condition without root. Run as root (as CI is), the clone belongs to the
# unprivileged user nobody (65534), who builds and tests it with a HOME of its own; run as a
# normal user, that user does.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

# Installed here, as root if need be, so that the user needs no sudo.
glyphix_install_packages
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
git clone -q --no-hardlinks "$GLYPHIX_ROOT" "$work/clone"
mkdir "$work/home"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
    chown -R 65534:65534 "$work/clone" "$work/home"
    as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
"${as_user[@]}" env -i HOME="$work/home" PATH="$PATH" LANG=C.UTF-8 \
    GLYPHIX_JOBS="$(glyphix_jobs)" TMPDIR="${TMPDIR:-/tmp}" \
    bash "$work/clone/scripts/test.sh"
