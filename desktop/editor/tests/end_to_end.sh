#!/usr/bin/env bash
# Drives the real LATTICE on a virtual display as a stage maker would, then checks the file it
# wrote byte for byte, a screenshot, the single-instance lock and the take-over of a stale lock.
# With --valgrind the first copy is worked under valgrind's memcheck and closed by its close
# button: any invalid read or write, or use of uninitialised memory, outside the system libraries
# listed in valgrind_system.supp fails the run; it exits 77 (skipped) when valgrind, xvfb-run,
# xdotool or python3 is missing.
# Usage: end_to_end.sh [--valgrind] path/to/LATTICE
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
# Its copy under memcheck is closed by its close button, which close_window presses.
valgrind_tools=(python3)
open_run_with_mode stage 110 "$@"
lattice=$program

start_editor() {
    "$lattice" &
    editor_pid=$!
    wait_editor_window
}

wait_editor_window() {
    window=$(wait_window '^Gridwright$') || fail "the editor window did not appear"
    settle 0.3
}

step "start the editor"
start_program "$here/valgrind_system.supp" "$lattice"
editor_pid=$!
wait_editor_window

step "a second copy ends at once and opens no window"
set +e
timeout 10 "$lattice"
second=$?
set -e
[[ $second -eq 0 ]] || fail "the second copy ended with $second"
count=$(xdotool search --onlyvisible --name '^Gridwright$' | wc -l)
[[ $count -eq 1 ]] || fail "$count editor windows after the second start"

step "paint a stage"
palette 0 2        # Hole
board 0 0
board 9 9
palette 1 4        # StarPiece
board 3 2
palette 0 1 3      # Target, with the right button
board 5 7 2        # painted with the middle button
# A drag paints only where the button went down.
xdotool mousemove --window "$window" $((10 + 4 * 40 + 20)) $((10 + 4 * 40 + 20)) mousedown 1
xdotool mousemove --window "$window" $((10 + 8 * 40 + 20)) $((10 + 4 * 40 + 20))
sleep 0.1
xdotool mouseup 1
sleep 0.1

step "name the file and press Escape"
press $((416 + 40)) $((360 + 9))
xdotool key ctrl+a BackSpace
xdotool type --delay 50 e2e
sleep 0.2
xdotool key Escape

box=$(wait_window '^問題ファイル作成完了$') || fail "no completion box"
settle 0.3
import -window root "$PWD/../shot.png"
[[ "$(xdotool getwindowname "$window")" == e2eyen ]] ||
    fail "caption reads '$(xdotool getwindowname "$window")'"

step "close the box"
key Return "$box"
wait_gone '^問題ファイル作成完了$' || fail "box still open"

step "compare the file"
expected="$PWD/../expected"  # beside the stage folder, which must hold only e2e
for row in 0 1 2 3 4 5 6 7 8 9; do
    case $row in
        0) cells=3000000000 ;;
        2) cells=000a000000 ;;
        4) cells=0000100000 ;;
        7) cells=0000010000 ;;
        9) cells=0000000003 ;;
        *) cells=0000000000 ;;
    esac
    printf '\t\tBmapData( %d,0)="%s"\r\n' "$row" "$cells"
done >"$expected"
printf '\r\n' >>"$expected"
[[ -f e2e ]] || fail "no file e2e in $(pwd): $(ls)"
cmp e2e "$expected" || { od -c e2e | head -40; fail "the file differs"; }
[[ $(stat -c %s e2e) -eq 312 ]] || fail "the file is not 312 bytes"
[[ $(ls | wc -l) -eq 1 ]] || fail "more than the one file was left: $(ls)"

step "the screenshot shows the painted board"
pixel() { convert "$PWD/../shot.png" -format "%[pixel:p{$1,$2}]" info:; }
[[ "$(pixel 30 30)" == "srgb(0,0,0)" || "$(pixel 30 30)" == "black" ]] ||
    fail "the hole at cell 0,0 shows $(pixel 30 30)"
[[ "$(pixel 70 30)" != "srgb(0,0,0)" && "$(pixel 70 30)" != "black" ]] ||
    fail "the floor at cell 1,0 shows black"

if under_valgrind; then
    step "close the window"
    close_window "$window"
    wait_ended "$editor_pid" || fail "the editor is still running after its window closed"
    ended_cleanly "$editor_pid" "the editor"
    start_editor
fi

step "a crashed copy's lock does not block the next start"
kill -KILL "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
sleep 0.3
start_editor
kill -TERM "$editor_pid"
wait "$editor_pid" 2>/dev/null || true

# A log-out must not hang on an editor whose box waits for a click, before or in its main loop.
for signal in TERM HUP INT; do
    step "SIG$signal ends the editor while the warning for a file it cannot open is up"
    "$lattice" notastage 2>signal-errors &
    editor_pid=$!
    wait_window '^問題ファイルを開けません$' >/dev/null || fail "no warning for a missing file"
    kill "-$signal" "$editor_pid"
    wait_ended "$editor_pid" || fail "the editor is still running after SIG$signal"
    wait "$editor_pid" || fail "the editor ended with an error after SIG$signal"
    grep -q '^LATTICE: ' signal-errors && fail "standard error says: $(cat signal-errors)"
    wait_gone '^Gridwright$' || fail "the window stayed after SIG$signal"
done
echo "PASS"
