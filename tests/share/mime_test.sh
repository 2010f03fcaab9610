#!/usr/bin/env bash
# The key files' types as shared-mime-info builds them into a database: each glob names its
# type, and the source key is a kind of text. Skipped (77) without update-mime-database.
# usage: mime_test.sh GLYPHIX_XML
set -euo pipefail
xml="$1"
command -v update-mime-database >/dev/null || exit 77
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/mime/packages"
cp "$xml" "$work/mime/packages/glyphix.xml"
update-mime-database "$work/mime" >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
failures=0
expect() {
    grep -qxF "$2" "$work/mime/$1" || { echo "FAILED: $1 lacks '$2'" >&2; failures=$((failures + 1)); }
}
expect globs2 "50:text/x-glyphix-source-key:*.eky"
expect globs2 "50:application/x-glyphix-compiled-key:*.dek"
expect subclasses "text/x-glyphix-source-key text/plain"
expect icons "text/x-glyphix-source-key:text-x-glyphix-source-key"
expect icons "application/x-glyphix-compiled-key:application-x-glyphix-compiled-key"
[ "$failures" -eq 0 ]
