#!/usr/bin/env bash
# Plays the real tessary on a virtual display from the keyboard alone, stage 1 to the finale:
# every stage with the solver's least moves turned into board cursor keys, the pointer never on
# the board. The captions, the score box and the best score in the record file must be those
# of the same run played with the mouse.
# Usage: keyboard_end_to_end.sh path/to/tessary path/to/keyboard_route
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    TESSARY_ROUTE=$(readlink -f "$2")
    export TESSARY_ROUTE
    run_outside keyboard 160 "$game"
fi

# Sends a whole stage's keys in one go, to the focused game window.
keys() { # key...
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --delay 25 "$@"
}

routes=$("$TESSARY_ROUTE") || fail "no key route for the stages"
[[ $(wc -l <<<"$routes") -eq 13 ]] || fail "the route covers $(wc -l <<<"$routes") stages"

step "start with a best score of 5, the pointer away from the window"
printf ' 77 \r\n 5 \r\n' >tessary.yen
xdotool mousemove 1000 740
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
sleep 0.5
key F5
caption_is "Tessary  - stage 1 / 0 point -"

score=0
while read -r stage limit moves route; do
    step "stage $stage: $moves moves of $limit"
    # shellcheck disable=SC2086 # one key name a word
    keys $route
    score=$((score + limit - moves))
    if ((stage < 13)); then
        caption_is "Tessary  - stage $((stage + 1)) / $score point -"
    fi
done <<<"$routes"

step "the score box of the last stage, closed with Return"
box=$(wait_window "^あなたのスコアは $score でした。\$") ||
    fail "no score box for $score points"
key Return "$box"
wait_gone '^あなたのスコアは' || fail "the score box did not close"
# The finale is drawn by the next tick, two seconds on; then the best score is the run's.
sleep 2.5
key F9
wait_ended "$game_pid" || fail "the game is still running after F9"
wait "$game_pid" || fail "the game ended with an error"
best=$((score > 5 ? score : 5))
# The record ends with " best \r\n".
[[ "$(tail -c "$((${#best} + 4))" tessary.yen | od -An -tx1)" == \
    "$(printf ' %s \r\n' "$best" | od -An -tx1)" ]] ||
    fail "the record file holds:$(od -An -c tessary.yen)"
echo "PASS"
