#!/usr/bin/env bash
# The package check: builds the Debian packages (dpkg-buildpackage, with the -dbgsym packages
# and the source package) and the portable archive with scripts/package.sh, which has lintian
# check the source and binary packages; checks their metadata with desktop-file-validate and
# appstreamcli, checks what apt would install for each, and then uses them as a user would.
# The packages are unpacked with dpkg-deb -x into a temporary root, and as an unprivileged user
# (uid 65534) with a fresh HOME its glyphix-cli lists the samples, compiles a key of the user's
# own into the user's key folder and encodes with it, and its window starts offscreen with the
# samples listed and no message box; nothing may be written into the unpacked tree. gdb, with
# the -dbgsym package's debug information, gives a backtrace of glyphix-cli with function
# names, files and lines. Then both packages are installed with apt, and the installed window
# starts under a headless Wayland compositor (weston) with the application id of its desktop
# file, keeping its settings in ~/.config/glyphix/glyphix.conf; purged, they leave nothing
# behind. The portable archive is unpacked into a folder that user owns, which is then its key
# folder, and it writes nothing into HOME. Last, a second package build of the same sources in
# another folder, by the unprivileged user under umask 077, must give byte-identical files.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

glyphix_install_packages "${GLYPHIX_PACKAGE_PACKAGES[@]}" "${GLYPHIX_PACKAGE_CHECK_PACKAGES[@]}"
# One time for both builds of the packages, so that the second may be compared with the first.
SOURCE_DATE_EPOCH="${SOURCE_DATE_EPOCH:-$(git -C "$GLYPHIX_ROOT" log -1 --format=%ct 2>/dev/null \
    || dpkg-parsechangelog -l "$GLYPHIX_ROOT/debian/changelog" -S Timestamp)}"
export SOURCE_DATE_EPOCH
rm -rf "$GLYPHIX_ROOT/dist"
bash "$GLYPHIX_ROOT/scripts/package.sh"

version="$(dpkg-parsechangelog -l "$GLYPHIX_ROOT/debian/changelog" -S Version)"
arch="$(dpkg --print-architecture)"
cli_deb="$GLYPHIX_ROOT/dist/glyphix-cli_${version}_$arch.deb"
window_deb="$GLYPHIX_ROOT/dist/glyphix_${version}_$arch.deb"
cli_dbgsym="$GLYPHIX_ROOT/dist/glyphix-cli-dbgsym_${version}_$arch.deb"
window_dbgsym="$GLYPHIX_ROOT/dist/glyphix-dbgsym_${version}_$arch.deb"
# Some debhelper versions name the -dbgsym packages .ddeb.
[ -f "$cli_dbgsym" ] || cli_dbgsym="${cli_dbgsym%.deb}.ddeb"
[ -f "$window_dbgsym" ] || window_dbgsym="${window_dbgsym%.deb}.ddeb"
archive="$GLYPHIX_ROOT/dist/glyphix-${version}-linux-$(uname -m).tar.gz"

work="$(mktemp -d)"
# The packages this check installs, removed again at the end.
installed_here=()
cleanup() {
    if [ -n "${compositor:-}" ]; then glyphix_as_root kill "$compositor" 2>/dev/null || true; fi
    if [ "${#installed_here[@]}" -gt 0 ]; then
        glyphix_as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq \
            "${installed_here[@]}" >/dev/null || true
    fi
    glyphix_as_root rm -rf "$work"
}
trap cleanup EXIT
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
# this environment but what a desktop session would give it, a runtime folder of its own too.
as_user() {
    local home="$1"
    shift
    glyphix_as_root setpriv --reuid="$user_id" --regid="$user_id" --clear-groups \
        env -i HOME="$home" PATH=/usr/bin:/bin LANG=C.UTF-8 XDG_RUNTIME_DIR="$runtime" "$@"
}
runtime="$work/runtime"
mkdir -m 700 "$runtime"
glyphix_as_root chown "$user_id:$user_id" "$runtime"
# A fresh HOME for the user.
new_home() {
    local home
    home="$(mktemp -d "$work/home.XXXXXX")"
    glyphix_as_root chown "$user_id:$user_id" "$home"
    printf '%s' "$home"
}
# snapshot DIR: every path with its type, size, mode, owner and modification time.
# fontconfig keeps its own cache under ~/.cache/fontconfig when the system's is older than the
# fonts (Debian 13 after the check installs the recommended fonts): that is the font library's
# file, not ours, so it is left out (and with it the home folder's own time, which it changes).
snapshot() {
    {
        find "$1" -mindepth 1 -path "$1/.cache" -prune -o -printf '%p %y %s %m %u %T@\n'
        find "$1/.cache" -mindepth 1 -path "$1/.cache/fontconfig" -prune -o \
            -printf '%p %y %s %m %u %T@\n' 2>/dev/null || true
    } | LC_ALL=C sort
}

# The user's own key, written as a Windows editor saves it, and what it makes of a phrase.
own_key_name="Mine"
own_key=$'[keyname=Mine]\r\n[version=1]\r\nhello,olleh\r\nworld,dlrow\r\n'
own_plain="hello world"
own_coded="olleh dlrow"
samples_listed=$'Caesar Shift v3\tCaesar.dek\nElder Futhark v1\tFuthark.dek\nLeet\tLeet.dek'
samples_in_window=$'Caesar Shift v3\nElder Futhark v1\nLeet'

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

echo "=== The Debian packages: ${cli_deb##*/}, ${window_deb##*/}"
# scripts/package.sh ran lintian on the source and binary packages and stops at any warning;
# the packages are here, so it passed.
for file in "$cli_deb" "$window_deb" "$cli_dbgsym" "$window_dbgsym" \
    "$GLYPHIX_ROOT/dist/glyphix_$version.dsc" "$GLYPHIX_ROOT/dist/glyphix_$version.tar.xz"; do
    if [ -s "$file" ]; then pass "dpkg-buildpackage made ${file##*/}"; else fail "${file##*/} is missing"; fi
done

# would_install DEB...: the packages apt would install with the DEBs on a system that has none
# at all, recommendations included as apt installs them, one name a line.
would_install() {
    apt-get install --simulate -o Dir::State::status=/dev/null "$@" 2>/dev/null \
        | sed -n 's/^Inst \([^ ]*\) .*/\1/p' | LC_ALL=C sort
}
cli_needs="$(would_install "$cli_deb")"
window_needs="$(would_install "$cli_deb" "$window_deb")"
if grep -q '^glyphix-cli$' <<<"$cli_needs" && ! grep -qi 'qt' <<<"$cli_needs"; then
    pass "apt-get install ./${cli_deb##*/} pulls in no Qt package: $(tr '\n' ' ' <<<"$cli_needs")"
else
    fail "glyphix-cli alone would install: $(tr '\n' ' ' <<<"$cli_needs")"
fi
# The same listing shows Qt where it is needed, so the check above can tell; and the font for
# the rune sample key, which apt takes as the first of its alternatives on a system without either,
# and the colour emoji font.
for needed in glyphix-cli libqt6widgets6 qt6-qpa-plugins qt6-wayland fonts-noto-core \
    fonts-noto-color-emoji; do
    if grep -qx "$needed" <<<"$window_needs"; then
        pass "apt-get install ./${window_deb##*/} brings $needed"
    else
        fail "apt-get install ./${window_deb##*/} doesn't bring $needed"
    fi
done
echo "  glyphix-cli alone: $(wc -l <<<"$cli_needs") packages; glyphix: $(wc -l <<<"$window_needs")"

root="$work/root"
dpkg-deb -x "$cli_deb" "$root"
dpkg-deb -x "$window_deb" "$root"
# Each file in the package docs/packaging.md puts it in.
expect "glyphix-cli holds no file of the window" "" \
    "$(dpkg-deb -c "$cli_deb" \
        | grep -E 'bin/glyphix$|applications/|icons/|Glyphix\.metainfo|man1/glyphix\.1|completions/glyphix$')"
expect "glyphix holds no file of glyphix-cli" "" \
    "$(dpkg-deb -c "$window_deb" | grep -E 'glyphix-cli|share/glyphix/')"
app_id="$(basename "$(ls "$root"/usr/share/applications/*.desktop)" .desktop)"
if desktop-file-validate "$root/usr/share/applications/$app_id.desktop"; then
    pass "desktop-file-validate $app_id.desktop"
else
    fail "desktop-file-validate $app_id.desktop"
fi
for metainfo in "$root"/usr/share/metainfo/*.metainfo.xml; do
    if appstreamcli validate --no-net "$metainfo"; then
        pass "appstreamcli validate --no-net ${metainfo##*/}"
    else
        fail "appstreamcli validate ${metainfo##*/}"
    fi
done
# Each package's metainfo provides its own program only.
expect "the window's metainfo provides glyphix" "<binary>glyphix</binary>" \
    "$(grep -o '<binary>[^<]*</binary>' "$root/usr/share/metainfo/$app_id.metainfo.xml")"
expect "glyphix-cli's metainfo provides glyphix-cli" "<binary>glyphix-cli</binary>" \
    "$(dpkg-deb --fsys-tarfile "$cli_deb" | tar -xOf - --wildcards '*.metainfo.xml' \
        | grep -o '<binary>[^<]*</binary>')"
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
# The key files' types by their content alone, as a file manager tells a key whose name lost its
# extension: shared-mime-info's database of the package's MIME file, read by GIO.
mime="$work/mime"
mkdir -p "$mime/mime/packages"
cp "$root"/usr/share/mime/packages/*.xml "$mime/mime/packages/"
update-mime-database "$mime/mime"
cp "$root/usr/share/glyphix/Leet.eky" "$mime/source-key"
printf '\357\273\277[keyname=Mine]\r\nhello,olleh\r\n' >"$mime/source-key-with-bom"
cp "$root/usr/share/glyphix/Leet.dek" "$mime/compiled-key"
for file in source-key source-key-with-bom compiled-key; do
    expected=text/x-glyphix-source-key
    [ "$file" = compiled-key ] && expected=application/x-glyphix-compiled-key
    expect "the type of a $file without its extension" "$expected" \
        "$(XDG_DATA_DIRS="$mime" XDG_DATA_HOME="$mime/none" gio info -a standard::content-type \
            "$mime/$file" | sed -n 's/^ *standard::content-type: //p')"
done
expect "the desktop entry's New Key action" "glyphix --new-key" \
    "$(sed -n '/^\[Desktop Action NewKey\]/,/^\[/s/^Exec=//p' \
        "$root/usr/share/applications/$app_id.desktop")"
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
# The samples are the files there; the gallery beside them is read where it stands, never seeded.
for sample in "$root"/usr/share/glyphix/*; do
    [ -f "$sample" ] || continue
    if cmp -s "$sample" "$folder/${sample##*/}"; then
        pass "package: the key folder holds the sample ${sample##*/}"
    else
        fail "package: the key folder lacks the sample ${sample##*/}"
    fi
done
check_window "$(new_home)" "$root/usr/bin/glyphix" "package"
expect "nothing is written into the unpacked tree" "$before" "$(snapshot "$root")"

# A crash report made useful: gdb reads the -dbgsym package's debug information (found by the
# program's build id) and names each frame's function, file and line; without it, there are no
# files or lines to name.
debug="$work/debug"
dpkg-deb -x "$cli_dbgsym" "$debug"
dpkg-deb -x "$window_dbgsym" "$debug"
# backtrace DEBUG_DIR: glyphix-cli's stack where it writes its result.
backtrace() {
    (cd "$work" && HOME="$(new_home)" gdb -batch -nx -iex "set debug-file-directory $1" \
        -ex 'catch syscall write' -ex run -ex bt \
        --args "$root/usr/bin/glyphix-cli" --dir "$root/usr/share/glyphix" encode -k Leet elite \
        2>&1)
}
with_symbols="$(backtrace "$debug/usr/lib/debug")"
echo "$with_symbols" | sed -n "/^#/p" | cut -c1-160 | sed "s/^/  /"
if grep -qE '^#[0-9]+ .* main \(.*\) at \./cli/main\.cpp:[0-9]+' <<<"$with_symbols"; then
    pass "gdb with glyphix-cli-dbgsym: a backtrace with functions, files and lines"
else
    fail "gdb with glyphix-cli-dbgsym gives no symbolised backtrace"
fi
expect "gdb without glyphix-cli-dbgsym: no files or lines" "" \
    "$(backtrace "$work/no-debug" | grep -E '^#[0-9]+ .* at \./')"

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

echo "=== The packages installed together with apt, recommendations included"
for package in glyphix-cli glyphix; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
        || installed_here+=("$package")
done
if glyphix_as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq \
    "$cli_deb" "$window_deb" >"$work/apt.log" 2>&1; then
    pass "apt-get installs ${cli_deb##*/} and ${window_deb##*/}"
else
    cat "$work/apt.log" >&2
    fail "apt-get can't install the packages"
fi
desktop_file="/usr/share/applications/$app_id.desktop"

# The settings an earlier version kept, which the first start takes over.
former_settings() {
    as_user "$1" sh -c 'mkdir -p "$HOME/.config/Glyphix!" &&
        printf "[Settings]\nLastKey=Leet\n" > "$HOME/.config/Glyphix!/Glyphix!.conf"'
}

# The window under a headless Wayland compositor, as the user, as a Wayland session starts it.
home="$(new_home)"
former_settings "$home"
as_user "$home" weston --backend=headless-backend.so --socket=glyphix-check --idle-time=0 \
    >"$work/weston.log" 2>&1 &
compositor=$!
for _ in $(seq 100); do
    [ -S "$runtime/glyphix-check" ] && break
    sleep 0.1
done
status=0
listed="$(cd "$home" && as_user "$home" WAYLAND_DISPLAY=glyphix-check QT_QPA_PLATFORM=wayland \
    WAYLAND_DEBUG=1 GLYPHIX_START_CHECK=1 timeout 60 /usr/bin/glyphix 2>"$work/wayland.err")" \
    || status=$?
expect "wayland: the window starts with the samples listed" "$samples_in_window" "$listed"
expect "wayland: the window starts without a message box (status)" 0 "$status"
# WAYLAND_DEBUG traces every request the window makes of the compositor.
expect "wayland: the window gives the compositor the desktop file's application id" \
    "set_app_id(\"$app_id\")" "$(grep -o 'set_app_id("[^"]*")' "$work/wayland.err" | sort -u)"
expect "wayland: the window's title" 'set_title("Glyphix!")' \
    "$(grep -o 'set_title("[^"]*")' "$work/wayland.err" | sort -u)"
expect "wayland: Qt has nothing to warn about" "" \
    "$(grep -v -E '^\[ *[0-9]+\.[0-9]+\]|^ *$' "$work/wayland.err")"
# Qt 6.4's Wayland client can hang while the program ends (about one start in eight before the
# program ended without that teardown): more starts, each of which must end by itself.
ended=0
for _ in $(seq 12); do
    as_user "$home" WAYLAND_DISPLAY=glyphix-check QT_QPA_PLATFORM=wayland GLYPHIX_START_CHECK=1 \
        timeout 20 /usr/bin/glyphix >/dev/null 2>&1 && ended=$((ended + 1))
done
expect "wayland: the window ends by itself every time" "12 of 12" "$ended of 12"
glyphix_as_root kill "$compositor" 2>/dev/null || true
compositor=""
# A user types the path of the settings at a bash prompt.
expect "the user's settings are in ~/.config/glyphix/glyphix.conf, the former key taken over" \
    "LastKey=Leet" "$(as_user "$home" bash -c 'grep LastKey ~/.config/glyphix/glyphix.conf' 2>&1)"
expect "the key used last is state, in ~/.local/state/glyphix/state.conf" \
    "LastKey=Leet" "$(as_user "$home" bash -c 'grep LastKey ~/.local/state/glyphix/state.conf' 2>&1)"

# X11: a dock matches the window to its desktop entry by the class of WM_CLASS.
home="$(new_home)"
wm_class="$(as_user "$home" xvfb-run -a sh -c '
    /usr/bin/glyphix >/dev/null 2>&1 &
    program=$!
    for _ in $(seq 100); do
        for id in $(xwininfo -root -tree | sed -n "s/^ *\(0x[0-9a-f]*\) \"Glyphix!\".*/\1/p"); do
            class="$(xprop -id "$id" WM_CLASS | sed -n "s/^WM_CLASS(STRING) = //p")"
            if [ -n "$class" ]; then
                echo "$class"
                kill "$program"
                exit 0
            fi
        done
        sleep 0.1
    done
    kill "$program"' 2>&1)"
expect "x11: StartupWMClass is the class of the window's WM_CLASS ($wm_class)" \
    "$(sed -n 's/^StartupWMClass=//p' "$desktop_file")" \
    "$(sed -n 's/^"[^"]*", "\([^"]*\)"$/\1/p' <<<"$wm_class")"

echo "=== The packages purged"
if [ "${#installed_here[@]}" -eq 2 ]; then
    installed_files="$(dpkg -L glyphix-cli glyphix | LC_ALL=C sort -u)"
    if glyphix_as_root env DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq glyphix glyphix-cli \
        >"$work/purge.log" 2>&1; then
        pass "apt-get purge glyphix glyphix-cli"
        installed_here=()
    else
        cat "$work/purge.log" >&2
        fail "apt-get can't purge the packages"
    fi
    expect "purged: dpkg keeps nothing of either package, not even their configuration" "" \
        "$(dpkg-query -W -f='${binary:Package} ${Status}\n' glyphix glyphix-cli 2>/dev/null \
            | grep -v ' not-installed$' || true)"
    expect "purged: no file or folder of theirs is left" "" \
        "$(while read -r path; do
            case "$path" in /usr/share/glyphix* | */glyphix*) [ -e "$path" ] && echo "$path" ;; esac
        done <<<"$installed_files")"
else
    echo "  glyphix or glyphix-cli was installed before this check: left installed"
fi

echo "=== The portable archive: $archive"
portable="$work/portable"
mkdir "$portable"
tar -xzf "$archive" -C "$portable"
folders=("$portable"/*)
expect "the archive holds one folder" "1" "${#folders[@]}"
folder="${folders[0]}"
expect "the folder holds the programs, the sample keys, the gallery, README and LICENSE" \
    "Caesar.dek Caesar.eky Futhark.dek Futhark.eky LICENSE Leet.dek Leet.eky README.md gallery glyphix glyphix-cli" \
    "$(cd "$folder" && LC_ALL=C ls | tr '\n' ' ' | sed 's/ $//')"
# As sudo tar -x leaves them: root's, readable by all, whoever built the archive.
expect "every entry of the archive belongs to 0:0" "" \
    "$(tar -tvzf "$archive" --numeric-owner | awk '$2 != "0/0"')"
expect "the archive's folders are 755, its programs 755, its other files 644" "" \
    "$(tar -tvzf "$archive" | awk '!($1 == "drwxr-xr-x" || $1 == "-rw-r--r--" ||
        ($1 == "-rwxr-xr-x" && $6 ~ /\/glyphix(-cli)?$/))')"
expect "the archive's glyphix-cli is the package's release" \
    "$("$root/usr/bin/glyphix-cli" --version)" "$("$folder/glyphix-cli" --version)"
glyphix_as_root chown -R "$user_id:$user_id" "$portable"
# The window first, while the folder holds only the samples. It keeps its settings in its own
# folder, taking over the key the user's former settings name, and leaves HOME as it was.
home="$(new_home)"
former_settings "$home"
home_before="$(snapshot "$home")"
check_window "$home" "$folder/glyphix" "portable"
expect "portable: the settings are in the program's folder" "LastKey=Leet" \
    "$(grep LastKey "$folder/glyphix.conf" 2>&1)"
expect "portable: the window writes nothing into HOME" "$home_before" "$(snapshot "$home")"
home="$(new_home)"
check_cli "$home" "$folder/glyphix-cli" "$folder" "portable"
expect "portable: glyphix-cli writes nothing into HOME but the user's own key" \
    "$home/$own_key_name.eky" "$(find "$home" -mindepth 1)"

echo "=== A second package build of the same sources in another folder, by uid $user_id under umask 077"
# The sources as they stand, committed or not, but nothing of the builds, as that user's own
# files: what a packager without root checks out.
second="$work/second"
mkdir "$second"
glyphix_copy_sources "$second"
second_home="$(new_home)"
glyphix_as_root chown -R "$user_id:$user_id" "$second"
start=$SECONDS
if as_user "$second_home" SOURCE_DATE_EPOCH="$SOURCE_DATE_EPOCH" GLYPHIX_JOBS="$(glyphix_jobs)" \
    bash -c 'umask 077 && bash "$1/scripts/package.sh"' sh "$second" >"$work/second.log" 2>&1; then
    pass "the second build took $((SECONDS - start)) s"
else
    tail -n 30 "$work/second.log" >&2
    fail "the second package build"
fi
# That build compiled everything afresh.
expect "the package build gives no compiler warning" "" \
    "$(grep -E 'warning:' "$work/second.log" | sort -u)"
for file in "$cli_deb" "$window_deb" "$cli_dbgsym" "$window_dbgsym" "$archive" \
    "$GLYPHIX_ROOT/dist/glyphix_$version.dsc" "$GLYPHIX_ROOT/dist/glyphix_$version.tar.xz"; do
    name="${file##*/}"
    if cmp -s "$file" "$second/dist/$name"; then
        pass "$name is byte-identical"
    else
        fail "$name differs between the two builds"
        case "$name" in
            *.deb | *.ddeb)
                dpkg-deb -R "$file" "$work/first-$name"
                dpkg-deb -R "$second/dist/$name" "$work/second-$name"
                diff -rq "$work/first-$name" "$work/second-$name" >&2 || true
                ;;
        esac
    fi
done

if [ "$failures" -ne 0 ]; then
    echo "The package check found $failures problems." >&2
    exit 1
fi
echo "The package check passed."
