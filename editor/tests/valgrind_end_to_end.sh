#!/usr/bin/env bash
# Works the real LATTICE under valgrind's memcheck on a virtual display: a part chosen, cells
# painted, the stage exported with Escape, the completion box closed, the window closed. Any
# invalid read or write, or use of uninitialised memory, outside the system libraries listed in
# valgrind_system.supp fails the run. Exits 77 (skipped) when valgrind, xvfb-run, xdotool or
# python3 is missing.
# Usage: valgrind_end_to_end.sh path/to/LATTICE
set -euo pipefail

lattice=$(readlink -f "$1")
self=$(readlink -f "$0")
suppressions=$(dirname "$self")/valgrind_system.supp

if [[ "${2:-}" != --inside ]]; then
    for tool in valgrind xvfb-run xdotool python3; do
        command -v "$tool" >/dev/null || {
            echo "SKIP: $tool is not installed"
            exit 77
        }
    done
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir -m 700 "$work/runtime"
    mkdir "$work/stage"
    cd "$work/stage"
    # A private runtime directory, so a copy the user runs elsewhere cannot hold our lock.
    export XDG_RUNTIME_DIR="$work/runtime" VALGRIND_LOG="$work/valgrind.log"
    unset QT_QPA_PLATFORM QT_SCALE_FACTOR
    status=0
    # Its own range of display numbers, so that it does not race the game's run for one.
    xvfb-run -a -n 140 -s '-screen 0 1024x768x24' "$self" "$lattice" --inside || status=$?
    if [[ $status -ne 0 ]]; then
        cat "$VALGRIND_LOG" >&2 || true
        exit "$status"
    fi
    grep -E 'ERROR SUMMARY' "$VALGRIND_LOG"
    exit 0
fi

fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "-- $(date +%T) $*"; }

# Under valgrind everything runs some twenty times slower: generous waits.
wait_window() {  # name regex -> window id
    timeout 120 xdotool search --sync --onlyvisible --name "$1" | head -1
}
press() {  # x y in the window's client area
    xdotool mousemove --window "$window" "$1" "$2" click 1
    sleep 0.3
}
palette() { press $((416 + 2 + 40 * $1 + 20)) $((8 + 2 + 40 * $2 + 20)); }
board() { press $((8 + 2 + 40 * $1 + 20)) $((8 + 2 + 40 * $2 + 20)); }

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

step "start under valgrind"
valgrind --tool=memcheck --error-exitcode=99 --num-callers=40 --leak-check=no \
    --child-silent-after-fork=yes --suppressions="$suppressions" \
    --log-file="$VALGRIND_LOG" "$lattice" &
editor_pid=$!
window=$(wait_window '^Gridwright$') || fail "the editor window did not appear"
sleep 1

step "choose parts and paint"
palette 1 4 # StarPiece
board 3 2
palette 0 2 # Hole
board 0 0
board 9 9

step "export with Escape and close the completion box"
xdotool key Escape
box=$(wait_window '^問題ファイル作成完了$') || fail "no completion box"
sleep 1
xdotool windowfocus --sync "$box" 2>/dev/null || true
xdotool key Return
for _ in $(seq 300); do
    xdotool search --onlyvisible --name '^問題ファイル作成完了$' >/dev/null || break
    sleep 0.1
done
[[ -f Filename && $(stat -c %s Filename) -eq 312 ]] || fail "no 312-byte problem file: $(ls)"

step "close the window"
close_window "$window"
status=0
for _ in $(seq 600); do
    kill -0 "$editor_pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$editor_pid" 2>/dev/null && fail "the editor is still running after its window closed"
wait "$editor_pid" || status=$?
[[ $status -ne 99 ]] || fail "valgrind found errors"
[[ $status -eq 0 ]] || fail "the editor ended with $status"
step "PASS"
