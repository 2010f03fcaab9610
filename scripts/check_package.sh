#!/usr/bin/env bash
# The package check: builds the Debian package and the portable archive (scripts/package.sh),
# checks their metadata with lintian, desktop-file-validate and appstreamcli, and then uses both
# as a user would. The package is unpacked with dpkg-deb -x into a temporary root, and as an
# unprivileged user (uid 65534) with a fresh HOME its glyphix-cli lists the samples, compiles a
# key of the user's own into the user's key folder and encodes with it, and its window starts
# offscreen with the samples listed and no message box; nothing may be written into the
# unpacked tree. The portable archive is unpacked into a folder that user owns, which is then
# its key folder.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

bash "$GLYPHIX_ROOT/scripts/package.sh"

version="$(sed -n 's/^set(CPACK_PACKAGE_VERSION "\(.*\)")$/\1/p' \
    "$GLYPHIX_ROOT/build-package-system/CPackConfig.cmake")"
deb="$GLYPHIX_ROOT/dist/glyphix_${version}_$(dpkg --print-architecture).deb"
archive="$GLYPHIX_ROOT/dist/glyphix-${version}-linux-$(uname -m).tar.gz"

work="$(mktemp -d)"
trap 'glyphix_as_root rm -rf "$work"' EXIT
# The user below must be able to reach everything in here.
chmod 755 "$work"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
pass() { echo "ok: $*"; }

# expect DESCRIPTION EXPECTED ACTUAL
expect() {
    if [ "$2" == "$3" ]; then
        pass "$1"
    else
        fail "$1"
        echo "  expected: $(printf '%q' "$2")" >&2
        echo "  actual:   $(printf '%q' "$3")" >&2
    fi
}

user_id=65534
# as_user HOME COMMAND...: runs COMMAND as the unprivileged user with HOME and nothing else of
# this environment but what a desktop session would give it.
as_user() {
    local home="$1"
    shift
    glyphix_as_root setpriv --reuid="$user_id" --regid="$user_id" --clear-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 "$@"
}
# A fresh HOME for the user.
new_home() {
    local home
    home="$(mktemp -d "$work/home.XXXXXX")"
    glyphix_as_root chown "$user_id:$user_id" "$home"
    printf '%s' "$home"
}
# snapshot DIR: every path with its type, size, mode, owner and modification time.
snapshot() { find "$1" -printf '%p %y %s %m %u %T@\n' | LC_ALL=C sort; }

# The user's own key, written as a Windows editor saves it, and what it makes of a phrase.
own_key_name="Mine"
own_key=$'[keyname=Mine]\r\n[version=1]\r\nhello,olleh\r\nworld,dlrow\r\n'
own_plain="hello world"
own_coded="olleh dlrow"
samples_listed=$'Caesar Shift v3\tCaesar.dek\nLeet\tLeet.dek'
samples_in_window=$'Caesar Shift v3\nLeet'

# check_cli HOME PROGRAM KEY_FOLDER: the samples are listed, the user's key, written in HOME,
# compiles into the key folder, and it encodes. Runs from HOME, so that the key folder can't be
# the working directory by chance.
check_cli() {
    local home="$1" program="$2" folder="$3" where="$4"
    expect "$where: glyphix-cli lists the samples" "$samples_listed" \
        "$(cd "$home" && as_user "$home" "$program" list 2>&1)"
    as_user "$home" sh -c 'printf "%s" "$1" > "$2"' sh "$own_key" "$home/$own_key_name.eky" \
        || fail "$where: the user can't write a key into HOME"
    expect "$where: glyphix-cli compiles the user's key" "Key Created: $own_key_name.dek" \
        "$(cd "$home" && as_user "$home" "$program" compile "$own_key_name.eky" 2>&1)"
    if [ -f "$folder/$own_key_name.dek" ]; then
        pass "$where: the compiled key is in the key folder"
    else
        fail "$where: $folder/$own_key_name.dek is missing"
    fi
    expect "$where: glyphix-cli encodes with the user's key" "$own_coded" \
        "$(cd "$home" && as_user "$home" "$program" encode --key "$own_key_name" "$own_plain" 2>&1)"
}

# check_window HOME PROGRAM: the window starts offscreen with the samples listed and no message
# box.
check_window() {
    local home="$1" program="$2" where="$3" listed status=0
    listed="$(cd "$home" && as_user "$home" QT_QPA_PLATFORM=offscreen GLYPHIX_START_CHECK=1 \
        timeout 60 "$program" 2>"$work/window.err")" || status=$?
    expect "$where: the window starts with the samples listed" "$samples_in_window" "$listed"
    expect "$where: the window starts without a message box (status)" 0 "$status"
    # Qt's own notes on standard error (no XDG_RUNTIME_DIR, the offscreen platform) are no fault.
    expect "$where: the window starts without a message box (messages)" "" \
        "$(grep 'message box' "$work/window.err")"
}

echo "=== The Debian package: $deb"
if lintian --fail-on error,warning --display-info --pedantic --tag-display-limit 0 "$deb"; then
    pass "lintian reports no error and no warning"
else
    fail "lintian"
fi

root="$work/root"
dpkg-deb -x "$deb" "$root"
app_id="$(basename "$(ls "$root"/usr/share/applications/*.desktop)" .desktop)"
if desktop-file-validate "$root/usr/share/applications/$app_id.desktop"; then
    pass "desktop-file-validate $app_id.desktop"
else
    fail "desktop-file-validate $app_id.desktop"
fi
if appstreamcli validate --no-net "$root/usr/share/metainfo/$app_id.metainfo.xml"; then
    pass "appstreamcli validate --no-net $app_id.metainfo.xml"
else
    fail "appstreamcli validate $app_id.metainfo.xml"
fi
# The screenshots go into the metainfo only where a build names the address they are published
# at; that form must validate too.
screenshots="$work/screenshots"
if cmake -S "$GLYPHIX_ROOT" -B "$screenshots" -G Ninja -DGLYPHIX_LAYOUT=system -DBUILD_TESTING=OFF \
    -DGLYPHIX_SCREENSHOT_URL=https://screenshots.glyphix.invalid/docs >/dev/null \
    && grep -q '<screenshot type="default">' "$screenshots/share/$app_id.metainfo.xml" \
    && appstreamcli validate --no-net "$screenshots/share/$app_id.metainfo.xml"; then
    pass "appstreamcli validate --no-net, the metainfo with the screenshots of docs/"
else
    fail "the metainfo with the screenshots of docs/"
fi
expect "the desktop entry names the icon after the application id" "Icon=$app_id" \
    "$(grep '^Icon=' "$root/usr/share/applications/$app_id.desktop")"
expect "the metainfo launches the desktop entry" \
    "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" \
    "$(grep -o '<launchable[^>]*>[^<]*</launchable>' "$root/usr/share/metainfo/$app_id.metainfo.xml")"
for size in 16 24 32 48 64 128 256; do
    icon="$root/usr/share/icons/hicolor/${size}x$size/apps/$app_id.png"
    expect "icon ${size}x$size" "PNG image data, $size x $size" \
        "$(file -b "$icon" 2>&1 | cut -d, -f1-2)"
done
if [ -s "$root/usr/share/icons/hicolor/scalable/apps/$app_id.svg" ]; then
    pass "scalable icon"
else
    fail "the scalable icon is missing"
fi
for program in glyphix glyphix-cli; do
    expect "$program is stripped" "stripped" \
        "$(file -b "$root/usr/bin/$program" | grep -o '[a-z ]*stripped$' | tr -d ' ')"
    if grep -qF "$GLYPHIX_ROOT" "$root/usr/bin/$program"; then
        fail "$program holds the path of the build tree"
    else
        pass "$program holds no path of the build tree"
    fi
done

before="$(snapshot "$root")"
home="$(new_home)"
folder="$home/.local/share/glyphix/keys"
check_cli "$home" "$root/usr/bin/glyphix-cli" "$folder" "package"
expect "package: the key folder is the user's alone" "700" "$(stat -c %a "$folder" 2>&1)"
for sample in "$root"/usr/share/glyphix/*; do
    if cmp -s "$sample" "$folder/${sample##*/}"; then
        pass "package: the key folder holds the sample ${sample##*/}"
    else
        fail "package: the key folder lacks the sample ${sample##*/}"
    fi
done
check_window "$(new_home)" "$root/usr/bin/glyphix" "package"
expect "nothing is written into the unpacked tree" "$before" "$(snapshot "$root")"

# The start check must be able to fail: with a HOME the user can't write, the key folder can't
# be made and the window has to say so.
locked_home="$work/locked-home"
mkdir -m 755 "$locked_home"
status=0
as_user "$locked_home" QT_QPA_PLATFORM=offscreen GLYPHIX_START_CHECK=1 timeout 60 \
    "$root/usr/bin/glyphix" >/dev/null 2>"$work/window.err" || status=$?
if [ "$status" -eq 1 ] && grep -q "message box" "$work/window.err"; then
    pass "the window reports a key folder it can't make: $(grep -m 1 "message box" "$work/window.err")"
else
    fail "the window started with an unwritable HOME without a message box (status $status)"
fi

echo "=== The portable archive: $archive"
portable="$work/portable"
mkdir "$portable"
tar -xzf "$archive" -C "$portable"
folders=("$portable"/*)
expect "the archive holds one folder" "1" "${#folders[@]}"
folder="${folders[0]}"
expect "the folder holds the programs, the sample keys, README and LICENSE" \
    "Caesar.dek Caesar.eky LICENSE Leet.dek Leet.eky README.md glyphix glyphix-cli" \
    "$(cd "$folder" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')"
glyphix_as_root chown -R "$user_id:$user_id" "$portable"
# The window first, while the folder holds only the samples.
check_window "$(new_home)" "$folder/glyphix" "portable"
home="$(new_home)"
check_cli "$home" "$folder/glyphix-cli" "$folder" "portable"
if [ -e "$home/.local" ]; then
    fail "portable: the programs wrote into HOME"
else
    pass "portable: nothing is written into HOME"
fi

if [ "$failures" -ne 0 ]; then
    echo "The package check found $failures problems." >&2
    exit 1
fi
echo "The package check passed."
