#!/usr/bin/env bash
# Photographs a desktop menu that lists the two installed menu entries with their launcher
# icons: a window manager's menu (openbox) under a virtual display, built from the entries'
# names and icons in a build tree, once in a light and once in a dark theme.
# Usage: menu_screenshot.sh BUILD-DIR OUTPUT.png (for the docs: docs/menu-icons.png)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
out=$2
if [[ ${3:-} != --inside ]]; then
    scratch=$(mktemp -d)
    trap 'rm -rf "$scratch"' EXIT
    for theme in Clearlooks Onyx; do
        mkdir -p "$scratch/$theme/openbox"
        # The system's configuration with a larger menu font and the chosen theme.
        sed -e 's|<size>9</size>|<size>15</size>|g' \
            -e "0,/<name>[^<]*<\/name>/s|<name>[^<]*</name>|<name>$theme</name>|" \
            /etc/xdg/openbox/rc.xml >"$scratch/$theme/openbox/rc.xml"
        {
            echo '<?xml version="1.0" encoding="UTF-8"?>'
            echo '<openbox_menu xmlns="http://openbox.org/3.4/menu"><menu id="root-menu" label="ゲーム">'
            echo '<separator label="ゲーム"/>'
            for entry in "$here"/../org.tessary.Tessary.desktop "$here"/../org.tessary.Tessary.lattice.desktop; do
                name=$(sed -n 's/^Name\[ja\]=//p' "$entry" | head -n 1)
                generic=$(sed -n 's/^GenericName\[ja\]=//p' "$entry")
                icon=$(sed -n 's/^Icon=//p' "$entry")
                echo "<item label=\"$name — $generic\" icon=\"$build/packaging/icons/32x32/$icon.png\">"
                echo '<action name="Execute"><command>true</command></action></item>'
            done
            echo '</menu></openbox_menu>'
        } >"$scratch/$theme/openbox/menu.xml"
        xvfb-run -a -s '-screen 0 560x130x24' "$0" "$build" "$scratch/$theme.png" --inside \
            "$scratch/$theme"
    done
    convert "$scratch/Clearlooks.png" "$scratch/Onyx.png" -append -strip "$out"
    exit 0
fi
XDG_CONFIG_HOME=$4 openbox --sm-disable >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
done
xsetroot -solid '#5a6e7a'
# A right click on the desktop opens the window manager's root menu.
xdotool mousemove 16 16 click 3
sleep 1
import -window root "$out"
kill "$wm"
