#!/usr/bin/env bash
# Two packages made from one build of one commit are the same bytes: cpack twice, the second
# time after every file of the build has a new time stamp, in another time zone and under
# another umask; their sha256 must agree. The package is xz-compressed, its members are sorted,
# owned by root and stamped with the commit's time. Exit 77 means skipped (programs not built).
# Usage: reproducible_test.sh build-dir cpack programs-built source-dir
set -euo pipefail
build_dir=$1 cpack=$2 programs_built=$3 source_dir=$4
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
if [ "$programs_built" != 1 ]; then
    echo "skipped: the game (tessary) and the editor (LATTICE) are not both part of this build"
    exit 77
fi
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-reproducible.XXXXXX")
trap '[ -n "${TESSARY_KEEP_REPRODUCIBLE_TEST:-}" ] || rm -rf "$scratch"' EXIT

package() { # output folder
    if ! (unset SOURCE_DATE_EPOCH; "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$1") \
        >"$1.log" 2>&1; then
        cat "$1.log" >&2
        fail "cpack could not build the package"
    fi
    find "$1" -maxdepth 1 -name 'tessary_*.deb'
}

first=$(package "$scratch/first")
# Everything the package is made of gets a new time, as a later build of the same commit would.
find "$build_dir/bin" "$build_dir/packaging" -type f -exec touch {} +
second=$(TZ=Pacific/Kiritimati; export TZ; umask 0002; package "$scratch/second")
[ -n "$first" ] && [ -n "$second" ] || fail "cpack made no package"
read -r first_sum _ < <(sha256sum "$first")
read -r second_sum _ < <(sha256sum "$second")
echo "first:  $first_sum"
echo "second: $second_sum"
[ "$first_sum" = "$second_sum" ] || fail "two packages of one commit differ"

members=$(ar t "$first" | tr '\n' ' ')
[ "$members" = "debian-binary control.tar.gz data.tar.xz " ] ||
    fail "the package's members are '$members', not debian-binary, control and data.tar.xz"
listing=$(dpkg-deb --fsys-tarfile "$first" | tar -tv --numeric-owner --full-time)
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = 0/0 ] || fail "archive members are owned by $(tr '\n' ' ' <<<"$owners")"
names=$(dpkg-deb --fsys-tarfile "$first" | tar -t)
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the archive's members are not sorted"
commit_time=$(git -C "$source_dir" log -1 --format=%ct 2>/dev/null || true)
if [ -n "$commit_time" ]; then
    stamp=$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
    stamps=$(TZ=UTC dpkg-deb --fsys-tarfile "$first" | TZ=UTC tar -tv --full-time |
        awk '{ print $4, $5 }' | sort -u)
    [ "$stamps" = "$stamp" ] || fail "members are stamped $(tr '\n' ' ' <<<"$stamps"), not the commit's $stamp"
fi
echo "two packages of one commit are the same bytes: $first_sum"
