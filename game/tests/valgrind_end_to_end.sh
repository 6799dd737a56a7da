#!/usr/bin/env bash
# Plays the real tessary under valgrind's memcheck on a virtual display: the first-start notice,
# F5, stage 1 cleared with the mouse, the caption of stage 2, and F9. Any invalid read or write,
# or use of uninitialised memory, outside the system libraries listed in valgrind_system.supp
# fails the run. Exits 77 (skipped) when valgrind, xvfb-run or xdotool is missing.
# Usage: valgrind_end_to_end.sh path/to/tessary
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../scripts/testing/virtual_display.sh
source "$here/../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    require_tools valgrind xvfb-run xdotool
    run_outside play 120 "$game" --valgrind
fi
valgrind_pace

step "start under valgrind: the first-start notice, then the window"
start_under_valgrind "$here/valgrind_system.supp" "$game"
game_pid=$!
notice=$(wait_window 'βバージョン$') || fail "no first-start notice"
sleep 1
key Return "$notice"
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
sleep 1
read_window_size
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
ended_cleanly "$game_pid" "the game"
[[ -f tessary.yen ]] || fail "no record file"
step "PASS"
