#!/usr/bin/env bash
# The problem-file type installed into a scratch data folder, as a package installs it: after
# update-mime-database the desktop's type lookup must name a file the editor exported (and one
# with LF line ends) a problem file, and leave other text as it was.
# Usage: mime_test.sh path/to/org.tessary.Tessary.problem.xml
set -uo pipefail
definition=$1
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-mime.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for tool in update-mime-database gio; do
    command -v "$tool" >/dev/null || {
        echo "$tool not found: install the missing Debian packages with scripts/install-deps.sh"
        exit 1
    }
done

mkdir -p "$scratch/share/mime/packages"
cp "$definition" "$scratch/share/mime/packages/"
XDG_DATA_DIRS="$scratch/share:/usr/share" update-mime-database "$scratch/share/mime" || fail "update-mime-database refused the definition"

# The bytes the editor writes for its start-up board: ten rows of floor, CR LF, an empty line.
for row in 0 1 2 3 4 5 6 7 8 9; do
    printf '\t\tBmapData( %d,0)="0000000000"\r\n' "$row"
done >"$scratch/Filename"
printf '\r\n' >>"$scratch/Filename"
[ "$(wc -c <"$scratch/Filename")" -eq 312 ] || fail "the sample is not 312 bytes"
tr -d '\r' <"$scratch/Filename" >"$scratch/lf-ends"
printf 'BmapData( 0,0)="0000000000"\r\n' >"$scratch/no-tabs"
printf 'a shopping list\n' >"$scratch/notes"
# The same rows quoted in a mail: the magic holds only at the very first byte.
{
    printf '> '
    cat "$scratch/Filename"
} >"$scratch/quoted"

type_of() {
    XDG_DATA_HOME="$scratch/share" XDG_DATA_DIRS="$scratch/share:/usr/share" GIO_USE_VFS=local \
        gio info -a standard::content-type "$1" 2>/dev/null | sed -n 's/.*content-type: //p'
}
for file in Filename lf-ends; do
    found=$(type_of "$scratch/$file")
    [ "$found" = application/x-tessary-problem ] || fail "$file is taken for '$found'"
done
for file in no-tabs notes quoted; do
    found=$(type_of "$scratch/$file")
    [ "$found" = text/plain ] || fail "$file is taken for '$found', not text/plain"
done

[ $failures -eq 0 ] || exit 1
echo "problem files are known by their content"
