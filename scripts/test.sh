#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless.
# --sanitize: the same in build-sanitize, with AddressSanitizer and UndefinedBehaviorSanitizer in
# every target, stopping at the first report.
# --fallbacks: the same in build-fallbacks, with the standard C++ fallbacks forced in place of the
# platform's faster searches (GLYPHIX_PORTABLE_ONLY).
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/setup.sh"

sanitize=false
fallbacks=false
for argument in "$@"; do
    case "$argument" in
        --sanitize) sanitize=true ;;
        --fallbacks) fallbacks=true ;;
        *)
            echo "usage: $0 [--sanitize | --fallbacks]" >&2
            exit 2
            ;;
    esac
done

# The presets (CMakePresets.json) hold the options; the sanitize test preset also makes leaks
# count as failures.
preset=dev
if "$sanitize"; then
    preset=sanitize
elif "$fallbacks"; then
    preset=fallbacks
fi

glyphix_install_packages
glyphix_build "$preset"

# The windows are tested without a display (the test presets say so too), and never with the
# real user's settings. The tests of the build's own programs expect the portable layout of the
# build tree (the presets choose it), so that none of them reaches the real user's key folder.
export QT_QPA_PLATFORM=offscreen
XDG_CONFIG_HOME="$(mktemp -d)"
XDG_STATE_HOME="$(mktemp -d)"
export XDG_CONFIG_HOME XDG_STATE_HOME
trap 'rm -rf "$XDG_CONFIG_HOME" "$XDG_STATE_HOME"' EXIT

cd "$GLYPHIX_ROOT"
ctest --preset "$preset" --parallel "$(glyphix_jobs)"
