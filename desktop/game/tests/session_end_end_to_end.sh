#!/usr/bin/env bash
# Ends the real tessary with SIGTERM, as a log-out does, at the two moments when a run's score
# is known but the finale has not yet raised the best score: while the box 「あなたのスコアは …
# でした。」 after the last stage is open, and in the pause after a give-up. Either way the game
# must end by itself with the record holding the better of the old best and the run's score.
# A box that is open when the signal comes goes with the game: the first-start notice too.
# Usage: session_end_end_to_end.sh path/to/tessary path/to/keyboard_route
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    TESSARY_ROUTE=$(readlink -f "$2")
    export TESSARY_ROUTE
    run_outside session-end 205 "$game"
fi

# Sends a whole stage's keys in one go, to the focused game window.
keys() { # key...
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --delay 25 "$@"
}

# The record ends with " best \r\n".
best_is() { # best
    [[ "$(tail -c "$((${#1} + 4))" tessary.yen | od -An -tx1)" == \
        "$(printf ' %s \r\n' "$1" | od -An -tx1)" ]]
}

start_game() { # old best
    printf ' 77 \r\n %s \r\n' "$1" >tessary.yen
    xdotool mousemove 1000 740
    "$game" &
    game_pid=$!
    window=$(wait_window '^Tessary$') || fail "the game window did not appear"
    sleep 0.5
    key F5
    caption_is "Tessary  - stage 1 / 0 point -"
}

# Ends the game with SIGTERM; it must end by itself, with status 0.
end_session() {
    kill -TERM "$game_pid"
    wait_ended "$game_pid" || fail "the game is still running after SIGTERM"
    wait "$game_pid" || fail "the game ended with an error"
}

routes=$("$TESSARY_ROUTE") || fail "no key route for the stages"
[[ $(wc -l <<<"$routes") -eq 13 ]] || fail "the route covers $(wc -l <<<"$routes") stages"

step "SIGTERM while the first-start notice is open ends the game, which writes nothing"
"$game" &
game_pid=$!
wait_window 'βバージョン$' >/dev/null || fail "no first-start notice"
end_session
[[ ! -e tessary.yen ]] || fail "the record file was written"

step "every stage cleared, then SIGTERM while the score box is open"
start_game 5
score=0
while read -r stage limit moves route; do
    # shellcheck disable=SC2086 # one key name a word
    keys $route
    score=$((score + limit - moves))
    if ((stage < 13)); then
        caption_is "Tessary  - stage $((stage + 1)) / $score point -"
    fi
done <<<"$routes"
((score > 5)) || fail "the run scored only $score, no new best"
wait_window "^あなたのスコアは $score でした。\$" >/dev/null || fail "no score box for $score points"
end_session
best_is "$score" || fail "the record file holds:$(od -An -c tessary.yen), not $score"

step "stage 1 cleared for 2 points, a give-up, then SIGTERM in the pause before the finale"
start_game 0
read -r _ limit moves route <<<"$(head -1 <<<"$routes")"
# shellcheck disable=SC2086 # one key name a word
keys $route
score=$((limit - moves))
caption_is "Tessary  - stage 2 / $score point -"
# F10 opens the main menu; the arrow goes on to the sub menu, whose first item is the give-up.
key F10
key Right
key Return
# The mosaic takes a quarter of a second, the pause two: a moment well inside the pause.
sleep 1
# The finale writes a new best at once: had it run, the moment was missed.
best_is 0 || fail "the finale ran before the signal; the record holds:$(od -An -c tessary.yen)"
end_session
best_is "$score" || fail "the record file holds:$(od -An -c tessary.yen), not $score"
echo "PASS"
