#!/usr/bin/env bash
# Builds the benchmarks in Release in a build directory of their own, runs every one of them
# and prints one table of figures and ratios (Markdown), which is also kept in
# BUILD_DIR/bench-results/table.md; writes the run's record under bench/records/ and its current
# tables into docs/benchmarks.md (bench/write_record.py). Extra arguments go to bench_engine's
# main run in place of its default filter (everything but the memory figures), for instance
#   bench/run.sh --benchmark_filter=Leet
# The whole run takes about ten minutes, most of it the references (the floor and the literal
# steps scan the text once a pair) and the peers.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${GLYPHIX_BENCH_BUILD_DIR:-$root/build-bench}"
results="$build/bench-results"
# Debian's interpreter, as CI machines have it, rather than whichever python3 comes first.
python=/usr/bin/python3
[[ -x "$python" ]] || python=python3

# The bench preset of CMakePresets.json, in the directory chosen above.
(cd "$root" && cmake --preset bench -B "$build" >/dev/null)
# As many compilers as GLYPHIX_JOBS says, as the scripts in scripts/ take, on a shared machine.
cmake --build "$build" --parallel "${GLYPHIX_JOBS:-$(nproc)}" --target bench_engine \
    bench_key_files bench_key_check bench_fixtures bench_window bench_window_responsiveness \
    bench_stream glyphix-cli

rm -rf "$results"
mkdir -p "$results/fixtures"
started="$(date -u +%FT%TZ)"
load_start="$(cat /proc/loadavg)"
run() {
    local name="$1"
    shift
    echo "running $name ..." >&2
    "$@" --benchmark_out="$results/$name.json" --benchmark_out_format=json >&2
}
# The memory figures each come from a process of their own: pages that an earlier benchmark freed
# stay with the allocator and would hide what a translation needs.
if [[ $# -eq 0 ]]; then set -- --benchmark_filter=-^memory; fi
run engine "$build/bench/bench_engine" "$@"
n=0
for name in $("$build/bench/bench_engine" --benchmark_list_tests --benchmark_filter='^memory'); do
    n=$((n + 1))
    run "memory_$n" "$build/bench/bench_engine" --benchmark_filter="^${name}\$"
done
run key_files "$build/bench/bench_key_files"
run key_check "$build/bench/bench_key_check"
QT_QPA_PLATFORM=offscreen run window "$build/bench/bench_window"
# How the window answers on one long line needs a real display; its figures are kept beside the
# table (docs/benchmarks.md quotes them by hand).
if command -v Xvfb >/dev/null && command -v openbox >/dev/null; then
    echo "running window_responsiveness ..." >&2
    "$root/bench/window_responsiveness.sh" "$build" >"$results/window_responsiveness.txt" 2>&1 ||
        echo "window_responsiveness failed: see $results/window_responsiveness.txt" >&2
fi
"$build/bench/bench_fixtures" "$results/fixtures"

echo "timing glyphix-cli and sed ..." >&2
"$python" "$root/bench/report.py" --results "$results" --cli "$build/bin/glyphix-cli" \
    | tee "$results/table.md"

# Whole processes on 1 MB and 100 MB through standard input, beside sed, perl and cat;
# GLYPHIX_BENCH_BEFORE names an older glyphix-cli to run beside this one, row by row (and beside
# the peers, labelled GLYPHIX_BENCH_BEFORE_LABEL).
echo "timing glyphix-cli's streams ..." >&2
"$python" "$root/bench/cli_stream.py" --fixtures "$results/fixtures" \
    --cli "$build/bin/glyphix-cli" ${GLYPHIX_BENCH_BEFORE:+--before "$GLYPHIX_BENCH_BEFORE"} \
    | tee "$results/stream.md"

# glyphix-cli beside sed, perl, python3 and uconv on the same keys, outputs compared first.
echo "timing glyphix-cli's peers ..." >&2
"$python" "$root/bench/peers.py" --fixtures "$results/fixtures" --cli "$build/bin/glyphix-cli" \
    --summary "$results/peers-summary.md" \
    ${GLYPHIX_BENCH_BEFORE:+--before "$GLYPHIX_BENCH_BEFORE"} \
    ${GLYPHIX_BENCH_BEFORE_LABEL:+--before-label "$GLYPHIX_BENCH_BEFORE_LABEL"} \
    | tee "$results/peers.md"

# glyphix-cli's way (a stream fed in parts) against the window's (TranslateWith on the whole
# text), in one process.
echo "timing the stream against TranslateWith ..." >&2
"$build/bench/bench_stream" | tee "$results/stream_whole.md"

# The run's dated record under bench/records/, and its tables into the page.
"$python" "$root/bench/write_record.py" --results "$results" --root "$root" \
    --started "$started" --load-start "$load_start" --page "$root/docs/benchmarks.md"
