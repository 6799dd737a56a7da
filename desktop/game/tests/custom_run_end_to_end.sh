#!/usr/bin/env bash
# A custom run of the real tessary on a virtual display: a problem file played with the solver's
# moves to its score box and finale, the record file never touched, the lock of the real game
# still holding while a custom run starts beside it, a stage code played the same way, and a run
# left with no stage ending with 2.
# Usage: custom_run_end_to_end.sh path/to/tessary path/to/tessary-solve
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    # run_outside re-runs this script with the game and --inside; the solver rides along.
    TESSARY_SOLVER=$(readlink -f "$2")
    export TESSARY_SOLVER
    run_outside custom 140 "$game"
fi
solver=$TESSARY_SOLVER

# The first stored stage of the game, as the editor writes it: 9 moves at least.
write_stage() { # file
    local rows=(6003113333 0033140333 0000000333 0005003333 3000333333
        3333333333 3333333333 3333333333 3333333333 3333333333)
    local r
    : >"$1"
    for r in "${!rows[@]}"; do printf '\t\tBmapData( %d,0)="%s"\r\n' "$r" "${rows[r]}" >>"$1"; done
    printf '\r\n' >>"$1"
}

# The window of one process, found by its pid among windows of the same caption.
window_of() { # pid
    timeout "$window_seconds" xdotool search --all --sync --onlyvisible --pid "$1" --name '^Tessary' |
        head -1
}

# Plays every move of the solver's answer with the mouse.
# Starts a custom run of mystage, plays it to the score box and the finale, and ends it with F9.
play_custom_run() {
    "$game" mystage &
    local pid=$!
    window=$(window_of "$pid") || fail "the custom run's window did not appear"
    xdotool search --onlyvisible --name 'βバージョン$' >/dev/null &&
        fail "a custom run showed the first-start notice"
    read_window_size
    menu_height=$((height - 421))
    key F5
    caption_is "Tessary  - stage 1 / 0 point - mystage"
    [[ -z $shots ]] || import -window root "$shots/custom-run.png"
    play_solution "$solver" mystage
    local box
    box=$(wait_window '^あなたのスコアは 2 でした。$') || fail "no score box after the last stage"
    [[ -z $shots ]] || import -window root "$shots/custom-score.png"
    key Return "$box"
    wait_gone '^あなたのスコアは' || fail "the score box did not close"
    # Start comes back only when the finale has been drawn; it starts the run again.
    sleep 2.5
    key F5
    caption_is "Tessary  - stage 1 / 0 point - mystage"
    key F9
    wait_ended "$pid" || fail "the custom run is still running after F9"
    wait "$pid" || fail "the custom run ended with an error"
}

# A folder to keep screenshots of the run in, for a look at the windows; none by default.
shots=${TESSARY_SCREENSHOTS:-}
write_stage mystage

step "a custom run plays its stage to the score box and the finale, and writes no record"
play_custom_run
[[ ! -e tessary.yen ]] || fail "the custom run wrote a record file"

step "beside a running game: a second game is refused, a custom run starts"
printf ' 77 \r\n 5 \r\n' >tessary.yen
cp tessary.yen record-before
"$game" &
real_pid=$!
window=$(window_of "$real_pid") || fail "the game window did not appear"
expect_second_copy_refused "$game"
shots=
play_custom_run
cmp -s tessary.yen record-before || fail "the custom run changed the record file"
window=$(window_of "$real_pid")
key F9
wait "$real_pid" || fail "the game ended with an error"
# The game itself rewrites the record at its close; what a custom run must leave is that.
cp tessary.yen record-before

step "a stage code plays as the stage of its file, named by the code's start"
code=$("$solver" --encode mystage) || fail "the solver gave no code for mystage"
"$game" "$code" &
pid=$!
window=$(window_of "$pid") || fail "the window of a run of a code did not appear"
key F5
caption_is "Tessary  - stage 1 / 0 point - ${code:0:10}…"
play_solution "$solver" "$code"
box=$(wait_window '^あなたのスコアは 2 でした。$') || fail "no score box after the code's stage"
key Return "$box"
wait_gone '^あなたのスコアは' || fail "the score box did not close"
key F9
wait_ended "$pid" || fail "the run of a code is still running after F9"
wait "$pid" || fail "the run of a code ended with an error"
cmp -s tessary.yen record-before || fail "a run of a code touched the record file"

step "a run with no stage left says why and ends with 2"
printf 'not a stage\n' >broken
"$game" broken 2>errors &
pid=$!
# The window comes up at once and checks the file; the box then stands over it, under the same
# name: the window shown last.
window=$(window_of "$pid") || fail "the custom run's window did not appear"
box=
for _ in $(seq "$poll_tenths"); do
    box=$(xdotool search --onlyvisible --pid "$pid" --name '^Tessary$' | grep -vx "$window" |
        head -1) && [[ -n $box ]] && break
    sleep 0.1
done
[[ -n $box ]] || fail "no message for a run with no stage"
key Return "$box"
wait_ended "$pid" || fail "the game kept running without a stage"
status=0
wait "$pid" || status=$?
[[ $status -eq 2 ]] || fail "a run without a stage ended with $status, not 2"
grep -q '^tessary: broken: 1 行目' errors || fail "standard error says: $(cat errors)"
grep -q '遊べるステージがひとつもありません' errors || fail "standard error says: $(cat errors)"
cmp -s tessary.yen record-before || fail "a run without a stage touched the record file"
echo "PASS"
