#!/usr/bin/env bash
# Builds the Debian package from a build tree, unpacks it into a scratch root and checks what a
# user would get: the package fields, the installed files, and the unpacked game and editor
# running on a virtual display. Exit 77 means skipped (the programs are not built yet).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
readonly skipped=77

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# --- the part that runs on the virtual display (started by xvfb-run below) ---------------------
if [ "${1:-}" = "--session" ]; then
    bin=$2 work=$3 report=$4 pictures=$5
    cd "$work"

    # Everything the game is given comes from the unpacked tree: PATH holds only the system's
    # own folders, so the editor can only be found beside the game.
    "$bin/tessary" >"$report/game.log" 2>&1 &
    game=$!

    window_named() {  # name -> id of the first visible window of exactly that title, or nothing
        timeout 30 xdotool search --sync --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1
    }
    shoot() { import -window root "$report/$1.png" 2>/dev/null || true; }

    # The title bar keeps the programs' own window icon, the 16 and 32 pixel pictures, although
    # the launcher icons are installed beside them: the icon the window hands the window manager
    # (_NET_WM_ICON, width, height and ARGB pixels) is those two pictures, pixel for pixel.
    title_bar_icon_is() { # window, which program for messages
        xprop -id "$1" -notype 32c _NET_WM_ICON >"$report/$2-icon.txt" ||
            fail "the $2 window's icon cannot be read"
        python3 - "$report/$2-icon.txt" "$pictures/icon16.png" "$pictures/icon32.png" <<'PY' ||
import re, subprocess, sys
told = open(sys.argv[1]).read().partition("=")[2]
values = [int(v) for v in re.findall(r"\d+", told)]
expected = []
for picture in sys.argv[2:]:
    size = int(re.search(r"icon(\d+)\.png$", picture).group(1))
    rgba = subprocess.run(["convert", picture, "-depth", "8", "RGBA:-"], check=True,
                          capture_output=True).stdout
    expected += [size, size] + [a << 24 | r << 16 | g << 8 | b for r, g, b, a in
                                zip(rgba[0::4], rgba[1::4], rgba[2::4], rgba[3::4])]
# A fully transparent pixel may come in any colour.
def seen(v): return [0 if x < 1 << 24 else x for x in v]
sys.exit(0 if seen(values) == seen(expected) else 1)
PY
            fail "the $2 window's title-bar icon is not the 16 and 32 pixel window icon"
    }

    game_window=$(window_named Tessary) || true
    if [ -z "$game_window" ]; then
        shoot no-game-window
        kill "$game" 2>/dev/null || true
        fail "no window titled \"Tessary\" appeared; the game said: $(cat "$report/game.log")"
    fi
    echo "game window $game_window is up"
    title_bar_icon_is "$game_window" game

    # F10 opens the first menu, Right steps to the second (サブ) and Down Return takes its one
    # enabled item, エディタの起動; ギブアップ is disabled before a run, so the keys cannot land
    # on it. A loaded machine may drop a key while the menu is still opening, so the whole
    # sequence is tried again (after Escape closes any open menu) before the test gives up.
    open_editor() {
        xdotool windowfocus --sync "$game_window" 2>/dev/null || true
        xdotool key F10
        sleep 0.5
        xdotool key Right
        sleep 0.3
        xdotool key Down Return
        timeout 10 xdotool search --sync --onlyvisible --name '^Gridwright$' 2>/dev/null |
            head -n 1
    }
    editor_window=
    for _ in 1 2 3; do
        editor_window=$(open_editor) || true
        [ -n "$editor_window" ] && break
        xdotool key Escape Escape
        sleep 0.5
    done
    if [ -z "$editor_window" ]; then
        shoot no-editor-window
        kill "$game" 2>/dev/null || true
        fail "the game's editor item opened no window titled \"Gridwright\""
    fi
    echo "editor window $editor_window is up"
    title_bar_icon_is "$editor_window" editor
    shoot both-windows
    editor=$(xdotool getwindowpid "$editor_window")
    # The editor saves nothing at close, so ending it is all its close would do.
    kill "$editor"

    # End (F9) closes the game window through its own close path, which writes the record file.
    xdotool windowfocus --sync "$game_window" 2>/dev/null || true
    xdotool key F9
    for _ in $(seq 100); do
        kill -0 "$game" 2>/dev/null || break
        sleep 0.1
    done
    if kill -0 "$game" 2>/dev/null; then
        shoot game-still-open
        kill "$game"
        fail "the game was still running after its End key (F9)"
    fi
    wait "$game" || fail "the game ended with status $?: $(cat "$report/game.log")"
    exit 0
fi

# --- the outer part: package, unpack, inspect --------------------------------------------------
build_dir= cpack= version= games_dir=games programs_built=0 also= depends= icons= icon_sizes=
while [ $# -gt 0 ]; do
    case $1 in
        --build-dir) build_dir=$2 ;;
        --cpack) cpack=$2 ;;
        --version) version=$2 ;;
        --games-dir) games_dir=$2 ;;
        --programs-built) programs_built=$2 ;;
        --also) also=$2 ;;
        --depends) depends=$2 ;;
        --icons) icons=$2 ;;
        --icon-sizes) icon_sizes=$2 ;;
        *) fail "unknown argument $1" ;;
    esac
    shift 2
done

if [ "$programs_built" != 1 ]; then
    echo "skipped: the game (tessary) and the editor (LATTICE) are not both part of this build"
    exit $skipped
fi

scratch=$(mktemp -d "${TMPDIR:-/tmp}/tessary-package.XXXXXX")
# TESSARY_KEEP_PACKAGE_TEST=1 keeps the scratch tree (package, unpacked root, screenshots).
keep_scratch=${TESSARY_KEEP_PACKAGE_TEST:-0}
finish() {
    if [ "$keep_scratch" = 1 ]; then
        echo "the package, the unpacked tree and screenshots are kept in $scratch" >&2
    else
        rm -rf "$scratch"
    fi
}
trap 'status=$?; [ $status -eq 0 ] || keep_scratch=1; finish; exit $status' EXIT

# 1. The package itself.
if ! "$cpack" -G DEB --config "$build_dir/CPackConfig.cmake" -B "$scratch/out" \
    >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack could not build the package (is every target built? cmake --build first)"
fi
shopt -s nullglob
debs=("$scratch"/out/*.deb)
shopt -u nullglob
[ ${#debs[@]} -eq 1 ] || fail "expected one .deb from cpack, found ${#debs[@]}"
deb=${debs[0]}
echo "built $(basename "$deb")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = tessary ] || fail "package name is '$(field Package)', not tessary"
[ "$(field Version)" = "$version" ] || fail "package version '$(field Version)' is not $version"
[ "$(field Section)" = games ] || fail "section is '$(field Section)', not games"
[ -n "$(field Maintainer)" ] || fail "the package names no maintainer"
[ -n "$(field Description)" ] || fail "the package has no description"

# Every package the programs need at run time is a dependency (with its alternatives, "a|b"), and
# every dependency names a real package of this system (a misspelt name would make the package
# uninstallable); of alternatives, one is enough.
depends_field=$(field Depends)
echo "Depends: $depends_field"
listed=$(tr ',' '\n' <<<"$depends_field" | sed -e 's/([^)]*)//g' -e 's/[[:space:]]//g' -e 's/:any//g' |
    grep -v '^$')
twice=$(tr '|' '\n' <<<"$listed" | sort | uniq -d)
[ -z "$twice" ] || fail "Depends names $(tr '\n' ' ' <<<"$twice")more than once"
for needed in $depends; do
    grep -qxF -- "$needed" <<<"$listed" || fail "Depends lacks $needed"
done
for group in $listed; do
    known=0
    for name in ${group//|/ }; do
        if dpkg-query -W -f='${Package}\n' "$name" >/dev/null 2>&1; then known=1; fi
    done
    [ $known = 1 ] || fail "dependency $group is no package this system knows"
done

# 2. The files: everything under /usr, where a Debian package puts programs and data.
outside=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -v -e '^\./$' -e '^\./usr/' || true)
[ -z "$outside" ] || fail "files outside /usr: $outside"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
games=$root/usr/$games_dir
for program in tessary LATTICE $also; do
    [ -x "$games/$program" ] || fail "the package has no usr/$games_dir/$program"
done

# The documents Debian asks of every package, the changelog naming the package's own version.
doc=$root/usr/share/doc/tessary
[ -f "$doc/copyright" ] || fail "the package has no usr/share/doc/tessary/copyright"
[ -f "$doc/changelog.gz" ] || fail "the package has no usr/share/doc/tessary/changelog.gz"
[ -f "$doc/README.ja" ] || fail "the package has no player's guide usr/share/doc/tessary/README.ja"
for program in tessary LATTICE $also; do
    for folder in man6 ja/man6; do
        page=$root/usr/share/man/$folder/$program.6.gz
        gzip -t "$page" 2>/dev/null || fail "the package has no compressed manual page $folder/$program.6.gz"
    done
done
changelog_version=$(gzip -dc "$doc/changelog.gz" | sed -n '1s/^tessary (\([^)]*\)).*/\1/p')
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's last entry is for version '$changelog_version', the package is $version"

# Every type an entry offers to open is one the package defines.
defined_types=$(cat "$root"/usr/share/mime/packages/*.xml 2>/dev/null |
    sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p')
for entry in "$root"/usr/share/applications/*.desktop; do
    for type in $(sed -n 's/^MimeType=//p' "$entry" | tr ';' ' '); do
        grep -qxF "$type" <<<"$defined_types" ||
            fail "$(basename "$entry") opens $type, which no usr/share/mime/packages file defines"
    done
    # The entry's own command and those of its actions.
    while read -r exec_name; do
        [ -x "$games/$exec_name" ] ||
            fail "$(basename "$entry") starts '$exec_name', which the package does not hold in usr/$games_dir"
    done < <(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")
    # Each entry shows its own program's icon, named as the entry.
    icon_name=$(sed -n 's/^Icon=//p' "$entry")
    own=$(basename "$entry" .desktop)
    [ "$icon_name" = "$own" ] || fail "$(basename "$entry") names icon '$icon_name', not $own"
done
[ -n "$(ls "$root"/usr/share/applications/*.desktop 2>/dev/null)" ] || fail "no desktop entries"
# tessary --bonus reads the bonus stages from the games layout's data folder.
[ "$(ls "$root"/usr/share/games/tessary/bonus/bonus-* 2>/dev/null | wc -l)" -eq 40 ] ||
    fail "the package does not hold the forty bonus stages in usr/share/games/tessary/bonus"

# Every launcher icon at every size, its drawing and its one-colour drawing; the two programs'
# icons tell apart at a panel's size.
hicolor=$root/usr/share/icons/hicolor
for icon in $icons; do
    for size in $icon_sizes; do
        png=$hicolor/${size}x${size}/apps/$icon.png
        [ -f "$png" ] || fail "no ${size}x${size} icon $icon.png"
        actual=$(identify -format '%wx%h' "$png")
        [ "$actual" = "${size}x${size}" ] || fail "the ${size}x${size} icon $icon.png is $actual pixels"
        # Drawn, not empty: an icon of one colour (a failed drawing) shows nothing in a menu.
        [ "$(identify -format '%k' "$png")" -gt 16 ] || fail "the ${size}x${size} icon $icon.png is blank"
    done
    for drawing in scalable/apps/$icon.svg symbolic/apps/$icon-symbolic.svg; do
        [ -f "$hicolor/$drawing" ] || fail "no icon drawing $drawing"
    done
done
set -- $icons
[ $# -eq 2 ] || fail "expected the game's and the editor's icon, got: $icons"
differing=$(compare -metric AE "$hicolor/16x16/apps/$1.png" "$hicolor/16x16/apps/$2.png" null: 2>&1 || true)
[ "${differing%% *}" -gt 40 ] ||
    fail "at 16 pixels the two icons differ in only $differing pixels"

# No defaults list: /usr/share/applications/mimeapps.list (or a desktop's own one) belongs to the
# distribution and the administrator, never to a package.
lists=$(dpkg-deb -c "$deb" | awk '{print $6}' | grep -E 'mimeapps\.list$|defaults\.list$' || true)
[ -z "$lists" ] || fail "the package ships a defaults list: $lists"

# What the desktops make of a problem file, in a scratch root with the package's files and the
# caches its triggers make. Its type, by content: GNOME's lookup (gio, which xdg-mime asks in a
# GNOME session) and a generic session's (xdg-mime asks mimetype, of libfile-mimeinfo-perl; the
# file program it falls back to without one cannot know the type). Both entries are offered to
# open it, and a double-click plays it: GLib and xdg-mime start the first entry of the MIME
# cache, sorted by name, and xdg-mime without a cache (like KDE) the one of the highest
# InitialPreference.
handlers=$scratch/handlers
cp -a "$root/usr/share" "$handlers"
update-desktop-database "$handlers/applications" 2>/dev/null
update-mime-database "$handlers/mime"
mkdir -p "$scratch/handler-home" "$scratch/handler-config"
in_scratch_root() {
    env -i PATH="$games:/usr/bin:/bin" HOME="$scratch/handler-home" XDG_DATA_DIRS="$handlers" \
        XDG_CONFIG_DIRS="$scratch/handler-config" "$@"
}
type=application/x-tessary-problem game=org.tessary.Tessary.desktop
stage=$here/../assets/bonus/bonus-01
found=$(in_scratch_root XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$stage")
[ "$found" = $type ] || fail "in a GNOME session xdg-mime takes a bonus stage for '$found', not $type"
command -v mimetype >/dev/null ||
    fail "mimetype not found: install the missing Debian packages with scripts/install-deps.sh"
found=$(in_scratch_root xdg-mime query filetype "$stage")
[ "$found" = $type ] || fail "in a generic session xdg-mime takes a bonus stage for '$found', not $type"
for entry in $game org.tessary.Tessary.lattice.desktop; do
    in_scratch_root gio mime $type | sed -n '/^Recommended applications:/,$p' | grep -qx $'\t'"$entry" ||
        fail "gio does not offer $entry to open problem files"
done
gio_default=$(in_scratch_root gio mime $type | sed -n 's/^Default application for .*: //p')
[ "$gio_default" = $game ] || fail "gio starts '$gio_default' for problem files, not the game"
default=$(in_scratch_root xdg-mime query default $type)
[ "$default" = $game ] || fail "xdg-mime starts '$default' for problem files, not the game"
rm "$handlers/applications/mimeinfo.cache"
default=$(in_scratch_root xdg-mime query default $type)
[ "$default" = $game ] ||
    fail "by the entries' preferences xdg-mime starts '$default' for problem files, not the game"
echo "problem files are known by their content; a double-click plays one, the editor opens it on request"

# The metainfo, desktop entries and icons agree with each other as installed.
appstreamcli validate-tree --no-net "$root" || fail "appstreamcli validate-tree found faults"

# 3. The unpacked programs on a virtual display, in a scratch working directory, with their own
#    runtime directory so that a game the user has open does not make this one a second copy.
work=$scratch/work runtime=$scratch/runtime report=$scratch/report
mkdir -p "$work" "$report" "$scratch/home"
mkdir -m 700 "$runtime"
# A record file of a game that was closed before, so no first-start notice holds the window.
printf ' 1 \r\n 0 \r\n' >"$work/tessary.yen"

# A random start makes it unlikely that two builds testing at once try the same display; above
# the fixed numbers the end-to-end scripts of the same run start from (99 to 230).
first_display=$((300 + RANDOM % 400))
env -u QT_SCALE_FACTOR -u QT_SCREEN_SCALE_FACTORS -u WAYLAND_DISPLAY \
    PATH=/usr/bin:/bin HOME="$scratch/home" XDG_RUNTIME_DIR="$runtime" QT_QPA_PLATFORM=xcb \
    XDG_DATA_DIRS="$root/usr/share:/usr/share" \
    xvfb-run -a -n "$first_display" -s '-screen 0 1024x768x24 -nolisten tcp' \
    bash "$here/package_test.sh" --session "$games" "$work" "$report" "$here/../assets/pictures"

# The game writes its record file into the directory it was started in, in its CR LF form.
grep -Eqx ' [0-9]+ '$'\r' <(head -n 1 "$work/tessary.yen") ||
    fail "the record file's first line is not a number in the written form"
grep -qx ' 0 '$'\r' <(sed -n 2p "$work/tessary.yen") || fail "the record file lost the best score 0"
echo "the unpacked game showed its window, started its editor and wrote its record file"
