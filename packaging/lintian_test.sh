#!/usr/bin/env bash
# Builds the Debian package from a build tree and checks it as Debian's archive would: lintian
# with its pedantic tags shown, failing on any error or warning. Exit 77 means skipped (the
# programs are not built yet).
set -euo pipefail
build_dir=$1 cpack=$2 programs_built=$3

if [ "$programs_built" != 1 ]; then
    echo "skipped: the game (tessary) and the editor (LATTICE) are not both part of this build"
    exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-lintian.XXXXXX")
trap 'rm -rf "$scratch"' EXIT

if ! "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    echo "FAIL: cpack could not build the package" >&2
    exit 1
fi
deb=$(find "$scratch" -maxdepth 1 -name 'tessary_*.deb')
[ -n "$deb" ] || { echo "FAIL: cpack made no package" >&2; exit 1; }

# Information and pedantic tags are shown for the reader; errors and warnings fail the test, also
# through an override that lintian would only report as used.
status=0
lintian --pedantic --display-info --show-overrides --fail-on error,warning "$deb" \
    2> >(grep -v 'running with root privileges' >&2) | tee "$scratch/lintian.log" || status=$?
if [ $status -ne 0 ] || grep -q '^[EW]: ' "$scratch/lintian.log"; then
    echo "FAIL: lintian found errors or warnings in $(basename "$deb")" >&2
    exit 1
fi
echo "lintian: no errors and no warnings in $(basename "$deb")"
