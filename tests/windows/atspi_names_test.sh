#!/usr/bin/env bash
# The running program as a screen reader meets it: starts it on an X server of its own, inside a
# D-Bus session of its own with the accessibility bus, and lets atspi_names_test.py read it.
# Nothing of the real user's is touched: home, settings, runtime folder and key folder are
# temporary.
# usage: atspi_names_test.sh GLYPHIX GLYPHIX_CLI
set -euo pipefail
program="$1"
cli="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

work="$(mktemp -d)"
xvfb_pid=
cleanup() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/home" "$work/config" "$work/data" "$work/state" "$work/cache" "$work/keys"
mkdir -m 700 "$work/runtime"
# Codes a as b and leaves b alone, so that one sample comes back and another doesn't.
printf '[keyname=Trial]\r\n[version=1]\r\na,b\r\n' >"$work/keys/Trial.eky"
"$cli" --dir "$work/keys" compile Trial.eky >/dev/null

# A display that no one else has: Xvfb picks a free number and writes it once it listens.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 300); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || break
    sleep 0.1
done
display="$(head -n 1 "$work/display")"
if [ -z "$display" ]; then
    echo "FAILED: Xvfb did not start: $(cat "$work/xvfb.log")" >&2
    exit 1
fi

# The sanitizers' options of a sanitized build's test run hold for the program too, but for
# strict string checks: on X11, libxkbcommon-x11 strndup()s names out of the server's replies,
# which aren't NUL-terminated, and the strict check then reads past them (within the system
# libraries, before any code of ours runs).
passed=()
for name in ASAN_OPTIONS UBSAN_OPTIONS LSAN_OPTIONS; do
    if [ -n "${!name:-}" ]; then passed+=("$name=${!name}"); fi
done
if [ -n "${ASAN_OPTIONS:-}" ]; then
    passed+=("ASAN_OPTIONS=$ASAN_OPTIONS:strict_string_checks=0")
fi
env -i "${passed[@]}" PATH=/usr/bin:/bin LANG=C.UTF-8 DISPLAY=":$display" HOME="$work/home" \
    XDG_RUNTIME_DIR="$work/runtime" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data" \
    XDG_STATE_HOME="$work/state" XDG_CACHE_HOME="$work/cache" GLYPHIX_KEY_DIR="$work/keys" \
    QT_QPA_PLATFORM=xcb QT_ACCESSIBILITY=1 QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
    dbus-run-session -- python3 "$here/atspi_names_test.py" "$program" "$work/keys/Trial.eky"
