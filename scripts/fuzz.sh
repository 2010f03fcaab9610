#!/usr/bin/env bash
# Builds the libFuzzer targets of fuzz/ with clang and runs them side by side, each for SECONDS
# (60 unless given), starting from the seed corpora of fuzz/corpus/<target>/. Prints the
# executions and findings of each target; exits non-zero on any finding.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[0-9]+$ ]] || [ "$seconds" -eq 0 ]; then
    echo "usage: $0 [SECONDS]" >&2
    exit 2
fi

glyphix_install_packages "${GLYPHIX_FUZZ_PACKAGES[@]}"
# The fuzz preset builds only what the fuzzers link, so the Qt program and the tests stay out.
build="$GLYPHIX_ROOT/build-fuzz"
glyphix_build fuzz

# AddressSanitizer holds freed memory back to catch late uses, 256 MB of it by default, which
# alone would reach the RSS limit; a smaller hold keeps the limit a measure of the code.
export ASAN_OPTIONS="quarantine_size_mb=32:detect_leaks=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"

targets=(compiled_key_fuzzer source_key_fuzzer engine_fuzzer stream_fuzzer charset_fuzzer
    cli_options_fuzzer key_folder_scan_fuzzer key_check_fuzzer)
runs="$build/runs"
rm -rf "$runs"
for target in "${targets[@]}"; do
    # New inputs go to a working corpus, so the committed seeds stay as they are.
    mkdir -p "$runs/$target/corpus" "$runs/$target/findings"
    (
        cd "$runs/$target"
        # A leak, a crash, a failed check, an input over 10 s or a reservation past the limits
        # all end the run with a saved input in findings/.
        status=0
        # Source keys are read from files in chunks of 16 KiB and more, so their inputs may be
        # long enough to take several.
        max_len=4096
        length=()
        case "$target" in
            source_key_fuzzer) max_len=40000 ;;
            # libFuzzer grows its inputs slowly from short ones, and in a short run would try
            # only texts of a few characters; the translations take long inputs from the start,
            # for long texts and keys of many pairs.
            engine_fuzzer | stream_fuzzer)
                max_len=8192
                length=(-len_control=0)
                ;;
        esac
        "$build/fuzz/$target" -max_total_time="$seconds" -rss_limit_mb=256 -malloc_limit_mb=256 \
            -timeout=10 -max_len="$max_len" "${length[@]}" -print_final_stats=1 \
            -artifact_prefix=findings/ corpus "$GLYPHIX_ROOT/fuzz/corpus/$target" \
            >log.txt 2>&1 || status=$?
        echo "$status" >status
    ) &
done
wait

failed=0
printf '%-22s %14s %9s %s\n' target executions findings status
for target in "${targets[@]}"; do
    dir="$runs/$target"
    executions="$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log.txt" | tail -n 1)"
    findings="$(find "$dir/findings" -type f | wc -l)"
    status="$(cat "$dir/status")"
    if [ "$status" -ne 0 ] && [ "$findings" -eq 0 ]; then findings=1; fi
    printf '%-22s %14s %9s %s\n' "$target" "${executions:-?}" "$findings" "$status"
    if [ "$findings" -ne 0 ]; then
        failed=1
        echo "--- $target: see $dir/log.txt and $dir/findings/" >&2
        grep -m 5 -E 'ERROR|check failed|SUMMARY' "$dir/log.txt" >&2 || true
    fi
done
exit "$failed"
