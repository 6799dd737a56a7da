#!/usr/bin/env bash
# scripts/play.sh in a scratch copy of the clone, with stand-ins for cmake and the game: it must
# build the three programs alone and start the game in the play folder, never in the clone.
set -euo pipefail
source_tree=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-play.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

clone=$scratch/clone
mkdir -p "$clone/scripts" "$clone/build/dev/bin" "$scratch/stand-ins" "$scratch/home"
cp "$source_tree"/scripts/{play.sh,install-deps.sh,debian-packages.txt} "$clone/scripts/"
# The package list is the real one; an empty one keeps this test from installing anything.
: >"$clone/scripts/debian-packages.txt"

cat >"$scratch/stand-ins/cmake" <<STANDIN
#!/usr/bin/env bash
echo "\$*" >>"$scratch/cmake.log"
STANDIN
cat >"$clone/build/dev/bin/tessary" <<STANDIN
#!/usr/bin/env bash
pwd >"$scratch/game.cwd"
echo "\$*" >"$scratch/game.args"
STANDIN
chmod +x "$scratch/stand-ins/cmake" "$clone/build/dev/bin/tessary"

# play DATA_HOME: runs play.sh with that XDG_DATA_HOME (unset when empty).
play() {
    rm -f "$scratch/game.cwd" "$scratch/cmake.log"
    local data_home=()
    [ -z "$1" ] || data_home=(XDG_DATA_HOME="$1")
    (cd "$scratch" && env -i PATH="$scratch/stand-ins:/usr/bin:/bin" HOME="$scratch/home" \
        DISPLAY=:99 "${data_home[@]}" bash "$clone/scripts/play.sh" --an-argument) \
        >"$scratch/out" 2>&1 || fail "play.sh failed: $(cat "$scratch/out")"
}

# name | XDG_DATA_HOME | the play folder it must use
for case in "set|$scratch/data|$scratch/data/tessary" \
            "unset||$scratch/home/.local/share/tessary" \
            "relative, so ignored|data|$scratch/home/.local/share/tessary"; do
    IFS='|' read -r name data_home expected <<<"$case"
    play "$data_home"
    [ -d "$expected" ] || fail "[$name] the play folder $expected was not made"
    [ "$(cat "$scratch/game.cwd" 2>/dev/null)" = "$expected" ] ||
        fail "[$name] the game ran in '$(cat "$scratch/game.cwd" 2>/dev/null)', not $expected"
    grep -qF "$expected" "$scratch/out" || fail "[$name] play.sh did not say where it plays"
    grep -qx -- "--build --preset dev -j [0-9]* --target tessary LATTICE tessary-solve" \
        "$scratch/cmake.log" || fail "[$name] it built more than the programs: $(cat "$scratch/cmake.log")"
    [ "$(cat "$scratch/game.args")" = "--an-argument" ] || fail "[$name] the game lost its arguments"
done

# Nothing but the copied scripts and the stand-in game is in the clone afterwards.
extra=$(cd "$clone" && find . -type f ! -path './scripts/*' ! -path ./build/dev/bin/tessary)
[ -z "$extra" ] || fail "play.sh left files in the clone: $extra"

[ $failures -eq 0 ] || exit 1
echo "play.sh builds the three programs and plays in the play folder"
