#!/usr/bin/env bash
# Peak memory and time of glyphix-cli compile and check on source keys of 1, 4 and 16 MB and on a
# sparse file of 3 GB with its header first, each a process of its own (GNU time's maximum
# resident set). Prints a Markdown table. GLYPHIX_CLI names the program to measure (by default
# the dev build's), so that two builds can be set side by side.
#   bench/source_key_memory.sh [GLYPHIX_CLI]
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cli="${1:-${GLYPHIX_CLI:-$root/build/bin/glyphix-cli}}"
[[ -x "$cli" ]] || { echo "no glyphix-cli at $cli (build it, or name one)" >&2; exit 2; }
[[ -x /usr/bin/time ]] || { echo "GNU time is needed: apt-get install time" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A key of 32,768 pairs (the most a key holds) whose sides fill it to about MB megabytes: distinct
# plain sides, as a codebook has them, each a line "p<number><letters>,c<number><letters>".
make_key() {
    local megabytes="$1" file="$2"
    /usr/bin/python3 - "$megabytes" "$file" <<'PYTHON'
import sys
megabytes, path = int(sys.argv[1]), sys.argv[2]
pairs = 32768
side = max(1, (megabytes * 1000000 // pairs - 4) // 2 - 6)
with open(path, "w", newline="\n") as out:
    out.write(f"[keyname=Bench {megabytes} MB]\n[version=1]\n")
    for i in range(pairs):
        out.write(f"p{i:05d}{'a' * side},c{i:05d}{'b' * side}\n")
PYTHON
}

measure() {
    local command="$1" file="$2"
    local dir
    dir="$(dirname "$file")"
    # GNU time: the maximum resident set in KiB and the elapsed seconds, on its last line.
    /usr/bin/time -f '%M %e' -o "$work/time" "$cli" --dir "$dir" "$command" "$(basename "$file")" \
        >/dev/null 2>&1 || true
    read -r kilobytes seconds < <(tail -n 1 "$work/time")
    printf '%s MB, %s s' "$(((kilobytes + 512) / 1024))" "$seconds"
}

echo "| source key | size | compile: peak, time | check: peak, time |"
echo "|---|---:|---|---|"
for megabytes in 1 4 16; do
    mkdir -p "$work/k$megabytes"
    file="$work/k$megabytes/Bench$megabytes.eky"
    make_key "$megabytes" "$file"
    size="$(stat -c %s "$file")"
    echo "| 32,768 pairs | $(((size + 500000) / 1000000)) MB | $(measure compile "$file") | $(measure check "$file") |"
done
mkdir -p "$work/sparse"
file="$work/sparse/Sparse.eky"
printf '[keyname=Sparse]\r\n[version=1]\r\n' >"$file"
truncate -s 3G "$file"
echo "| header, then zeros (sparse) | 3,221 MB | $(measure compile "$file") | $(measure check "$file") |"
