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

# Japanese text is joined without spaces: where two source lines of Japanese meet, the page says
# so in roff (\c, with \: where a line may break), or the reader sees a stray space (after 。
# or between two kana). Nor may a line end on an opening bracket or begin with a closing one or
# with 。 and 、, which Japanese typesetting never does. Checked at several widths.
japanese_layout_faults() { # rendered page on standard input -> the faulty lines
    python3 -c '
import re, sys
cjk = "[\u3000-\u30ff\u3400-\u9fff\uff00-\uffef]"
faults = [
    re.compile("[。、] (?! )"),
    re.compile(cjk + "(?<! ) (?! )" + cjk),
    re.compile("[「『（]$"),
    re.compile("^ *[」』）、。]"),
]
for number, line in enumerate(sys.stdin.read().splitlines(), 1):
    text = line.rstrip()
    if any(fault.search(text) for fault in faults):
        print(f"line {number}: {text.strip()}")
'
}
for page in "$pages"/ja/man6/*.6; do
    for width in 60 80 120; do
        faults=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=$width man -E UTF-8 -l -Tutf8 "$page" \
            2>/dev/null | col -b | japanese_layout_faults)
        [ -z "$faults" ] || fail "$page at $width columns: $faults"
    done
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
