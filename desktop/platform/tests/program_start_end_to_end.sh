#!/usr/bin/env bash
# How both windowed programs start. With standard input, output and error closed, as some
# launchers and scripts (`2>&-`) do, each must open its window and answer as usual, the three
# streams on /dev/null, never on its display connection or a file it opened. Given a file whose
# name is not UTF-8 (Shift_JIS from an old archive), each must open that very file.
# Usage: program_start_end_to_end.sh path/to/tessary path/to/LATTICE
set -euo pipefail

here=$(dirname "$(readlink -f "$0")")
# shellcheck source=SCRIPTDIR/../../../scripts/testing/virtual_display.sh
source "$here/../../../scripts/testing/virtual_display.sh"
game=$(readlink -f "$1")

if [[ "${2:-}" != --inside ]]; then
    TESSARY_EDITOR=$(readlink -f "$2")
    export TESSARY_EDITOR
    run_outside program-start 210 "$game"
fi
editor=$TESSARY_EDITOR

streams_are_null() { # pid name
    local descriptor
    for descriptor in 0 1 2; do
        [[ $(readlink "/proc/$1/fd/$descriptor") == /dev/null ]] ||
            fail "$2: descriptor $descriptor is $(readlink "/proc/$1/fd/$descriptor" || echo closed)"
    done
}

ends_on_sigterm() { # pid name
    kill -TERM "$1"
    wait_ended "$1" || fail "$2 is still running after SIGTERM"
    wait "$1" || fail "$2 ended with an error"
}

# The first stored stage of the game, as the editor writes it.
rows=(6003113333 0033140333 0000000333 0005003333 3000333333
    3333333333 3333333333 3333333333 3333333333 3333333333)
for r in "${!rows[@]}"; do printf '\t\tBmapData( %d,0)="%s"\r\n' "$r" "${rows[r]}"; done >valid
printf '\r\n' >>valid
: >empty

step "tessary empty valid 2>&-: the left-out file's box, then the run's window"
"$game" empty valid 0<&- 1>&- 2>&- &
game_pid=$!
box=$(wait_window '^Tessary$') || fail "no box about the empty file"
streams_are_null "$game_pid" "tessary"
key Return "$box"
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
ends_on_sigterm "$game_pid" "tessary"

# "ステ" in Shift_JIS, then a byte no encoding of Japanese uses.
sjis=$'\x83X\x83e\xff'
shown=$'\xef\xbf\xbdX\xef\xbf\xbde\xef\xbf\xbd'  # each byte that is not UTF-8 as U+FFFD
cp valid "$sjis"

step "tessary with a problem file whose name is not UTF-8"
"$game" "$sjis" &
game_pid=$!
window=$(wait_window '^Tessary$') || fail "the game window did not appear"
key F5
caption_is "Tessary  - stage 1 / 0 point - $shown"
ends_on_sigterm "$game_pid" "tessary"

step "LATTICE with a problem file whose name is not UTF-8"
"$editor" "$sjis" &
editor_pid=$!
window=$(wait_window 'X.*e') || fail "the editor did not open the file: $(xdotool search \
    --onlyvisible --name . getwindowname %@ | tr '\n' '|')"
caption_is "$shown"
ends_on_sigterm "$editor_pid" "LATTICE"

step "LATTICE with the three streams closed"
"$editor" 0<&- 1>&- 2>&- &
editor_pid=$!
window=$(wait_window '^Gridwright$') || fail "the editor window did not appear"
streams_are_null "$editor_pid" "LATTICE"
ends_on_sigterm "$editor_pid" "LATTICE"
echo "PASS"
