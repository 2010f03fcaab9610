#!/usr/bin/env bash
# Cross-builds the Qt-free parts (keys/, engine/, core/, cli/) and the GoogleTest suite for 64-bit
# Windows with mingw-w64 (the windows-cli preset: build-windows-cli/), and runs them under Wine in
# a Wine prefix of the build's own:
#   1. the GoogleTest suite, every test but those about the POSIX side itself, and the Windows
#      side's own tests;
#   2. glyphix-cli.exe as a person would run it: from another folder, the samples listed, Leet
#      compiled, "elite tea" encoded to "l33t 73a" and decoded back, a file in another script
#      written and read, and Ctrl+C in the middle of a replacement;
#   3. every sample key compiled by glyphix-cli.exe byte for byte the same as by the Linux build's
#      glyphix-cli (the dev preset's, built here if it isn't).
# Prints "N passed, N failed" for the checks of 2 and 3 and exits non-zero when any failed.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../lib/setup.sh"

if [ "$#" -ne 0 ]; then
    echo "usage: $0" >&2
    exit 2
fi

glyphix_install_packages g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 googletest \
    cmake ninja-build "${GLYPHIX_PACKAGES[@]}"
cd "$GLYPHIX_ROOT"

build="$GLYPHIX_ROOT/build-windows-cli"
# As the preset sets them, for the wine runs of this script itself.
export WINEPREFIX="$build/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
# Nothing here opens a window; without a display Wine makes none either.
unset DISPLAY WAYLAND_DISPLAY
mkdir -p "$build"
# The prefix is made once, before the build's own runs of glyphix-cli.exe race to make it.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    echo "--- a Wine prefix of the build's own: $WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver --wait
fi

# One wine server for the whole run, with Wine's own services started once, here, with nothing
# of ours on their standard streams: the services that the first program of a server starts
# inherit its streams, and a caller reading a test's output through a pipe (ctest, gtest's
# discovery) would wait for them to end, minutes later.
wineserver --kill 2>/dev/null || true
wineserver --persistent=900
wine cmd /c exit </dev/null >/dev/null 2>&1

echo "--- cross-build (windows-cli preset)"
glyphix_build windows-cli
echo "--- the GoogleTest suite under Wine"
ctest --preset windows-cli --parallel "$(glyphix_jobs)"

echo "--- glyphix-cli.exe as a process"
glyphix_build dev glyphix-cli glyphix_samples
linux_cli="$GLYPHIX_ROOT/build/bin/glyphix-cli"
windows_cli="$build/bin/glyphix-cli.exe"

# Not under /tmp: Windows sees no sticky bit, so a folder that anyone may write is one that
# anyone may change, and the key folder is refused there, as it should be.
work="$(mktemp -d "$build/process-test.XXXXXX")"
trap 'wineserver --kill >/dev/null 2>&1 || true; rm -rf "$work"' EXIT
passed=0
failed=0
check() {
    local what="$1" expected="$2" actual="$3"
    if [ "$expected" = "$actual" ]; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        printf 'FAILED: %s\n  expected: %q\n  actual:   %q\n' "$what" "$expected" "$actual" >&2
    fi
}
# glyphix-cli.exe from the work folder, its standard error kept apart.
cli() {
    (cd "$work" && wine "$windows_cli" "$@" 2>"$work/stderr")
}

keys="$work/keys"
mkdir -p "$keys" "$work/linux"
cp samples/*.eky "$keys/"
cp samples/*.eky "$work/linux/"

check "compile Leet" "Key Created: Leet.dek" "$(cli --dir "$keys" compile Leet.eky | tr -d '\r')"
check "the samples listed" "Leet	Leet.dek" "$(cli --dir "$keys" list | tr -d '\r')"
check "compile --all" "0" "$(cli --dir "$keys" compile --all >/dev/null; echo $?)"
check "encode" "l33t 73a" "$(cli --dir "$keys" encode -k Leet 'elite tea')"
check "decode" "elite tea" "$(cli --dir "$keys" decode -k Leet 'l33t 73a')"
check "no line ends added" "$(printf 'l33t 73a\n' | od -An -c)" \
    "$(cli --dir "$keys" encode -k Leet 'elite tea' | od -An -c)"

# A file named in another script, written with --output and read back with --input.
printf 'elite tea\nelite\n' >"$work/Чай 茶.txt"
cli --dir "$keys" encode -k Leet --input 'Чай 茶.txt' --output 'Чай 茶.out' >/dev/null
"$linux_cli" --dir "$keys" encode -k Leet --input "$work/Чай 茶.txt" --output "$work/linux.out"
check "--output in another script, as on Linux" "$(od -An -c "$work/linux.out")" \
    "$(od -An -c "$work/Чай 茶.out")"
check "--output leaves no temporary" "" "$(cd "$work" && ls -A | grep '^\.' || true)"
check "a missing key folder" "1" "$(cli --dir "$work/missing" list >/dev/null; echo $?)"
check "its message" "glyphix-cli: $work/missing could not be found" \
    "$(tr -d '\r' <"$work/stderr" | sed 's|Z:||; s|\\|/|g')"

# A link at the end of the path stays a link, and the file it names takes the key, as on Linux.
# Made on the Linux side: Wine shows it as the file it names.
mkdir -p "$work/elsewhere"
cp "$keys/Leet.dek" "$work/elsewhere/Linked.dek"
rm -f "$keys/Caesar.dek"
ln -s ../elsewhere/Linked.dek "$keys/Caesar.dek"
cli --dir "$keys" compile Caesar.eky >/dev/null
check "a link stays a link" "link" "$([ -L "$keys/Caesar.dek" ] && echo link || echo file)"
check "the file it names takes the key" "same" \
    "$(cmp -s "$work/elsewhere/Linked.dek" <("$linux_cli" --dir "$work/linux" compile \
        Caesar.eky >/dev/null && cat "$work/linux/Caesar.dek") && echo same || echo different)"
rm "$keys/Caesar.dek"
cli --dir "$keys" compile Caesar.eky >/dev/null

# Every sample compiled on Windows is the key compiled on Linux, byte for byte.
for source in "$keys"/*.eky; do
    name="$(basename "$source" .eky)"
    "$linux_cli" --dir "$work/linux" compile "$name.eky" >/dev/null
    check "$name.dek the same on Windows and Linux" "same" \
        "$(cmp -s "$keys/$name.dek" "$work/linux/$name.dek" && echo same || echo different)"
done

# Ctrl+C while --output is being written: its input a pipe that stays open, so the result never
# ends and its temporary stays. Wine hands SIGINT to the program as the console's Ctrl+C.
(cd "$work" && exec wine "$windows_cli" --dir "$keys" encode -k Leet --output ctrl-c.out \
    2>/dev/null < <(printf 'elite tea\n'; sleep 30)) &
writer=$!
temporaries() { (cd "$work" && ls -A | grep -c '^\.ctrl-c\.out\.glyphix\.' || true); }
for _ in $(seq 100); do
    [ "$(temporaries)" = 1 ] && break
    sleep 0.1
done
check "a temporary while --output is written" "1" "$(temporaries)"
kill -INT "$writer"
for _ in $(seq 100); do
    [ "$(temporaries)" = 0 ] && break
    sleep 0.1
done
check "Ctrl+C takes the temporary with it" "0" "$(temporaries)"
check "Ctrl+C leaves no result" "no file" "$([ -e "$work/ctrl-c.out" ] && echo file || echo no file)"
kill "$writer" 2>/dev/null || true
wait "$writer" 2>/dev/null || true

echo "glyphix-cli.exe: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
