#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# --sanitize: the same in build-sanitize, with AddressSanitizer and UndefinedBehaviorSanitizer in
# every target, stopping at the first report.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

sanitize=false
for argument in "$@"; do
    case "$argument" in
        --sanitize) sanitize=true ;;
        *)
            echo "usage: $0 [--sanitize]" >&2
            exit 2
            ;;
    esac
done

glyphix_install_packages
if "$sanitize"; then
    build="$GLYPHIX_ROOT/build-sanitize"
    glyphix_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHIX_WERROR=ON -DGLYPHIX_SANITIZE=ON
    # Leaks count as failures too.
    export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
else
    build="$GLYPHIX_ROOT/build"
    glyphix_build "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DGLYPHIX_WERROR=ON
fi

# The windows are tested without a display, and never with the real user's settings.
export QT_QPA_PLATFORM=offscreen
XDG_CONFIG_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT

ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)"
