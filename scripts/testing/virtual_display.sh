# scripts/testing/virtual_display.sh: helpers shared by the end-to-end runs on a virtual display.
# They drive the real tessary and LATTICE with xvfb-run and xdotool.
# shellcheck shell=bash
# shellcheck disable=SC2034,SC2154 # window, menu_height, width, height, program are shared
# Sourced, never run, by a script under set -euo pipefail. Such a script has two halves in one
# file: run_outside prepares a private folder and re-runs the script itself under xvfb-run with
# --inside; the inner half then plays its scenario with the helpers below, which work on the
# window id in $window.
# A script given --valgrind runs its program under memcheck: run_outside_with_mode passes the
# mode on, and the inner half then paces itself with valgrind_pace (everything runs some twenty
# times slower, so every wait is longer and each step says when it began) and starts the program
# with start_program.

# Resolved now, while a relative $0 still means what it meant when the script was started.
outside_script=$(readlink -f "$0")

# How long the helpers wait. Polls count tenths of a second.
window_seconds=20 # for a window to appear
poll_tenths=100   # for a caption, a closing window or an ending program
key_settle=0.2    # after a key press, so the program handles it before the next one
click_settle=0.1  # after a click
stamp_steps=false
settle_factor=1  # for settle's pauses

valgrind_pace() {
    window_seconds=120
    poll_tenths=600
    key_settle=0.5
    click_settle=0.3
    settle_factor=4
    stamp_steps=true
}

# True in the inner half of a run under memcheck.
under_valgrind() { [[ -n ${VALGRIND_LOG:-} ]]; }

# A pause for the program to draw or settle, longer under memcheck.
settle() { # seconds
    sleep "$(awk -v s="$1" -v f="$settle_factor" 'BEGIN { print s * f }')"
}

# ---- The outer half: on the caller's display, before xvfb-run.

# Something the script needs is not on this machine: exits 77, which ctest reports as skipped.
# Under the test command, which has installed every package of the list, it is a fault of the
# list instead, and the script fails.
skip_for_missing() { # what is missing
    if [[ -n ${TESSARY_TOOLS_REQUIRED:-} ]]; then
        echo "FAIL: $1, though every package of scripts/debian-packages.txt is installed: the list lacks one"
        exit 1
    fi
    echo "SKIP: $1"
    exit 77
}

require_tools() { # tool...
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || skip_for_missing "$tool is not installed"
    done
}

# Runs the script again with "program --inside" on a fresh virtual display, from an empty folder
# of a private work directory, and exits with its status. Never returns.
# first_display: where xvfb-run starts looking for a free display number. Each script has its own
# range, so that runs started together by ctest do not race each other for the same number.
# --valgrind: the inner half finds the memcheck log name in $VALGRIND_LOG; the log is shown in
# full when the run fails, and its error summary when it passes.
run_outside() { # folder first_display program [--valgrind]
    local folder=$1 first_display=$2 program=$3 mode=${4:-} status=0
    # Global: the exit trap removes it after this function is long gone.
    outside_work=$(mktemp -d)
    trap 'rm -rf "$outside_work"' EXIT
    mkdir -m 700 "$outside_work/runtime"
    mkdir "$outside_work/$folder"
    cd "$outside_work/$folder" || exit
    # A private runtime directory, so a copy the user runs elsewhere cannot hold our lock.
    export XDG_RUNTIME_DIR="$outside_work/runtime"
    # The editor keeps boards in the state folder: a private one, never the user's own.
    export XDG_STATE_HOME="$outside_work/state"
    # The scripts measure the windows in pixels: no platform or scale the caller may have chosen.
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR
    [[ $mode != --valgrind ]] || export VALGRIND_LOG="$outside_work/valgrind.log"
    xvfb-run -a -n "$first_display" -s '-screen 0 1024x768x24' \
        "$outside_script" "$program" --inside || status=$?
    if [[ $mode == --valgrind ]]; then
        if [[ $status -ne 0 ]]; then
            cat "$VALGRIND_LOG" >&2 || true
            exit "$status"
        fi
        grep -E 'ERROR SUMMARY' "$VALGRIND_LOG"
    fi
    exit "$status"
}

# What a memcheck run needs beyond valgrind, xvfb-run and xdotool; a script adds its own.
valgrind_tools=()

# The outer half of a script whose arguments are [--valgrind] program: checks the tools a
# memcheck run needs (exit 77 when one is missing) and hands over to run_outside. A run under
# memcheck takes its display numbers from first_display + 20, so that it can run beside a plain
# one. Never returns.
run_outside_with_mode() { # folder first_display program mode (--valgrind or empty)
    if [[ $4 == --valgrind ]]; then
        require_tools valgrind xvfb-run xdotool "${valgrind_tools[@]}"
        run_outside "$1" $(($2 + 20)) "$3" --valgrind
    fi
    run_outside "$1" "$2" "$3"
}

# The opening of a script whose arguments are [--valgrind] program: the outer half hands over to
# run_outside_with_mode and never returns; the inner half finds the program in $program and,
# under memcheck, takes the slower pace.
open_run_with_mode() { # folder first_display script-argument...
    local folder=$1 first_display=$2 mode=
    shift 2
    if [[ ${1:-} == --valgrind ]]; then
        mode=--valgrind
        shift
    fi
    program=$(readlink -f "$1")
    [[ "${2:-}" == --inside ]] || run_outside_with_mode "$folder" "$first_display" "$program" "$mode"
    ! under_valgrind || valgrind_pace
}

# ---- The inner half: on the virtual display.

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Starts a second copy of the game beside the one on screen: it must end at once with status 0
# and open no window of its own.
expect_second_copy_refused() { # game
    local second=0
    timeout 10 "$1" || second=$?
    [[ $second -eq 0 ]] || fail "the second copy ended with $second"
    [[ $(xdotool search --onlyvisible --name '^Tessary' | wc -l) -eq 1 ]] ||
        fail "a second game window opened"
}

step() {
    if $stamp_steps; then
        echo "-- $(date +%T) $*"
    else
        echo "-- $*"
    fi
}

wait_window() { # name regex -> window id
    timeout "$window_seconds" xdotool search --sync --onlyvisible --name "$1" | head -1
}

# Fails when a window of that name is still shown after the wait.
wait_gone() { # name regex [tenths]
    local _
    for _ in $(seq "${2:-$poll_tenths}"); do
        xdotool search --onlyvisible --name "$1" >/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Fails when the process is still running after the wait.
wait_ended() { # pid
    local _
    for _ in $(seq "$poll_tenths"); do
        kill -0 "$1" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# Waits for $window's caption to read exactly that, and fails the run with what it reads when it
# never does.
caption_is() { # expected caption
    local _
    for _ in $(seq "$poll_tenths"); do
        [[ "$(xdotool getwindowname "$window")" == "$1" ]] && return 0
        sleep 0.1
    done
    fail "caption reads '$(xdotool getwindowname "$window")', not '$1'"
}

# The virtual display runs no window manager, so nothing gives a new window the focus: each key
# goes to a window focused first. A failed focus is left for the scenario's own check to catch.
key() { # key [window id, $window by default]
    xdotool windowfocus --sync "${2:-$window}" 2>/dev/null || true
    xdotool key "$1"
    sleep "$key_settle"
}

# What a window manager sends when the close button is pressed: WM_DELETE_WINDOW. The virtual
# display runs no window manager, so the message is sent straight through the X library.
close_window() {  # window id
    python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                         ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("cannot open the display")
event = ClientMessage(type=33, window=int(sys.argv[1]), format=32,
                      message_type=x.XInternAtom(display, b"WM_PROTOCOLS", 0))
event.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
}

press() { # x y [button]: a point in $window's client area
    xdotool mousemove --window "$window" "$1" "$2" click "${3:-1}"
    sleep "$click_settle"
}

# ---- Where things are: each drawing area's cells are 40 pixels square.

# The game's board: its drawing area starts at (10, 10) of the client area, below a menu bar of
# $menu_height pixels, and shows columns and rows 10 to 19 of the 30x30 grid.
cell() { # column row of the grid
    press $((10 + ($1 - 10) * 40 + 20)) $((menu_height + 10 + ($2 - 10) * 40 + 20))
}

# Plays the solver's move list for a problem file in the game window, square by square.
play_solution() { # solver file
    local moves
    moves=$("$1" "$2" | grep -oE '\([0-9],[0-9]\) -> \([0-9],[0-9]\)' | tr -dc '0-9\n')
    [[ -n $moves ]] || fail "the solver gave no moves for $2"
    while read -r move; do
        cell $((10 + ${move:0:1})) $((10 + ${move:1:1}))
        cell $((10 + ${move:2:1})) $((10 + ${move:3:1}))
    done <<<"$moves"
}

# The editor's two grids, each framed by 2 pixels: the board at (8, 8) and the parts palette at
# (416, 8) of the client area. Both take: column row [button].
board() { press $((8 + 2 + 40 * $1 + 20)) $((8 + 2 + 40 * $2 + 20)) "${3:-1}"; }
palette() { press $((416 + 2 + 40 * $1 + 20)) $((8 + 2 + 40 * $2 + 20)) "${3:-1}"; }

# Sets width and height to $window's size.
read_window_size() {
    read -r width height < <(xdotool getwindowgeometry "$window" |
        sed -n 's/.*Geometry: \([0-9]*\)x\([0-9]*\).*/\1 \2/p')
}

# ---- Under valgrind's memcheck (run_outside with --valgrind, then valgrind_pace).

# Starts the program in the background under memcheck, logging to $VALGRIND_LOG; $! is its pid.
# Any invalid read or write, or use of uninitialised memory, outside what the suppressions file
# lists makes it end with 99. Leaks are left to the sanitizer builds.
start_under_valgrind() { # suppressions-file program
    valgrind --tool=memcheck --error-exitcode=99 --num-callers=40 --leak-check=no \
        --child-silent-after-fork=yes --suppressions="$1" \
        --log-file="$VALGRIND_LOG" "$2" &
}

# Starts the program in the background, under memcheck when the run is one; $! is its pid.
start_program() { # suppressions-file program
    if under_valgrind; then
        start_under_valgrind "$1" "$2"
    else
        "$2" &
    fi
}

# Waits for the program started by start_program and fails the run unless it ended with 0.
ended_cleanly() { # pid name-for-messages
    local status=0
    wait "$1" || status=$?
    [[ $status -ne 99 ]] || fail "valgrind found errors"
    [[ $status -eq 0 ]] || fail "$2 ended with $status"
}
