#!/usr/bin/env bash
# Runs bench_window_responsiveness on a display of its own (Xvfb with openbox), as a user meets
# the window. BUILD_DIR is the build to take it from (build-bench by default); further arguments
# go to the benchmark, for instance
#   bench/window_responsiveness.sh build --megabytes 1
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-bench}"
shift || true
for tool in Xvfb openbox; do
    command -v "$tool" >/dev/null || {
        echo "$tool is missing: apt-get install xvfb openbox" >&2
        exit 1
    }
done

# A display number of its own, which Xvfb picks and tells: a guessed one may be another's.
numberFile="$(mktemp)"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$numberFile" &
xvfb=$!
trap 'kill "${wm:-}" "$xvfb" 2>/dev/null || true; rm -f "$numberFile"' EXIT
for _ in $(seq 50); do
    [[ -s "$numberFile" ]] && break
    sleep 0.1
done
display=":$(head -n 1 "$numberFile")"
[[ "$display" != ":" ]] || {
    echo "Xvfb did not start" >&2
    exit 1
}
DISPLAY="$display" openbox &
wm=$!
sleep 1
DISPLAY="$display" QT_QPA_PLATFORM=xcb "$build/bench/bench_window_responsiveness" "$@"
