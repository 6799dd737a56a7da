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

version=$(dpkg-deb -f "$deb" Version)

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
# apt (not dpkg -i) so that the run-time packages the game depends on come along; --reinstall
# so that a build of the version already installed (a tree with changes not yet committed)
# still replaces it, and --allow-downgrades for a build of an older commit.
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --reinstall --allow-downgrades \
    "./$deb"

# apt may still have kept other programs (a held package, a refused downgrade): what is installed
# must be the package just made, its programs the very files in it.
installed=$(dpkg-query -W -f='${Version}' tessary 2>/dev/null || true)
[ "$installed" = "$version" ] || {
    echo "install.sh: tessary ${installed:-(none)} is installed, not the $version just built" >&2
    exit 1
}
for program in tessary LATTICE tessary-solve; do
    built=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/games/$program" | sha256sum)
    on_system=$(sha256sum <"/usr/games/$program")
    [ "$built" = "$on_system" ] || {
        echo "install.sh: /usr/games/$program is not the program just built into $deb" >&2
        exit 1
    }
    said=$("/usr/games/$program" --version 2>&1 || true)
    [ "$said" = "$program $version" ] || {
        echo "install.sh: /usr/games/$program --version says '$said', not '$program $version'" >&2
        exit 1
    }
done
echo "Installed tessary $version: Tessary and Gridwright are in the Games menu."
