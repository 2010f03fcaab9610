#!/usr/bin/env bash
# The Windows packages of dist/ (scripts/windows/package.sh) as a user meets them, each in a
# fresh Wine prefix of its own:
#   the zip, unpacked: glyphix-cli.exe, run from another folder, lists the sample keys, compiles
#   a key, and encodes "elite tea" to "l33t 73a" with Leet; glyphix.exe, under Xvfb with openbox
#   and driven by the keyboard alone, picks Leet in its key list, encodes, saves the result,
#   opens the Key Editor and Compile Key;
#   the installer, silent: the files, the Start menu entries and the key file types appear, the
#   installed glyphix-cli.exe seeds %APPDATA%\Glyphix\keys and encodes; the silent uninstaller
#   removes them all and leaves the user's keys.
# Screenshots of the window, the Key Editor and Compile Key go into OUTDIR when it is given.
# usage: scripts/windows/check_packages.sh [OUTDIR]
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/setup.sh"
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

if [ "$#" -gt 1 ]; then
    echo "usage: $0 [OUTDIR]" >&2
    exit 2
fi
glyphix_install_packages "${GLYPHIX_WINDOWS_PACKAGES[@]}"
version="$(glyphix_windows_version)"
name="glyphix-$version-windows-x86_64"
zip="$GLYPHIX_ROOT/dist/$name.zip"
installer="$GLYPHIX_ROOT/dist/$name-installer.exe"
for file in "$zip" "$installer"; do
    [ -f "$file" ] || { echo "$file is missing: run scripts/windows/package.sh" >&2; exit 1; }
done

work="$(mktemp -d)"
out="${1:-}"
if [ -n "$out" ]; then mkdir -p "$out"; fi
pids=()
cleanup() {
    wineserver -k 2>/dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# What a console program printed, without the CRs of Windows' line ends.
run_cli() { (cd "$work" && wine "$@" 2>&1 | tr -d '\r'); }

# --- The zip, unpacked where a user would, in C:\.
glyphix_windows_wine_prefix "$work/wine-zip"
drive="$WINEPREFIX/drive_c"
unzip -q "$zip" -d "$drive"
app="$drive/$name"
cli="$app/glyphix-cli.exe"
listed="$(run_cli "$cli" list)"
for key in Leet "Caesar Shift" "Elder Futhark"; do
    grep -q "$key" <<<"$listed" || fail "glyphix-cli.exe list from the zip lacks $key: $listed"
done
printf '[keyname=Tea Time]\r\n[version=2]\r\ntea,cup\r\n' >"$app/Tea.eky"
run_cli "$cli" compile Tea.eky >/dev/null || fail "glyphix-cli.exe compile Tea.eky failed"
[ -s "$app/Tea.dek" ] || fail "compile wrote no Tea.dek beside the programs"
encoded="$(run_cli "$cli" encode -k Leet "elite tea")"
[ "$encoded" == "l33t 73a" ] || fail "encode -k Leet 'elite tea' gave '$encoded'"
decoded="$(run_cli "$cli" decode -k "Tea Time" "cup")"
[ "$decoded" == "tea" ] || fail "decode with the key compiled here gave '$decoded'"

# The window, from the zip, on a display with a window manager.
Xvfb -displayfd 5 -screen 0 1280x1024x24 5>"$work/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 50); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(cat "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
sleep 1

active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# wait_for TITLE: until the active window has this title, for up to 30 s (Wine starts slowly).
wait_for() {
    for _ in $(seq 300); do
        [ "$(active)" == "$1" ] && return 0
        sleep 0.1
    done
    fail "no window '$1' came up (active: '$(active)')"
    return 1
}
keys_() { xdotool key --clearmodifiers --delay 80 "$@"; sleep 0.5; }
# shot NAME: the active window as it stands, when screenshots are wanted.
shot() {
    if [ -n "$out" ]; then import -frame -window "$(xdotool getactivewindow)" "$out/$1.png"; fi
}

(cd "$app" && exec wine "$app/glyphix.exe" >/dev/null 2>&1) &
window=$!
pids+=("$window")
if wait_for "Glyphix!"; then
    sleep 1
    xdotool type --delay 60 "elite tea"
    # The key list by its access key; L picks Leet among the sample keys.
    keys_ alt+n l alt+e
    shot windows-main-window
    # File > Save Result As, in Wine's own file dialog; the message box that tells where the
    # result went has the main window's title.
    keys_ ctrl+shift+s
    wait_for "Save Result As"
    xdotool type --delay 40 'C:\result.txt'
    keys_ Return
    sleep 1
    keys_ Return
    result="$(tr -d '\r' <"$drive/result.txt" 2>/dev/null || true)"
    [ "$result" == "l33t 73a" ] || fail "the window encoded 'elite tea' to '$result'"
    wait_for "Glyphix!"

    # Key > Edit Key opens the chosen key; a sample text shows what the key makes of it.
    keys_ ctrl+e
    if wait_for "Leet.eky - Key Editor - Glyphix!"; then
        keys_ alt+m
        xdotool type --delay 60 "elite tea"
        sleep 1
        shot windows-key-editor
        keys_ ctrl+w
    fi
    wait_for "Glyphix!"
    keys_ ctrl+k
    if wait_for "Compile Key"; then
        sleep 1
        shot windows-compile-key
        keys_ Escape
    fi
    wait_for "Glyphix!"
    keys_ alt+f x
    for _ in $(seq 100); do
        kill -0 "$window" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$window" 2>/dev/null; then fail "File > Exit left the window running"; fi
fi

# --- The installer, silent, in a prefix of its own; a prefix takes 700 MB.
wineserver -k 2>/dev/null || true
rm -rf "$work/wine-zip"
glyphix_windows_wine_prefix "$work/wine-installer"
drive="$WINEPREFIX/drive_c"
programs="$drive/Program Files/Glyphix"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Glyphix!"
# The installer ends when it has done its work.
wine "$installer" /S
for file in glyphix.exe glyphix-cli.exe Qt6Core.dll platforms/qwindows.dll samples/Leet.dek \
    uninstall.exe; do
    [ -f "$programs/$file" ] || fail "the installer put no $file in Program Files\\Glyphix"
done
for link in "Glyphix!.lnk" "New Key.lnk" "Uninstall Glyphix!.lnk"; do
    [ -f "$menu/$link" ] || fail "the installer made no Start menu entry $link"
done
for type in .eky .dek; do
    wine reg query "HKCR\\$type" >/dev/null 2>&1 || fail "the installer registered no $type"
done
# The user's key folder, seeded on first use.
encoded="$(run_cli "$programs/glyphix-cli.exe" encode -k Leet "elite tea")"
[ "$encoded" == "l33t 73a" ] || fail "the installed glyphix-cli.exe encoded to '$encoded'"
user_keys="$(find "$drive/users" -path '*/AppData/Roaming/Glyphix/keys' -type d | head -n 1)"
if [ -z "$user_keys" ] || [ ! -f "$user_keys/Leet.dek" ]; then
    fail "the installed programs seeded no %APPDATA%\\Glyphix\\keys"
    user_keys="$work/no-keys"
fi
printf '[keyname=Mine]\r\na,b\r\n' >"$user_keys/Mine.eky"

# The uninstaller runs a copy of itself from the temporary folder and ends at once: its work is
# done when the folder is gone, or in 60 s.
wine "C:\\Program Files\\Glyphix\\uninstall.exe" /S
for _ in $(seq 600); do
    [ -e "$programs" ] || break
    sleep 0.1
done
sleep 1
[ ! -e "$programs" ] || fail "the uninstaller left $(find "$programs" | head -n 5 | tr '\n' ' ')"
[ ! -e "$menu" ] || fail "the uninstaller left the Start menu folder"
for type in .eky .dek; do
    if wine reg query "HKCR\\$type" >/dev/null 2>&1; then
        fail "the uninstaller left the $type type"
    fi
done
[ -f "$user_keys/Mine.eky" ] && [ -f "$user_keys/Leet.dek" ] \
    || fail "the uninstaller removed the user's keys"

if [ -n "$out" ]; then echo "screenshots in $out"; fi
[ "$failures" -eq 0 ]
