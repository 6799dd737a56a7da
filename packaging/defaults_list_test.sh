#!/usr/bin/env bash
# An install names the game the problem files' default handler in a folder that has no
# mimeapps.list yet, and never replaces one that holds someone's own choices.
# Usage: defaults_list_test.sh path/to/cmake build-dir
set -euo pipefail
cmake=$1 build=$2
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-defaults.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

"$cmake" --install "$build" --prefix "$scratch/fresh" >/dev/null
grep -qx 'application/x-tessary-problem=org.tessary.Tessary.desktop;' \
    "$scratch/fresh/share/applications/mimeapps.list" ||
    fail "an install into a fresh prefix does not make the game the default"

mkdir -p "$scratch/own/share/applications"
printf '[Default Applications]\ntext/plain=my-editor.desktop;\n' >"$scratch/own/share/applications/mimeapps.list"
cp "$scratch/own/share/applications/mimeapps.list" "$scratch/before"
"$cmake" --install "$build" --prefix "$scratch/own" >"$scratch/log"
cmp -s "$scratch/before" "$scratch/own/share/applications/mimeapps.list" ||
    fail "the install replaced a mimeapps.list that held someone's own choices"
grep -q 'Left as it is' "$scratch/log" || fail "the install did not say that it left the file"

# Installing again over our own file is no change of anyone's choices.
"$cmake" --install "$build" --prefix "$scratch/fresh" >"$scratch/log"
grep -q 'Left as it is' "$scratch/log" && fail "a second install took its own file for someone else's"
echo "the default handler is installed where none was, and nobody's own list is replaced"
