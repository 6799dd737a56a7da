#!/usr/bin/env bash
# Two clean trees of one commit give the same package and the same web archive, byte for byte.
# HEAD is cloned twice, at two places of different depth, and each clone is built from nothing:
# under its own umask, time zone and locale, one with its build folder inside the tree and one
# outside, one with the checkout's files stamped years back. The two packages (and the two
# archives of the browser page) must have the same sha256. The package's members are
# debian-binary, control.tar.xz and data.tar.xz, its version names the commit, its data is
# sorted, owned by root, stamped with the commit's time and holds neither tree's path. Only what
# the package needs is built. Exit 77 means skipped (the programs are not part of this build,
# or the tree is no git clone). TESSARY_KEEP_REPRODUCIBLE_TEST=1 keeps both trees.
# Usage: reproducible_test.sh source-dir cmake cpack programs-built version
set -euo pipefail
source_dir=$1 cmake=$2 cpack=$3 programs_built=$4 version=$5
jobs=${TESSARY_REPRODUCIBLE_JOBS:-2}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
if [ "$programs_built" != 1 ]; then
    echo "skipped: the game (tessary) and the editor (LATTICE) are not both part of this build"
    exit 77
fi
if ! commit=$(git -C "$source_dir" rev-parse --verify -q HEAD); then
    echo "skipped: $source_dir is no git clone, so there is no commit to clone twice"
    exit 77
fi
command -v em++ >/dev/null ||
    fail "em++ not found: install the missing Debian packages with scripts/install-deps.sh"
commit_time=$(git -C "$source_dir" log -1 --format=%ct)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-reproducible.XXXXXX")
trap '[ -n "${TESSARY_KEEP_REPRODUCIBLE_TEST:-}" ] || rm -rf "$scratch"' EXIT

# name tree build-folder umask TZ locale [file-time]: one clean tree of the commit, built; its
# package and web archive land in $scratch/name.
build_tree() {
    local name=$1 tree=$2 build=$3 mask=$4 zone=$5 language=$6 file_time=${7:-}
    local log=$scratch/$name.log
    git clone -q --no-hardlinks "$source_dir" "$tree"
    git -C "$tree" checkout -q --detach "$commit"
    if [ -n "$file_time" ]; then
        find "$tree" -path "$tree/.git" -prune -o -exec touch -h -d "@$file_time" {} +
    fi
    if ! (
        umask "$mask"
        export TZ=$zone LANG=$language LC_ALL=$language
        unset SOURCE_DATE_EPOCH
        cd "$tree"
        "$cmake" -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
        "$cmake" --build "$build" -j "$jobs" --target tessary LATTICE tessary-solve \
            tessary_launcher_icons tessary_documents
        "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/$name"
        NODE_PATH=/usr/share/nodejs "$cmake" --preset web
        "$cmake" --build --preset web -j "$jobs" --target tessary_web_archive
        cp build/web/tessary-web-*.tar.xz "$scratch/$name/"
    ) >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        fail "the $name tree did not build (TESSARY_KEEP_REPRODUCIBLE_TEST=1 keeps $log)"
    fi
}

second_language=C.UTF-8
if locale -a 2>/dev/null | grep -qix 'ja_JP.utf8'; then second_language=ja_JP.UTF-8; fi
build_tree first "$scratch/a/tessary" build/package 0022 UTC C.UTF-8
build_tree second "$scratch/somewhere/much/deeper/tessary-clone" "$scratch/elsewhere/build" \
    0002 Pacific/Kiritimati "$second_language" $((commit_time - 3 * 365 * 86400))

same_bytes() { # what, pattern: the first and the second tree's file of that name agree
    local one two
    one=$(find "$scratch/first" -maxdepth 1 -name "$2")
    two=$(find "$scratch/second" -maxdepth 1 -name "$2")
    [ -n "$one" ] && [ -n "$two" ] || fail "no $1 ($2) was made"
    read -r one_sum _ < <(sha256sum "$one")
    read -r two_sum _ < <(sha256sum "$two")
    echo "$1, first tree:  $one_sum  $(basename "$one")"
    echo "$1, second tree: $two_sum  $(basename "$two")"
    [ "$one_sum" = "$two_sum" ]
}

deb_differences() { # what differs between the two packages, for the failure message
    local side
    for side in first second; do
        mkdir -p "$scratch/$side-unpacked"
        dpkg-deb -R "$scratch/$side"/tessary_*.deb "$scratch/$side-unpacked"
    done
    diff -rq "$scratch/first-unpacked" "$scratch/second-unpacked" |
        sed -e "s,$scratch/first-unpacked,," -e "s, and $scratch/second-unpacked[^ ]*,," | head -n 20
}

if ! same_bytes package 'tessary_*.deb'; then
    fail "two packages of one commit differ: $(deb_differences | tr '\n' ' ')"
fi
same_bytes "web archive" 'tessary-web-*.tar.xz' || fail "two web archives of one commit differ"

deb=$(find "$scratch/first" -maxdepth 1 -name 'tessary_*.deb')
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] ||
    fail "the package's version is '$(dpkg-deb -f "$deb" Version)', not this build's $version"
members=$(ar t "$deb" | tr '\n' ' ')
[ "$members" = "debian-binary control.tar.xz data.tar.xz " ] ||
    fail "the package's members are '$members', not debian-binary, control.tar.xz and data.tar.xz"
listing=$(dpkg-deb --fsys-tarfile "$deb" | tar -tv --numeric-owner --full-time)
owners=$(awk '{ print $2 }' <<<"$listing" | sort -u)
[ "$owners" = 0/0 ] || fail "archive members are owned by $(tr '\n' ' ' <<<"$owners")"
names=$(dpkg-deb --fsys-tarfile "$deb" | tar -t)
[ "$names" = "$(LC_ALL=C sort <<<"$names")" ] || fail "the archive's members are not sorted"
stamp=$(TZ=UTC date -d "@$commit_time" '+%Y-%m-%d %H:%M:%S')
stamps=$(TZ=UTC dpkg-deb --fsys-tarfile "$deb" | TZ=UTC tar -tv --full-time | awk '{ print $4, $5 }' |
    sort -u)
[ "$stamps" = "$stamp" ] || fail "members are stamped $(tr '\n' ' ' <<<"$stamps"), not the commit's $stamp"
mkdir -p "$scratch/files"
dpkg-deb -x "$deb" "$scratch/files"
if paths=$(grep -rl -e "$scratch" "$scratch/files"); then
    fail "the package holds the path it was built at: $paths"
fi
echo "two clean trees of one commit make the same package and the same web archive"
