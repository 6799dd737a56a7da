// The window icon: grey frame, navy title bar with a close mark, a body with a few white
// lines. Measures scale with the size but never drop below one pixel, so 16 x 16 stays legible.
#include "icon.h"

#include <algorithm>

namespace tessary::art {
namespace {

// The outline, then the frame's bevel lit from the upper right like the game's tiles: each
// frame pixel takes the side it is nearest to; at the corners the top and the right win.
void DrawFrame(Picture& icon, int left, int top, int right, int bottom, int unit) {
    const Colour outline = MakeColour(33, 33, 41);
    const Colour frameLight = MakeColour(231, 231, 231);
    const Colour frame = MakeColour(189, 189, 189);
    const Colour frameShade = MakeColour(123, 123, 123);
    icon.FillRect(left, top, right - left + 1, bottom - top + 1, outline);
    for (int y = top + 1; y < bottom; ++y) {
        for (int x = left + 1; x < right; ++x) {
            const int fromTop = y - (top + 1);
            const int fromRight = (right - 1) - x;
            const int fromLeft = x - (left + 1);
            const int fromBottom = (bottom - 1) - y;
            const int nearest = std::min({fromTop, fromRight, fromLeft, fromBottom});
            if (nearest >= unit) continue;
            const bool lit = fromTop == nearest || fromRight == nearest;
            const bool rim = nearest < std::max(1, unit / 2);
            icon.set(x, y, !rim ? frame : lit ? frameLight : frameShade);
        }
    }
}

}  // namespace

Picture DrawIcon(int size) {
    const Colour navy = MakeColour(0, 16, 123);
    const Colour navyLight = MakeColour(24, 57, 165);
    const Colour body = MakeColour(66, 99, 132);
    const Colour bodyShade = MakeColour(41, 66, 99);
    const Colour white = kWhiteColour;

    Picture icon(size, size, kTransparent);
    const int unit = std::max(1, size / 16);
    const int top = unit;
    const int bottom = size - 1 - unit;
    const int left = 0;
    const int right = size - 1;

    DrawFrame(icon, left, top, right, bottom, unit);
    const int innerLeft = left + 1 + unit;
    const int innerRight = right - 1 - unit;
    const int innerTop = top + 1 + unit;
    const int innerBottom = bottom - 1 - unit;

    const int barHeight = std::max(3, size * 3 / 16);
    icon.FillRect(innerLeft, innerTop, innerRight - innerLeft + 1, barHeight, navy);
    icon.FillRect(innerLeft, innerTop, innerRight - innerLeft + 1, std::max(1, barHeight / 3),
                  navyLight);
    // The close mark: a small white box at the bar's right end.
    const int mark = std::max(1, barHeight - 2 * unit);
    icon.FillRect(innerRight - unit - mark + 1, innerTop + (barHeight - mark) / 2, mark, mark,
                  white);

    // The body, with the bar's shadow on it where there is room for one.
    const int bodyTop = innerTop + barHeight;
    const int shadow = size >= 32 ? unit : 0;
    icon.FillRect(innerLeft, bodyTop, innerRight - innerLeft + 1, innerBottom - bodyTop + 1, body);
    icon.FillRect(innerLeft, bodyTop, innerRight - innerLeft + 1, shadow, bodyShade);
    icon.FillRect(innerLeft, bodyTop, shadow, innerBottom - bodyTop + 1, bodyShade);

    // Three white lines of text, spread evenly down the body.
    const int firstRow = bodyTop + shadow;
    const int usable = innerBottom - firstRow + 1;
    const int spacing = std::max(2 * unit, usable * 2 / 7);
    const int bodyWidth = innerRight - innerLeft + 1 - shadow;
    const int lengths[] = {bodyWidth * 6 / 10, bodyWidth * 4 / 10, bodyWidth * 7 / 10};
    for (int line = 0; line < 3; ++line) {
        const int y = firstRow + (spacing - unit) + line * spacing;
        icon.FillRect(innerLeft + shadow + 2 * unit, y, std::max(1, lengths[line] - 2 * unit), unit,
                      white);
    }
    return icon;
}

}  // namespace tessary::art
