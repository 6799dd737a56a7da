#!/usr/bin/env bash
# Plays the real tessary under valgrind's memcheck on a virtual display: the first-start notice,
# F5, stage 1 cleared with the mouse, the caption of stage 2, and F9. Any invalid read or write,
# or use of uninitialised memory, outside the system libraries listed in valgrind_system.supp
# fails the run. Exits 77 (skipped) when valgrind, xvfb-run or xdotool is missing.
# Usage: valgrind_end_to_end.sh path/to/tessary
set -euo pipefail

game=$(readlink -f "$1")
self=$(readlink -f "$0")
suppressions=$(dirname "$self")/valgrind_system.supp

if [[ "${2:-}" != --inside ]]; then
    for tool in valgrind xvfb-run xdotool; do
        command -v "$tool" >/dev/null || {
            echo "SKIP: $tool is not installed"
            exit 77
        }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    mkdir "$work/play"
    cd "$work/play"
    # A private runtime directory, so a game the user runs elsewhere cannot hold our lock.
    export XDG_RUNTIME_DIR="$work/runtime" VALGRIND_LOG="$work/valgrind.log"
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR
    status=0
    # Its own range of display numbers, so that it does not race the editor's run for one.
    xvfb-run -a -n 120 -s '-screen 0 1024x768x24' "$self" "$game" --inside || status=$?
    if [[ $status -ne 0 ]]; then
        cat "$VALGRIND_LOG" >&2 || true
        exit "$status"
    fi
    grep -E 'ERROR SUMMARY' "$VALGRIND_LOG"
    exit 0
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $(date +%T) $*"; }

# Under valgrind everything runs some twenty times slower: generous waits.
wait_window() {  # name regex -> window id
    timeout 120 xdotool search --sync --onlyvisible --name "$1" | head -1
}
caption_is() {  # expected caption; waits up to 60 s for it
    for _ in $(seq 600); do
        [[ "$(xdotool getwindowname "$window")" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "caption reads '$(xdotool getwindowname "$window")', not '$1'"
}
key() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$1"
    sleep 0.5
}
# Presses on board cell (column, row): the drawing area starts at (10, 10) of the client area,
# below the menu bar.
cell() {
    xdotool mousemove --window "$window" $((10 + ($1 - 10) * 40 + 20)) \
        $((menu_height + 10 + ($2 - 10) * 40 + 20)) click 1
    sleep 0.3
}

step "start under valgrind: the first-start notice, then the window"
valgrind --tool=memcheck --error-exitcode=99 --num-callers=40 --leak-check=no \
    --child-silent-after-fork=yes --suppressions="$suppressions" \
    --log-file="$VALGRIND_LOG" "$game" &
game_pid=$!
notice=$(wait_window 'βバージョン$') || fail "no first-start notice"
sleep 1
xdotool windowfocus --sync "$notice" 2>/dev/null || true
xdotool key Return
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
sleep 1
read -r height < <(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Geometry: [0-9]*x\([0-9]*\).*/\1/p')
menu_height=$((height - 421))

step "F5 starts stage 1; four moves up clear it"
key F5
caption_is "Tessary  - stage 1 / 0 point -"
for row in 15 14 13 12; do
    cell 15 "$row"
    cell 15 $((row - 1))
done
# The wipe, the pause and the advance play through the real timer.
caption_is "Tessary  - stage 2 / 2 point -"

step "F9 ends the game and writes the record file"
key F9
status=0
wait "$game_pid" || status=$?
[[ $status -ne 99 ]] || fail "valgrind found errors"
[[ $status -eq 0 ]] || fail "the game ended with $status"
[[ -f tessary.yen ]] || fail "no record file"
step "PASS"
