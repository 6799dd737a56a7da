#!/usr/bin/env bash
# Paints one stage in the real LATTICE on a virtual display twice: with the mouse, and from the
# keyboard alone (Tab to the board, part keys, arrows, Space, Escape). The two problem files must
# be the same bytes.
# Usage: keyboard_end_to_end.sh path/to/LATTICE
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
lattice=$(readlink -f "$1")

[[ "${2:-}" == --inside ]] || run_outside stage 170 "$lattice"

start_editor() {
    "$lattice" &
    editor_pid=$!
    window=$(wait_window '^Gridwright$') || fail "the editor window did not appear"
    sleep 0.3
}

# Closes the completion box of an export named $1, then the editor.
finish() { # name
    local box
    box=$(wait_window '^問題ファイル作成完了$') || fail "no completion box for $1"
    [[ "$(xdotool getwindowname "$window")" == "$1yen" ]] ||
        fail "caption reads '$(xdotool getwindowname "$window")'"
    key Return "$box"
    wait_gone '^問題ファイル作成完了$' 50 || fail "box still open"
    kill -TERM "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
}

step "paint with the mouse and export"
start_editor
palette 0 2 # Hole
board 0 0
board 9 9
palette 1 4 # StarPiece
board 3 2
palette 0 1 # Target
board 5 7
palette 1 0 # BluePiece
board 5 6
xdotool key ctrl+a BackSpace
xdotool type --delay 50 mouse
xdotool key Escape
finish mouse

step "paint the same stage from the keyboard alone and export"
xdotool mousemove 1000 740
start_editor
xdotool windowfocus --sync "$window" 2>/dev/null || true
# The name box has the keyboard at the start; Shift+Tab takes it to the board.
xdotool key --delay 30 ctrl+a BackSpace
xdotool type --delay 50 keys
xdotool key --delay 30 shift+Tab 3 Up \
    Up Left Up Left Up Left Up Left Up Left space \
    Down Right Down Right Down Right Down Right Down Right Down Right Down Right Down Right \
    Down Right Return \
    a Left Left Left Left Left Left Up Up Up Up Up Up Up space \
    1 Right Right Down Down Down Down Down space \
    6 Up space \
    Escape
finish keys

step "compare the two files"
[[ -f mouse && -f keys ]] || fail "files in $(pwd): $(ls)"
cmp mouse keys || { od -c keys | head -40; fail "the keyboard's file differs from the mouse's"; }
[[ $(stat -c %s keys) -eq 312 ]] || fail "the file is not 312 bytes"
grep -q '000a000000' keys || fail "the star is missing from row 2"
echo "PASS"
