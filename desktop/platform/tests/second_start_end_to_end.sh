#!/usr/bin/env bash
# A second start of either program under a real window manager: no second copy and no box. A
# plain second start raises nothing; one from the desktop's launcher (--from-launcher) brings
# the running window forward as the active one (the window manager's _NET_ACTIVE_WINDOW), also
# out of the task bar; a second "LATTICE FILE" opens the file in the running editor, and one
# whose file is not taken says so; every second start ends the launcher's startup notification
# (its "remove" message, as a launcher hears it); a custom run of the game is no second copy.
# Exits 77 (skipped) when a tool is missing.
# Usage: second_start_end_to_end.sh path/to/tessary path/to/LATTICE path/to/startup_watch
set -euo pipefail
[[ -z ${TESSARY_TRACE:-} ]] || set -x

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")
bonus=$here/../../../assets/bonus

if [[ "${2:-}" != --inside ]]; then
    require_tools xvfb-run xdotool xprop openbox
    TESSARY_EDITOR=$(readlink -f "$2")
    TESSARY_STARTUP_WATCH=$(readlink -f "$3")
    export TESSARY_EDITOR TESSARY_STARTUP_WATCH
    run_outside second-start 190 "$game"
fi
editor=$TESSARY_EDITOR

# The client window the window manager calls active, as a decimal id like xdotool's.
active_window() {
    local id
    id=$(xprop -root _NET_ACTIVE_WINDOW | sed -n 's/.*window id # \(0x[0-9a-f]*\).*/\1/p')
    [[ -n $id ]] && echo $((id))
}

# Waits for the window manager to call `window` active; fails the run with what it reads.
becomes_active() { # window id, what for the message
    local _
    for _ in $(seq "$poll_tenths"); do
        [[ "$(active_window)" == "$1" ]] && return 0
        sleep 0.1
    done
    import -window root "${TESSARY_SHOTS:-/tmp}/second-start-failed.png" 2>/dev/null || true
    fail "$2: the active window is $(active_window), not $1"
}

# A click in a window, as a user gives it the focus; the window manager then calls it active.
# In the middle of either window lies its board, where a click before a run (the game) or with
# the floor chosen on a floor square (the editor) changes nothing. A click that comes while the
# window manager is still busy with the last activation may be lost; a user would click again.
click_into() { # window id
    local width height _ tenth
    read -r width height < <(xdotool getwindowgeometry "$1" |
        sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
    for _ in 1 2 3; do
        settle 0.3
        xdotool mousemove --window "$1" $((width / 2)) $((height / 2)) click 1
        for tenth in $(seq 20); do
            [[ "$(active_window)" == "$1" ]] && return 0
            sleep 0.1
        done
    done
    becomes_active "$1" "a click into window $1"
}

# A second start ends at once with status 0 and opens no window of its own: at most one window
# of that name is shown (none while the running one is minimised).
second_start_ends() { # name regex, program and arguments
    local name=$1 status=0
    shift
    timeout 20 "$@" || status=$?
    [[ $status -eq 0 ]] || fail "the second start of $1 ended with $status"
    [[ $(xdotool search --onlyvisible --name "$name" | wc -l) -le 1 ]] ||
        fail "a second window named $name opened"
}

# A second start as a launcher makes it, with a startup-notification id of its own; the
# launcher hears its notification end.
launched=0
second_start_from_launcher_ends() { # name regex, program and arguments
    launched=$((launched + 1))
    local id="second-start-$launched launcher\"s_TIME$launched" _
    DESKTOP_STARTUP_ID=$id second_start_ends "$@"
    # Quoted as the startup-notification messages quote a value with a space or a quote.
    local expected="remove: ID=\"second-start-$launched launcher\\\"s_TIME$launched\""
    for _ in $(seq "$poll_tenths"); do
        grep -qxF "$expected" "$startup_log" && return 0
        sleep 0.1
    done
    fail "the launcher never heard the end of start $launched: $(cat "$startup_log")"
}

# Nothing is raised: once the window manager has had time to act on a raise, the window that
# was active still is.
nothing_raised() { # window id that stays active, what for the message
    settle 0.5
    [[ "$(active_window)" == "$1" ]] || fail "$2 raised window $(active_window)"
}

step "a window manager runs"
# With the system's own configuration, not one the user may have.
mkdir openbox-config
XDG_CONFIG_HOME=$PWD/openbox-config openbox --sm-disable >openbox.log 2>&1 &
openbox_pid=$!
trap 'kill "$openbox_pid" 2>/dev/null || true' EXIT
for _ in $(seq "$poll_tenths"); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' ||
    fail "openbox did not start on $DISPLAY: $(tr '\n' ' ' <openbox.log)"

startup_log=$PWD/startup.log
"$TESSARY_STARTUP_WATCH" >"$startup_log" &
watch_pid=$!
trap 'kill "$openbox_pid" "$watch_pid" 2>/dev/null || true' EXIT
for _ in $(seq "$poll_tenths"); do
    grep -qx ready "$startup_log" && break
    sleep 0.1
done
grep -qx ready "$startup_log" || fail "the startup watch did not start"

# A record file of a game closed before, so no first-start notice.
printf ' 1 \r\n 0 \r\n' >tessary.yen
"$game" &
game_pid=$!
game_window=$(wait_window '^Tessary$') || fail "the game window did not appear"
"$editor" &
editor_pid=$!
editor_window=$(wait_window '^Gridwright$') || fail "the editor window did not appear"
click_into "$editor_window"

step "a plain second game raises nothing and ends the launch"
second_start_from_launcher_ends '^Tessary' "$game"
nothing_raised "$editor_window" "a plain second start of the game"

step "a second game from the launcher brings the running one forward"
second_start_from_launcher_ends '^Tessary' "$game" --from-launcher
becomes_active "$game_window" "after a second start of the game from the launcher"

step "also from the task bar; a plain one leaves it there"
xdotool windowminimize --sync "$game_window"
click_into "$editor_window"
second_start_ends '^Tessary' "$game"
nothing_raised "$editor_window" "a plain second start of the minimised game"
xdotool search --onlyvisible --name '^Tessary$' | grep -qx "$game_window" &&
    fail "a plain second start brought the minimised game back"
second_start_ends '^Tessary' "$game" --from-launcher
becomes_active "$game_window" "after a second start of the minimised game from the launcher"
xdotool search --onlyvisible --name '^Tessary$' | grep -qx "$game_window" ||
    fail "the game window is still minimised"

step "a plain second editor raises nothing and ends the launch"
second_start_from_launcher_ends '^Gridwright$' "$editor"
nothing_raised "$game_window" "a plain second start of the editor"

step "a second editor from the launcher brings the running one forward"
second_start_from_launcher_ends '^Gridwright$' "$editor" --from-launcher
becomes_active "$editor_window" "after a second start of the editor from the launcher"

step "a second editor with a file: the running one opens it, asking nothing"
click_into "$game_window"
mkdir elsewhere
cp "$bonus/bonus-07" elsewhere/
# Named relative to the second start's own directory, which is not the running editor's.
(cd elsewhere && second_start_from_launcher_ends '^(Gridwright|bonus-07)$' "$editor" bonus-07)
becomes_active "$editor_window" "after a second start of the editor with a file"
window=$editor_window
caption_is bonus-07
xdotool search --onlyvisible --name '^LATTICE$' >/dev/null && fail "a box came up"
# The board is the one the file holds: as a first start with the file draws it.
import -window "$editor_window" handed.png
kill "$editor_pid"
wait_ended "$editor_pid" || fail "the editor did not end"
(cd elsewhere && "$editor" bonus-07) &
editor_pid=$!
editor_window=$(wait_window '^bonus-07$') || fail "the editor did not open bonus-07 at its start"
settle 0.5
import -window "$editor_window" opened.png
# The name box's text cursor may blink in either picture; the board is at (8, 8), 404 square.
differing=$(compare -metric AE -crop 404x404+8+8 handed.png opened.png null: 2>&1 || true)
[[ $differing == 0 ]] || fail "the handed file's board differs from its first start's in $differing pixels"

step "a file no running copy takes: said on standard error, and in a box for a desktop start"
for socket in "$XDG_RUNTIME_DIR"/LATTICE.handoff*; do rm "$socket"; done
status=0
(cd elsewhere && timeout 20 "$editor" bonus-07 2>../refused.txt) || status=$?
[[ $status -eq 1 ]] || fail "a second editor whose file was not taken ended with $status"
grep -q 'LATTICE: エディタはすでに起動しています。問題ファイル「bonus-07」は' refused.txt ||
    fail "no line said that the file did not open: $(cat refused.txt)"
xdotool search --onlyvisible --name '^LATTICE$' >/dev/null && fail "a box came up in a terminal"
(cd elsewhere && "$editor" --from-launcher bonus-07 2>/dev/null) &
second_pid=$!
box=$(wait_window '^LATTICE$') || fail "no box said that the editor runs already"
key Return "$box"
wait_ended "$second_pid" || fail "the second editor did not end after its box"
status=0
wait "$second_pid" || status=$?
[[ $status -eq 1 ]] || fail "the second editor from the launcher ended with $status"

step "a custom run is no second copy: it opens a window of its own"
"$game" "$bonus/bonus-01" 2>/dev/null &
custom_pid=$!
custom_window=
for _ in $(seq "$poll_tenths"); do
    custom_window=$(xdotool search --onlyvisible --name '^Tessary$' | grep -vx "$game_window" || true)
    [[ -n $custom_window ]] && break
    sleep 0.1
done
[[ -n $custom_window ]] || fail "the custom run opened no window of its own"
[[ $(xdotool getwindowpid "$custom_window") == "$custom_pid" ]] ||
    fail "the new window is not the custom run's"
kill "$custom_pid"
wait_ended "$custom_pid" || fail "the custom run did not end"
second_start_ends '^Tessary$' "$game" --from-launcher
becomes_active "$game_window" "after a custom run and a second start"

kill "$editor_pid"
window=$game_window
key F9
wait_ended "$game_pid" || fail "the game did not end on F9"
ended_cleanly "$game_pid" "the game"
