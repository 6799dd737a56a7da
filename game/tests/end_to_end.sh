#!/usr/bin/env bash
# Plays the real tessary on a virtual display: the first-start notice, a second copy, stage 1
# cleared with the mouse, the caption of stage 2, End by F9, and then the record file on disk.
# Usage: end_to_end.sh path/to/tessary
set -euo pipefail

game=$(readlink -f "$1")
self=$(readlink -f "$0")

if [[ "${2:-}" != --inside ]]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    mkdir "$work/play"
    cd "$work/play"
    # A private runtime directory, so a game the user runs elsewhere cannot hold our lock.
    export XDG_RUNTIME_DIR="$work/runtime"
    unset QT_QPA_PLATFORM
    xvfb-run -a -s '-screen 0 1024x768x24' "$self" "$game" --inside
    exit
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $*"; }

wait_window() {  # name regex -> window id
    timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -1
}
wait_gone() {  # name regex
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}
caption_is() {  # expected caption; waits up to 10 s for it
    for _ in $(seq 100); do
        [[ "$(xdotool getwindowname "$window")" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "caption reads '$(xdotool getwindowname "$window")', not '$1'"
}
key() {
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key "$1"
    sleep 0.2
}
# Presses on board cell (column, row) of the 30x30 grid; the board's drawing area starts at
# (10, 10) of the client area, which lies below the menu bar.
cell() {
    xdotool mousemove --window "$window" $((10 + ($1 - 10) * 40 + 20)) \
        $((menu_height + 10 + ($2 - 10) * 40 + 20)) click 1
    sleep 0.1
}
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

step "first start: the notice comes before the window"
"$game" &
game_pid=$!
notice=$(wait_window 'βバージョン$') || fail "no first-start notice"
xdotool search --onlyvisible --name '^Tessary$' >/dev/null && fail "window shown before notice"
sleep 0.3
xdotool windowfocus --sync "$notice" 2>/dev/null || true
xdotool key Return
wait_gone 'βバージョン$' || fail "the notice did not close"
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
sleep 0.5
read -r width height < <(xdotool getwindowgeometry "$window" |
    sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
[[ $width -eq 554 ]] || fail "window is $width pixels wide"
menu_height=$((height - 421))
((menu_height > 0 && menu_height < 60)) || fail "menu bar of $menu_height pixels"

step "a second copy ends at once, silently, and writes nothing"
set +e
timeout 10 "$game"
second=$?
set -e
[[ $second -eq 0 ]] || fail "the second copy ended with $second"
[[ $(xdotool search --onlyvisible --name '^Tessary' | wc -l) -eq 1 ]] ||
    fail "more than one game window"
[[ ! -e tessary.yen ]] || fail "the second copy wrote the record file"

step "F6 is inactive, F5 starts stage 1"
key F6
caption_is "Tessary"
key F5
caption_is "Tessary  - stage 1 / 0 point -"

step "four moves up clear stage 1"
for row in 15 14 13 12; do
    cell 15 "$row"
    cell 15 $((row - 1))
done
caption_is "Tessary  - stage 2 / 2 point -"

step "F9 ends the game and writes the record file"
key F9
for _ in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$game_pid" 2>/dev/null && fail "the game is still running after F9"
wait "$game_pid" || fail "the game ended with an error"
# A run in progress is never scored: the best score stays 0.
record_ok 0

step "next start: no notice, and a crashed copy's lock is taken over"
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
xdotool search --onlyvisible --name 'βバージョン$' >/dev/null && fail "the notice came again"
kill -KILL "$game_pid"
wait "$game_pid" 2>/dev/null || true
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "a stale lock kept the game from starting"
key F9
wait "$game_pid" || fail "the game ended with an error"
record_ok 0
echo "PASS"
