#!/usr/bin/env bash
# Installs what is missing, builds the three programs and starts the game in a play folder of
# its own, outside the source tree: the best score and the editor's problem files go there.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)" --target tessary LATTICE tessary-solve

bin=$PWD/build/dev/bin
game=$bin/tessary
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. To play on a virtual one: xvfb-run -s '-screen 0 1024x768x24' $game" >&2
    exit 1
fi

# A relative XDG_DATA_HOME is to be ignored, as the base directory rules say.
data_home=${XDG_DATA_HOME:-}
[[ $data_home == /* ]] || data_home=$HOME/.local/share
play_folder=$data_home/tessary
mkdir -p "$play_folder"
echo "Playing in $play_folder"
echo "  the best score (tessary.yen) and the stages you export from the editor are kept there."
echo "  The editor is $bin/LATTICE, the solver $bin/tessary-solve."
cd "$play_folder"
exec "$game" "$@"
