#!/usr/bin/env bash
# The static checks that CI runs: the format of every C++ file of the repository against
# .clang-format with Debian's clang-format 14 (any drift fails), then clang-tidy 14 with
# .clang-tidy over every translation unit of the dev preset's compile database and of the
# fuzzers (any finding fails).
# --fix: rewrites the files instead: formats them, and applies clang-tidy's fixes where it has
# them; what it can't fix is still reported.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

fix=false
for argument in "$@"; do
    case "$argument" in
        --fix) fix=true ;;
        *)
            echo "usage: $0 [--fix]" >&2
            exit 2
            ;;
    esac
done

glyphix_install_packages "${GLYPHIX_CHECK_PACKAGES[@]}" "${GLYPHIX_FUZZ_PACKAGES[@]}"
cd "$GLYPHIX_ROOT"

# Tracked files and new ones not yet added, so that a file is checked before its first commit.
mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)

status=0
echo "--- format: ${#files[@]} files"
if "$fix"; then
    clang-format-14 -i "${files[@]}"
else
    clang-format-14 --dry-run --Werror "${files[@]}" || status=1
fi

database="$(mktemp -d)"
trap 'rm -rf "$database"' EXIT
# The moc output that the Qt tests include, and the generated headers, must exist first: the
# dev build makes them (and is up to date already after scripts/test.sh). Its output is shown
# only when it fails, a compiler warning among other things.
if ! glyphix_build dev >"$database/build.log" 2>&1; then
    cat "$database/build.log" >&2
    echo "--- check failed: the dev build failed" >&2
    exit 1
fi
# The fuzzers build only under the fuzz preset; its configuration alone gives their commands.
cmake --preset fuzz >/dev/null
/usr/bin/python3 - "$GLYPHIX_ROOT" "$database/compile_commands.json" <<'PYTHON'
import json, os, sys
root, out = sys.argv[1], sys.argv[2]
commands = json.load(open(os.path.join(root, "build", "compile_commands.json")))
fuzz = os.path.join(root, "fuzz") + os.sep
commands += [c for c in json.load(open(os.path.join(root, "build-fuzz", "compile_commands.json")))
             if c["file"].startswith(fuzz)]
json.dump(commands, open(out, "w"))
PYTHON

# Our own sources only: not Qt's generated moc and resource files in the build tree.
root_pattern="$(printf '%s' "$GLYPHIX_ROOT" | sed 's/[][\\.*^$+?(){}|]/\\&/g')"
sources="^$root_pattern/(keys|engine|core|cli|windows|tools|tests|bench|fuzz)/.*\\.cpp\$"
echo "--- clang-tidy"
tidy_options=(-p "$database" -j "$(glyphix_jobs)" -quiet -clang-tidy-binary clang-tidy-14
    -clang-apply-replacements-binary clang-apply-replacements-14)
if "$fix"; then tidy_options+=(-fix -format); fi
log="$database/clang-tidy.log"
tidy_status=0
run-clang-tidy-14 "${tidy_options[@]}" "$sources" >"$log" 2>&1 || tidy_status=$?
# run-clang-tidy prints every command it runs and a count of the warnings it hid in system
# headers; the findings are what matters.
# Without the colours, which clang-tidy adds even into a file.
sed 's/\x1b\[[0-9;]*m//g' "$log" \
    | grep -v -E '^(clang-tidy-14 |[0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter|Applying fixes|Running clang-tidy)' \
    || true
if [ "$tidy_status" -ne 0 ]; then status=1; fi

if [ "$status" -ne 0 ]; then
    echo "--- check failed: see above (scripts/check.sh --fix mends the format and what clang-tidy can)" >&2
fi
exit "$status"
