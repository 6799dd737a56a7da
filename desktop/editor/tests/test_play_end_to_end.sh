#!/usr/bin/env bash
# The stage maker's loop with the real LATTICE and tessary on a virtual display: a problem file
# opened by argument (a second copy asked for a file hands it to the running one), test-played
# with F5 (the game's board is the editor's, pixel for pixel), changed and test-played again,
# exported under another name byte for byte, F5 on a board without a goal answered with the
# solver's verdict, and the temporary files gone at the close; an editor closed at once after F5
# leaves the game its board, and the next editor's F5 removes what was left.
# Usage: test_play_end_to_end.sh path/to/LATTICE (tessary is found beside it, as F5 finds it)
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
lattice=$(readlink -f "$1")

[[ "${2:-}" == --inside ]] || run_outside loop 150 "$lattice"

# The temporary problem files go here, where the run can see them come and go.
export TMPDIR="$PWD/tmp"
mkdir -m 700 "$TMPDIR"
# A folder to keep screenshots in, for a look at the windows; none by default.
shots=${TESSARY_SCREENSHOTS:-}

rows=(6003113333 0033140333 0000000333 0005003333 3000333333
    3333333333 3333333333 3333333333 3333333333 3333333333)
: >mystage
for r in "${!rows[@]}"; do printf '\t\tBmapData( %d,0)="%s"\r\n' "$r" "${rows[r]}" >>mystage; done
printf '\r\n' >>mystage

# The 400 x 400 drawing area of a board, cut out of a window's picture.
board_picture() { # window-id top-of-board output
    import -window "$1" -crop "400x400+10+$2" +repage "$3"
}

# F5 in the editor, then F5 in the game it started: the game's board must be the editor's.
test_play_matches() { # caption of the game's first stage
    # Taken first: with no window manager the game's window opens right over the editor's.
    board_picture "$editor" 10 editor-board.png
    key F5 "$editor"
    window=$(wait_window '^Tessary$') || fail "F5 started no game"
    local game=$window
    read_window_size
    menu_height=$((height - 421))
    key F5
    caption_is "$1"
    board_picture "$game" $((menu_height + 10)) game-board.png
    [[ -z $shots ]] || import -window root "$shots/test-play.png"
    local differing
    differing=$(compare -metric AE editor-board.png game-board.png null: 2>&1 || true)
    [[ $differing == 0 ]] || fail "the game's board differs from the editor's in $differing pixels"
    key F9
    wait_gone '^Tessary' || fail "the game did not end"
    window=$editor
}

step "LATTICE FILE opens the file onto the board"
"$lattice" mystage &
editor_pid=$!
editor=$(wait_window '^mystage$') || fail "the editor did not open mystage"
window=$editor
sleep 0.3

step "a second copy asked to open a file hands it to the running one, and ends"
"$lattice" mystage &
second_pid=$!
wait_ended "$second_pid" || fail "the second copy kept running"
wait "$second_pid" || fail "the second copy ended with an error"
caption_is mystage
xdotool search --onlyvisible --name '^LATTICE$' >/dev/null && fail "the second copy showed a box"
[[ $(xdotool search --onlyvisible --name '^mystage$' | wc -l) -eq 1 ]] || fail "two editor windows"

step "F5 plays the board in the game"
test_play_matches "Tessary  - stage 1 / 0 point - mystage"

step "a square painted into the corner is in the next test play"
palette 0 0
board 9 9
test_play_matches "Tessary  - stage 1 / 0 point - mystage"
[[ $(find "$TMPDIR" -type f | wc -l) -le 1 ]] || fail "earlier test plays left files: $(find "$TMPDIR")"

step "opened and exported under another name without painting: the same bytes"
key ctrl+o
dialog=$(wait_window '問題ファイルを開く') || fail "Ctrl+O showed no file dialog"
xdotool type --delay 20 "$PWD/mystage"
key Return "$dialog"
wait_gone '問題ファイルを開く' || fail "the file dialog did not close"
press 456 369
key ctrl+a
xdotool type --delay 20 copy
key Escape
box=$(wait_window '^問題ファイル作成完了$') || fail "no export message"
key Return "$box"
cmp -s copy mystage || fail "the export of the opened file differs: $(od -c copy | head)"

step "the temporary files go with the editor"
[[ -n $(find "$TMPDIR" -type f) ]] || fail "no test play file while the editor runs"
close_window "$editor"
wait_ended "$editor_pid" || fail "the editor did not close"
wait "$editor_pid" || fail "the editor ended with an error"
[[ -z $(find "$TMPDIR" -mindepth 1) ]] || fail "left behind: $(find "$TMPDIR" -mindepth 1)"

step "F5 on a board without a goal shows the solver's verdict and starts no game"
"$lattice" &
editor_pid=$!
editor=$(wait_window '^Gridwright$') || fail "the editor did not start"
window=$editor
sleep 0.3
key F5
box=$(wait_window '^テストプレイ$') || fail "no verdict for a board without a goal"
[[ -z $shots ]] || import -window root "$shots/test-play-verdict.png"
xdotool search --onlyvisible --name '^Tessary' >/dev/null && fail "a game started anyway"
key Return "$box"
wait_gone '^テストプレイ$' || fail "the verdict did not close"
close_window "$editor"
wait "$editor_pid" || fail "the editor ended with an error"

step "ended at once after F5: the game still plays the board, and the next F5 tidies up"
"$lattice" mystage &
editor_pid=$!
editor=$(wait_window '^mystage$') || fail "the editor did not open mystage"
sleep 0.3
xdotool windowfocus --sync "$editor" 2>/dev/null || true
xdotool key F5
# The moment the game is started, before it can have read its file.
for _ in $(seq $((poll_tenths * 10))); do
    pgrep -f -- "$TMPDIR/LATTICE-test-" >/dev/null && break
    sleep 0.01
done
kill -TERM "$editor_pid"
# Gone first: a window vanishing during the search below would fail it.
wait "$editor_pid" || fail "the editor ended with an error"
window=$(wait_window '^Tessary$') || fail "F5 started no game"
key F5
caption_is "Tessary  - stage 1 / 0 point - mystage"
key F9
wait_gone '^Tessary' || fail "the game did not end"
"$lattice" mystage &
editor_pid=$!
editor=$(wait_window '^mystage$') || fail "the editor did not open mystage"
window=$editor
sleep 0.3
key F5
window=$(wait_window '^Tessary$') || fail "F5 started no game"
key F9
wait_gone '^Tessary' || fail "the game did not end"
left=$(find "$TMPDIR" -mindepth 1 -maxdepth 1)
[[ $left == "$TMPDIR/LATTICE-test-$editor_pid-"?????? ]] || fail "in the temporary folder: $left"
close_window "$editor"
wait "$editor_pid" || fail "the editor ended with an error"
[[ -z $(find "$TMPDIR" -mindepth 1) ]] || fail "left behind: $(find "$TMPDIR" -mindepth 1)"
echo "PASS"
