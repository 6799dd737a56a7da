#!/usr/bin/env bash
# tessary --bonus under a virtual display: the forty bonus stages played in the real window, one
# after another, each cleared by the solver's least moves within its limit (least count plus 2),
# to the score box of the whole run.
#   bonus_end_to_end.sh <tessary> <tessary-solve> <bonus folder>
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    TESSARY_SOLVER=$(readlink -f "$2")
    TESSARY_BONUS=$(readlink -f "$3")
    export TESSARY_SOLVER TESSARY_BONUS
    run_outside bonus 220 "$game"
fi
solver=$TESSARY_SOLVER
bonus=$TESSARY_BONUS

shots=${TESSARY_SCREENSHOTS:-}
step "the bonus stages, each cleared in its least count"
"$game" --bonus &
pid=$!
window=$(timeout "$window_seconds" xdotool search --all --sync --onlyvisible --pid "$pid" \
    --name '^Tessary' | head -1) || fail "the bonus run's window did not appear"
read_window_size
menu_height=$((height - 421))
key F5
stages=("$bonus"/bonus-*)
[[ ${#stages[@]} -eq 40 ]] || fail "${#stages[@]} bonus stages, not 40"
score=0
for file in "${stages[@]}"; do
    number=$((10#${file##*-}))
    caption_is "Tessary  - stage $number / $score point - ${file##*/}"
    [[ -z $shots || $number -ne 1 ]] || import -window root "$shots/bonus-run.png"
    play_solution "$solver" "$file"
    score=$((score + 2))
done
box=$(wait_window "^あなたのスコアは $score でした。\$") || fail "no score box after the last stage"
key Return "$box"
wait_gone '^あなたのスコアは' || fail "the score box did not close"
sleep 2.5
key F9
wait_ended "$pid" || fail "the bonus run is still running after F9"
wait "$pid" || fail "the bonus run ended with an error"
[[ ! -e tessary.yen ]] || fail "the bonus run wrote a record file"
echo "PASS"
