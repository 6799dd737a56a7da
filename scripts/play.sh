#!/usr/bin/env bash
# Installs what is missing, builds everything and starts the game.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"

game=build/dev/bin/tessary
if [ ! -x "$game" ]; then
    echo "Built everything; the game program is not part of this build yet." >&2
    exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found. To play on a virtual one: xvfb-run -s '-screen 0 1024x768x24' $game" >&2
    exit 1
fi
exec "$game" "$@"
