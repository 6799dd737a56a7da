#!/usr/bin/env bash
# Both programs read over a real accessibility bus on a virtual display, as a screen reader
# would: every control named and described in Japanese, and the game's board read again after
# keys move its cursor. Exits 77 (skipped) where the bus or its tools are not to be had.
# Usage: accessibility_bus_test.sh path/to/tessary path/to/LATTICE
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")
tree="$here/accessibility_tree.py"

if [[ "${2:-}" != --inside ]]; then
    require_tools xvfb-run xdotool dbus-run-session
    [[ -x /usr/libexec/at-spi-bus-launcher ]] || skip_for_missing "at-spi2-core is not installed"
    dbus-run-session -- true 2>/dev/null || skip_for_missing "no session bus can be started here"
    /usr/bin/python3 -c 'import pyatspi' 2>/dev/null || skip_for_missing "python3-pyatspi is not installed"
    TESSARY_EDITOR=$(readlink -f "$2")
    export TESSARY_EDITOR
    run_outside bus 180 "$game"
fi
# The inner half runs once more inside a session bus of its own, which starts the
# accessibility bus when the first program asks for it.
if [[ -z ${TESSARY_BUS_SESSION:-} ]]; then
    export TESSARY_BUS_SESSION=1
    exec dbus-run-session -- "$0" "$@"
fi
# Without a screen reader running, Qt speaks to the bus only when told to.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# Runs the tree check; a bus that never answers skips the whole test.
check() { # app args...
    local status=0
    /usr/bin/python3 "$tree" "$@" || status=$?
    [[ $status -ne 77 ]] || exit 77
    [[ $status -eq 0 ]] || fail "the accessibility tree of $1"
}

step "the game's controls"
printf ' 77 \r\n 5 \r\n' >tessary.yen
"$game" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
check tessary 盤面=canvas ヘルプ=text 使った手数=label 制限手数=label

step "the board reads the cursor's square as the keys move it"
key F5
key Up
check tessary --text 盤面 "左から 6 列目、上から 6 行目：上下左右に１マス動けるブロックです。"
key space
key Up
check tessary --text 盤面 "左から 6 列目、上から 5 行目、移動できるマス：赤いコマは上下左右に１マス動けます。目的地まで動かしてみてください。"
key Return
check tessary --text 使った手数 "1 手目 / 制限 6 手"
key F9
wait_ended "$game_pid" || fail "the game is still running after F9"

step "the editor's controls"
"$TESSARY_EDITOR" &
editor_pid=$!
window=$(wait_window '^Gridwright$') || fail "the editor window did not appear"
check LATTICE 盤面=canvas パーツ=canvas ファイル名=text "Output（問題ファイルを作成）=push button"
check LATTICE --text パーツ 床
kill -TERM "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
echo "PASS"
