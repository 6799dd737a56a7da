#!/usr/bin/env bash
# Works the real LATTICE under valgrind's memcheck on a virtual display: a part chosen, cells
# painted, the stage exported with Escape, the completion box closed, the window closed. Any
# invalid read or write, or use of uninitialised memory, outside the system libraries listed in
# valgrind_system.supp fails the run. Exits 77 (skipped) when valgrind, xvfb-run, xdotool or
# python3 is missing.
# Usage: valgrind_end_to_end.sh path/to/LATTICE
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../scripts/testing/virtual_display.sh
source "$here/../../scripts/testing/virtual_display.sh"
lattice=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    require_tools valgrind xvfb-run xdotool python3
    run_outside stage 140 "$lattice" --valgrind
fi
valgrind_pace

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
start_under_valgrind "$here/valgrind_system.supp" "$lattice"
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
key Return "$box"
# The file is checked below; an open box alone does not fail this run.
wait_gone '^問題ファイル作成完了$' 300 || true
[[ -f Filename && $(stat -c %s Filename) -eq 312 ]] || fail "no 312-byte problem file: $(ls)"

step "close the window"
close_window "$window"
wait_ended "$editor_pid" || fail "the editor is still running after its window closed"
ended_cleanly "$editor_pid" "the editor"
step "PASS"
