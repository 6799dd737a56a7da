#!/usr/bin/env bash
# Checks the manual pages as lintian does (man --warnings) and that each page describes every
# option its program's --help lists, so that an option added later shows up here until both
# pages have it. Arguments: the folder of the built pages (English in man6/, Japanese in
# ja/man6/), then program=path pairs for the programs that are built.
set -uo pipefail
pages=$1
shift
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

for page in "$pages"/man6/*.6 "$pages"/ja/man6/*.6; do
    messages=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 \
        man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    # groff cannot break Japanese text between words it does not see; lintian lets these pass for
    # Japanese pages too.
    if [[ $page == */ja/* ]]; then
        messages=$(grep -v -e "cannot adjust line" -e "can't break line" <<<"$messages")
    fi
    [ -z "$messages" ] || fail "$page: $messages"
done

for pair in "$@"; do
    program=${pair%%=*} path=${pair#*=}
    options=$(env -i PATH=/usr/bin:/bin "$path" --help | grep -oE -- '--[a-z][a-z-]*' | sort -u)
    [ -n "$options" ] || fail "$program --help lists no option"
    for page in "$pages/man6/$program.6" "$pages/ja/man6/$program.6"; do
        [ -f "$page" ] || { fail "no manual page $page"; continue; }
        for option in $options; do
            grep -qF -- "${option//-/\\-}" "$page" || fail "$page does not describe $option"
        done
    done
done

[ $failures -eq 0 ] || exit 1
echo "the manual pages are clean and describe every option of: ${*%%=*}"
