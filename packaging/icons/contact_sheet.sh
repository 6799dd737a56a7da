#!/usr/bin/env bash
# Draws the launcher icons' contact sheet: both icons at 16, 24, 32, 48 and 256 pixels and the
# one-colour icons at 16, on a light and on a dark panel, as a menu or a dock shows them.
# Usage: contact_sheet.sh OUTPUT.png (for the docs: docs/launcher-icons.png)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf

# One panel: each icon a row, its sizes side by side on the panel's colour, bottoms aligned.
panel() { # name background foreground symbolic-colour
    local name=$1 background=$2 foreground=$3 symbolic=$4 rows=() id size cells=()
    for id in org.tessary.Tessary org.tessary.Tessary.lattice; do
        cells=()
        for size in 16 24 32 48 256; do
            rsvg-convert --width "$size" --height "$size" --output "$scratch/$id-$size.png" \
                "$here/$id.svg"
            cells+=("$scratch/$id-$size.png")
        done
        # A symbolic icon takes the panel's text colour, as the desktop recolours it.
        rsvg-convert --width 16 --height 16 --output "$scratch/$id-symbolic.png" \
            "$here/$id-symbolic.svg"
        convert "$scratch/$id-symbolic.png" -fill "$symbolic" -colorize 100 \
            "$scratch/$id-symbolic-$name.png"
        cells+=("$scratch/$id-symbolic-$name.png")
        local spaced=() cell width
        for cell in "${cells[@]}"; do
            width=$(identify -format '%w' "$cell")
            convert "$cell" -background "$background" -gravity south \
                -extent "$((width + 24))x256" "$cell.spaced.png"
            spaced+=("$cell.spaced.png")
        done
        convert -background "$background" "${spaced[@]}" +append \
            -bordercolor "$background" -border 12 "$scratch/$name-$id.png"
        rows+=("$scratch/$name-$id.png")
    done
    convert -background "$background" "${rows[@]}" -append \
        -fill "$foreground" -font "$font" -pointsize 13 -gravity northwest -splice 0x22 \
        -annotate +12+4 "$name panel: 16, 24, 32, 48, 256 and the one-colour icon at 16" \
        "$scratch/$name.png"
}

panel light '#f6f5f4' '#2e3436' '#2e3436'
panel dark '#242424' '#eeeeec' '#eeeeec'
convert "$scratch/light.png" "$scratch/dark.png" -append -strip "$out"
