#!/usr/bin/env bash
# The window driven by the keyboard alone, as a user without a mouse would, under Xvfb with the
# openbox window manager: the remembered key at the start in a folder whose file names sort
# otherwise than the key names, Key > Compile, About's Esc, a second `glyphix FILE` handing its
# file to the running program, a Save that keeps the user's comment lines, Ctrl+Home then Delete
# in the pair table, and a compiled key refused by the Key Editor. Each step is checked from the
# files the program writes and the titles of its windows, and leaves a screenshot in OUTDIR.
# usage: scripts/keyboard_pass.sh [OUTDIR]   (builds the dev preset first)
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

glyphix_install_packages
glyphix_build dev
build="$GLYPHIX_ROOT/build"

work="$(mktemp -d)"
out="${1:-$work/shots}"
mkdir -p "$out"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT

# A copy of the programs of its own: beside the executable is where a portable copy keeps its
# settings, and these must never be the build's.
mkdir -p "$work/bin" "$work/keys" "$work/home" "$work/config"
mkdir -m 700 "$work/runtime"
cp "$build/bin/glyphix" "$build/bin/glyphix-cli" "$work/bin/"
keys="$work/keys"
printf '[keyname=Leet]\r\nelite,l33t\r\ne,3\r\nt,7\r\n' >"$keys/Leet.eky"
# Zap.dek lists as "Caesar Shift v3", before Leet, though its file sorts after Leet.dek.
printf '[keyname=Caesar Shift]\r\n[version=3]\r\ne,h\r\nt,w\r\na,d\r\n' >"$keys/Zap.eky"
"$work/bin/glyphix-cli" --dir "$keys" compile Leet.eky >/dev/null
"$work/bin/glyphix-cli" --dir "$keys" compile Zap.eky >/dev/null
cafe=$'[keyname=Cafe]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\nc,(\r\nno comma\r\na,4\r\n'
printf '%s' "$cafe" >"$keys/Cafe.eky"
printf '[Settings]\nLastKey=Leet\n' >"$work/bin/glyphix.conf"

failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
shot() { import -window root "$out/$1.png"; }
active() { xdotool getactivewindow getwindowname 2>/dev/null || true; }
# wait_for TITLE: until the active window has this title, for up to 10 s.
wait_for() {
    for _ in $(seq 100); do
        [ "$(active)" == "$1" ] && return 0
        sleep 0.1
    done
    fail "no window '$1' came up (active: '$(active)')"
    return 1
}
keys_() { xdotool key --clearmodifiers --delay 60 "$@"; sleep 0.3; }

# The display and its window manager.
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

run=(env -i PATH=/usr/bin:/bin HOME="$work/home" DISPLAY="$DISPLAY" LANG=C.UTF-8
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" GLYPHIX_KEY_DIR="$keys")
"${run[@]}" "$work/bin/glyphix" >/dev/null 2>&1 &
main=$!
pids+=("$main")
wait_for "Glyphix!"
shot 01-start-remembered-key

# Step 1: the remembered key is loaded: the typed phrase encodes with Leet, and LastKey stays.
xdotool type --delay 40 "elite tea"
keys_ alt+e ctrl+shift+s
sleep 1
xdotool type --delay 20 "$work/result.txt"
keys_ Return
sleep 0.5
[ "$(cat "$work/result.txt" 2>/dev/null)" == "l33t 73a" ] \
    || fail "'elite tea' encoded to '$(cat "$work/result.txt" 2>/dev/null)', not 'l33t 73a'"
grep -qx 'LastKey=Leet' "$work/bin/glyphix.conf" || fail "LastKey changed: $(cat "$work/bin/glyphix.conf")"

# Step 2: Key > Compile and back: the same key stays remembered.
keys_ ctrl+k
wait_for "Compile Key"
shot 02-compile-key-in-search-order
keys_ Escape
wait_for "Glyphix!"
grep -qx 'LastKey=Leet' "$work/bin/glyphix.conf" || fail "LastKey changed after Compile Key"

# Step 3: About: Esc does nothing, Enter closes it.
keys_ alt+h a
wait_for "About"
keys_ Escape
sleep 0.5
[ "$(active)" == "About" ] || fail "Esc closed the About window"
shot 03-about-after-esc
keys_ Return
wait_for "Glyphix!"

# Step 4: a second glyphix FILE hands the file over and ends; one program afterwards.
"${run[@]}" "$work/bin/glyphix" "$keys/Cafe.eky" >/dev/null 2>&1 || fail "the second start failed"
wait_for "Cafe.eky - Key Editor"
running="$(pgrep -c -f "^$work/bin/glyphix" || true)"
[ "$running" == "1" ] || fail "$running programs run after the second start"
shot 04-editor-from-second-start
# Saved unchanged: the comments, the blank line and the line without a comma stay.
keys_ ctrl+s
[ "$(cat "$keys/Cafe.eky")" == "$(printf '%s' "$cafe")" ] || fail "Save changed an unchanged key"
# Ctrl+Home then Delete deletes the first pair, where the cursor went.
keys_ Down Down ctrl+Home Delete ctrl+s
expected=$'[keyname=Cafe]\r\n[comment=My Comments]\r\n[author=me]\r\n\r\n[version=1]\r\nno comma\r\na,4\r\n'
[ "$(cat "$keys/Cafe.eky")" == "$(printf '%s' "$expected")" ] \
    || fail "Ctrl+Home, Delete, Save gave: $(cat -A "$keys/Cafe.eky")"
shot 05-editor-after-ctrl-home-delete
keys_ ctrl+w
wait_for "Glyphix!"

# Step 5: a compiled key is not opened for editing, and stays as it was.
cp "$keys/Leet.dek" "$work/copy.dek"
"${run[@]}" "$work/bin/glyphix" "$work/copy.dek" >/dev/null 2>&1 || fail "the third start failed"
wait_for "Glyphix!"
sleep 0.5
shot 06-compiled-key-refused
keys_ Return
cmp -s "$keys/Leet.dek" "$work/copy.dek" || fail "the compiled key changed"

# File > Exit ends the program.
keys_ alt+f x
for _ in $(seq 50); do kill -0 "$main" 2>/dev/null || break; sleep 0.1; done
kill -0 "$main" 2>/dev/null && fail "File > Exit left the program running"

echo "screenshots in $out"
[ "$failures" -eq 0 ]
