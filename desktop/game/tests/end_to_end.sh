#!/usr/bin/env bash
# Plays the real tessary on a virtual display: the first-start notice, a second copy, stage 1
# cleared with the mouse, the caption of stage 2, End by F9, and then the record file on disk.
# With --valgrind the first copy plays under valgrind's memcheck: any invalid read or write, or
# use of uninitialised memory, outside the system libraries listed in valgrind_system.supp fails
# the run; it exits 77 (skipped) when valgrind, xvfb-run or xdotool is missing.
# Usage: end_to_end.sh [--valgrind] path/to/tessary
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
open_run_with_mode play 99 "$@"
game=$program

record_ok() {  # expected best score
    [[ -f tessary.yen ]] || fail "no record file in $(pwd): $(ls)"
    local hex flag_hex flag
    hex=$(od -An -tx1 tessary.yen | tr -d ' \n')
    # " n \r\n hiscore \r\n", n being 1 to 4 digits.
    local tail_hex
    tail_hex=$(printf ' \r\n %s \r\n' "$1" | od -An -tx1 | tr -d ' \n')
    [[ $hex =~ ^20((3[0-9]){1,4})${tail_hex}$ ]] ||
        fail "record file holds:$(od -An -c tessary.yen)"
    flag_hex=${BASH_REMATCH[1]}
    flag=$(printf '%b' "$(sed 's/../\\x&/g' <<<"$flag_hex")")
    ((10#$flag >= 1 && 10#$flag <= 5000)) || fail "first number $flag is outside 1..5000"
}

# Four moves up take the red piece over stage 1's goals: 2 points, and stage 2 is shown.
clear_stage_one() {
    local row
    for row in 15 14 13 12; do
        cell 15 "$row"
        cell 15 $((row - 1))
    done
    caption_is "Tessary  - stage 2 / 2 point -"
}

step "first start: the notice comes before the window"
start_program "$here/valgrind_system.supp" "$game"
game_pid=$!
notice=$(wait_window 'βバージョン$') || fail "no first-start notice"
xdotool search --onlyvisible --name '^Tessary$' >/dev/null && fail "window shown before notice"
settle 0.3
key Return "$notice"
wait_gone 'βバージョン$' || fail "the notice did not close"
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
settle 0.5
read_window_size
[[ $width -eq 554 ]] || fail "window is $width pixels wide"
menu_height=$((height - 421))
((menu_height > 0 && menu_height < 60)) || fail "menu bar of $menu_height pixels"

step "a second copy ends at once, silently, and writes nothing"
expect_second_copy_refused "$game"
[[ ! -e tessary.yen ]] || fail "the second copy wrote the record file"

step "F6 is inactive, F5 starts stage 1"
key F6
caption_is "Tessary"
key F5
caption_is "Tessary  - stage 1 / 0 point -"

step "four moves up clear stage 1"
clear_stage_one

step "F9 ends the game and writes the record file"
key F9
wait_ended "$game_pid" || fail "the game is still running after F9"
ended_cleanly "$game_pid" "the game"
# A run in progress is never scored: the best score stays 0.
record_ok 0

step "next start: no notice, and a crashed copy's lock is taken over"
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
xdotool search --onlyvisible --name 'βバージョン$' >/dev/null && fail "the notice came again"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
[[ -f $XDG_RUNTIME_DIR/tessary.lock ]] || fail "no lock file where the crashed copy held it"
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "a stale lock kept the game from starting"
key F9
wait "$game_pid" || fail "the game ended with an error"
# What a kill in the middle of making the lock leaves: an empty file.
: >"$XDG_RUNTIME_DIR/tessary.lock"
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "an empty lock kept the game from starting"
key F9
wait "$game_pid" || fail "the game ended with an error"
record_ok 0

step "a new best score is on disk at once, and a log-out (SIGTERM) closes the game as End does"
start_program "$here/valgrind_system.supp" "$game"
game_pid=$!
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
key F5
caption_is "Tessary  - stage 1 / 0 point -"
clear_stage_one
# Three times to and fro use up stage 2's six moves: the run ends with 2 points, a new best.
for _ in 1 2 3; do
    cell 15 15
    cell 14 14
    cell 14 14
    cell 15 15
done
for _ in $(seq "$poll_tenths"); do
    [[ $(od -An -c tessary.yen | tr -d ' \n') == *\\r\\n2\\r\\n ]] && break
    sleep 0.1
done
record_ok 2
# What the close writes, not what the finale wrote, must be there after the signal.
rm tessary.yen
kill -TERM "$game_pid"
ended_cleanly "$game_pid" "the game, ended by SIGTERM,"
record_ok 2

if ! under_valgrind; then
    step "a display that goes away ends the game with its record written"
    # A display of its own, so that killing it leaves the scenario's display alone.
    Xvfb -displayfd 1 -screen 0 800x600x24 -nolisten tcp >../own-display 2>/dev/null &
    xvfb_pid=$!
    for _ in $(seq "$poll_tenths"); do
        [[ -s ../own-display ]] && break
        sleep 0.1
    done
    own_display=:$(head -1 ../own-display)
    DISPLAY=$own_display "$game" 2>/dev/null &
    game_pid=$!
    DISPLAY=$own_display timeout "$window_seconds" \
        xdotool search --sync --onlyvisible --name '^Tessary$' >/dev/null ||
        fail "the game window did not appear on its own display"
    rm tessary.yen
    kill -TERM "$xvfb_pid"
    wait "$xvfb_pid" 2>/dev/null || true
    wait_ended "$game_pid" || fail "the game still runs without its display"
    wait "$game_pid" 2>/dev/null || true
    record_ok 2
fi
echo "PASS"
