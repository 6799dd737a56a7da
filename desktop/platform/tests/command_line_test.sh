#!/usr/bin/env bash
# A windowed program run as a user would from a terminal: --help and --version answer without
# any display, with no display to reach the program says so in one line and exits 1, where the
# toolkit alone would abort, and an unknown option gets one line and status 2. Arguments: the
# program, its name, the version it must print.
set -uo pipefail
program=$(realpath "$1") name=$2 version=$3
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-command-line.XXXXXX")
mkdir -m 700 "$scratch/runtime"
limit=
trap 'rm -rf "$scratch"' EXIT
failures=0

# run EXPECTED_STATUS ENV... -- ARGS...: runs the program with exactly that environment.
run() {
    local expected=$1
    shift
    local environment=()
    while [ "$1" != -- ]; do environment+=("$1"); shift; done
    shift
    (cd "$scratch" && env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime" LSAN_OPTIONS="${LSAN_OPTIONS:-}" \
        ASAN_OPTIONS="${ASAN_OPTIONS:-}" UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "${environment[@]}" \
        ${limit:+timeout "$limit"} "$program" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null)
    status=$?
    if [ "$status" -ne "$expected" ]; then
        echo "FAIL: $name $* exited $status, not $expected; it said: $(cat "$scratch/out" "$scratch/err")"
        failures=$((failures + 1))
        return 1
    fi
}
check() {  # DESCRIPTION CONDITION...
    local what=$1
    shift
    if ! "$@"; then
        echo "FAIL: $what"
        failures=$((failures + 1))
    fi
}
lines() { grep -c '' "$1"; }

# An X display number nobody serves here.
unserved=7
while [ -e "/tmp/.X11-unix/X$unserved" ]; do unserved=$((unserved + 1)); done

for help in --help -h; do
    if run 0 -- "$help"; then
        check "$help starts with the usage line" grep -q "^使い方: $name \[オプション\]" "$scratch/out"
        check "$help names --version" grep -q -- '--version' "$scratch/out"
        check "$help says nothing on standard error" test ! -s "$scratch/err"
    fi
done
if run 0 DISPLAY=":$unserved" -- --version; then
    check "--version prints '$name $version'" test "$(cat "$scratch/out")" = "$name $version"
fi

# What --help and --version print, lost into a full disk or a closed standard output: one line
# that says so, and status 1, never a silent success.
for case in "--help|>/dev/full|ディスクに空きがありません" "--version|>&-|書き込み先が閉じられています"; do
    IFS='|' read -r option output reason <<<"$case"
    (cd "$scratch" && eval 'env -i PATH=/usr/bin:/bin HOME="$scratch" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" "$program" "$option" '"$output"' 2>"$scratch/err" </dev/null')
    status=$?
    check "$option $output exits 1, not $status" test "$status" -eq 1
    check "$option $output says why in one line: $(cat "$scratch/err")" \
        grep -qx "$name: 標準出力に書き込めませんでした ($reason)。" "$scratch/err"
done

# No display at all, told of none, or told of one that is not there: one line and status 1.
for case in "none|" "platform|QT_QPA_PLATFORM=xcb" "unserved|DISPLAY=:$unserved"; do
    label=${case%%|*} setting=${case#*|}
    if run 1 $setting --; then
        check "[$label] one line on standard error, not $(lines "$scratch/err")" \
            test "$(lines "$scratch/err")" -eq 1
        check "[$label] it says the display is missing" grep -q "^$name: .*画面" "$scratch/err"
        check "[$label] nothing on standard output" test ! -s "$scratch/out"
    fi
done
grep -q "DISPLAY=:$unserved" "$scratch/err" || {
    echo "FAIL: the unreachable display is not named: $(cat "$scratch/err")"
    failures=$((failures + 1))
}

# A platform named on the command line needs no display of the environment: the program starts
# (and waits at its first window until timeout ends it) instead of being refused.
limit=5
for option in -platform --platform; do
    run 124 -- "$option" offscreen || true
done

limit=

# An option the program does not know: one line that names it, status 2, and no window. Given a
# window, a program that took it for a file would wait at its box until timeout ended it.
limit=60
if run 2 QT_QPA_PLATFORM=offscreen -- --bogus; then
    check "--bogus: one line on standard error, not $(lines "$scratch/err")" \
        test "$(lines "$scratch/err")" -eq 1
    check "--bogus is named as an unknown option" \
        grep -qx -- "$name: 不明なオプションです: --bogus (--help で使い方を表示します)" "$scratch/err"
    check "--bogus: nothing on standard output" test ! -s "$scratch/out"
fi

# The editor opens one problem file; of the others named it says on standard error that they
# stay unopened, and starts all the same.
if [ "$name" = LATTICE ]; then
    for row in 0 1 2 3 4 5 6 7 8 9; do
        printf '\t\tBmapData( %d,0)="0000000000"\r\n' "$row"
    done >"$scratch/first"
    printf '\r\n' >>"$scratch/first"
    (cd "$scratch" && exec env -i PATH=/usr/bin:/bin HOME="$scratch" XDG_RUNTIME_DIR="$scratch/runtime" \
        LSAN_OPTIONS="${LSAN_OPTIONS:-}" ASAN_OPTIONS="${ASAN_OPTIONS:-}" \
        UBSAN_OPTIONS="${UBSAN_OPTIONS:-}" QT_QPA_PLATFORM=offscreen \
        "$program" first second third >"$scratch/out" 2>"$scratch/err" </dev/null) &
    editor=$!
    said() { grep -c '^LATTICE: \(second\|third\): 開きませんでした。' "$scratch/err"; }
    for _ in $(seq 600); do
        [ "$(said)" -ge 2 ] || ! kill -0 "$editor" 2>/dev/null && break
        sleep 0.1
    done
    check "the editor started and is still open" kill -0 "$editor"
    kill "$editor" 2>/dev/null
    wait "$editor"
    check "second and third are said to be left unopened: $(cat "$scratch/err")" test "$(said)" -eq 2
    check "the first is opened without a word" test "$(grep -c first "$scratch/err")" -eq 0
fi
limit=

[ $failures -eq 0 ] || exit 1
echo "$name: --help, --version, unknown options and no display all answered"
