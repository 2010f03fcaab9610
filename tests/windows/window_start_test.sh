#!/usr/bin/env bash
# The window's command line as a user meets it, in a terminal with and without a display: what
# it prints, on which stream, and the status it ends with.
# usage: window_start_test.sh GLYPHIX GLYPHIX_CLI
set -euo pipefail
program="$1"
cli="$2"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/keys"
printf '[keyname=Mine]\r\n[version=1]\r\na,b\r\n' >"$work/keys/Mine.eky"
"$cli" --dir "$work/keys" compile Mine.eky >/dev/null

failures=0
# check DESCRIPTION STATUS STDOUT STDERR -- COMMAND...
check() {
    local description="$1" status="$2" stdout="$3" stderr="$4" actual=0
    shift 5
    "$@" >"$work/out" 2>"$work/err" || actual=$?
    # What the offscreen window system says of itself is no output of ours.
    if [ "$actual" != "$status" ] || [ "$(cat "$work/out")" != "$stdout" ] \
        || [ "$(grep -v '^This plugin does not support' "$work/err")" != "$stderr" ]; then
        echo "FAILED: $description" >&2
        echo "  status $actual (expected $status)" >&2
        echo "  stdout: $(head -c 300 "$work/out")" >&2
        echo "  stderr: $(head -c 300 "$work/err")" >&2
        failures=$((failures + 1))
    fi
}

version="$("$program" --version)"
# No display at all: no DISPLAY, no WAYLAND_DISPLAY, no QT_QPA_PLATFORM; a UTF-8 locale, as a
# terminal has (Qt 6.8 warns on standard error without one).
mkdir -m 700 "$work/runtime"
bare=(env -i PATH=/usr/bin:/bin HOME="$work" XDG_RUNTIME_DIR="$work/runtime" LANG=C.UTF-8
    GLYPHIX_KEY_DIR="$work/keys")
check "without a display the program says so in one line" 1 "" \
    "no display: set DISPLAY, or run glyphix-cli" -- "${bare[@]}" "$program"
check "--version needs no display" 0 "$version" "" -- "${bare[@]}" "$program" --version
[[ $version =~ ^glyphix\ [0-9]+\.[0-9]+ ]] || { echo "FAILED: version '$version'" >&2; failures=$((failures + 1)); }
help_first_line="Usage: glyphix [OPTION]... [FILE]"
"${bare[@]}" "$program" --help >"$work/help"
[ "$(head -n 1 "$work/help")" == "$help_first_line" ] \
    || { echo "FAILED: --help begins '$(head -n 1 "$work/help")'" >&2; failures=$((failures + 1)); }
check "a mistyped option ends with status 2" 2 "" \
    $'glyphix: Unknown option \'hlep\'.\nTry \'glyphix --help\' for more information.' \
    -- "${bare[@]}" "$program" --hlep
# -platform names the window system itself; the start check ends the program once it shows.
check "-platform needs no DISPLAY" 0 "Mine v1" "" -- "${bare[@]}" GLYPHIX_START_CHECK=1 \
    QT_QPA_PLATFORM= "$program" -platform offscreen
check "a FILE not there yet opens with the window, as a new key" 0 $'Mine v1\nKey Editor: none.eky' "" \
    -- "${bare[@]}" GLYPHIX_START_CHECK=1 QT_QPA_PLATFORM=offscreen "$program" \
    "$work/keys/none.eky"
check "a FILE opens with the window, in the Key Editor" 0 $'Mine v1\nKey Editor: Mine.eky' "" \
    -- "${bare[@]}" GLYPHIX_START_CHECK=1 QT_QPA_PLATFORM=offscreen "$program" \
    "$work/keys/Mine.eky"

[ "$failures" -eq 0 ]
