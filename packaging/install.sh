#!/usr/bin/env bash
# From a fresh clone to an installed, menu-listed game: installs the build's Debian packages,
# builds the programs, makes the Debian package and installs it with apt (sudo when not root).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

cmake --preset dev >/dev/null
cmake --build --preset dev -j "$(nproc)"
rm -rf build/package
cpack -G DEB --config build/dev/CPackConfig.cmake -B build/package >/dev/null
deb=$(find build/package -maxdepth 1 -name 'tessary_*.deb' | head -n 1)
[ -n "$deb" ] || { echo "cpack made no package" >&2; exit 1; }
# A build without the Qt programs would make a package without a game to install.
contents=$(dpkg-deb -c "$deb")
for program in tessary LATTICE; do
    grep -q "/usr/games/$program\$" <<<"$contents" ||
        { echo "the package holds no $program: was it built?" >&2; exit 1; }
done

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt (not dpkg -i) so that the run-time packages the game depends on come along.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "./$deb"
echo "Installed $(basename "$deb"): Tessary and Gridwright are in the Games menu."
