// Draws every built-in picture of the game and the editor and writes them as PNG files.
//
//   tessary_draw_pictures <pictures-folder> [<contact-sheet.png>]
//
// Writes tiles.png, good.png, out.png and icon16/32/48/64/128.png into the folder, and the
// contact sheet when its path is given. The same program on the same Debian release writes the
// same bytes every time: no clock, no randomness beyond fixed seeds, fixed PNG settings.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "contact_sheet.h"
#include "icon.h"
#include "png_file.h"
#include "tiles.h"
#include "words.h"

namespace {

using namespace tessary::art;

// The figures worth checking by eye after a change: where each word lies and how heavy it is.
void Describe(const char* name, const Picture& effect) {
    int left = kEffectWidth, top = kEffectHalf, right = -1, bottom = -1, black = 0;
    for (int y = 0; y < kEffectHalf; ++y) {
        for (int x = 0; x < kEffectWidth; ++x) {
            if (effect.at(x, y) != kBlackColour) continue;
            ++black;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    std::printf("%s: %d black mask pixels, x %d..%d, y %d..%d\n", name, black, left, right, top,
                bottom);
}

bool Report(const std::string& error) {
    if (error.empty()) return true;
    std::fprintf(stderr, "tessary_draw_pictures: %s\n", error.c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <pictures-folder> [<contact-sheet.png>]\n", argv[0]);
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    std::string error;
    const Picture atlas = DrawTileAtlas();
    const Picture good = DrawGood(error);
    if (!Report(error)) return 1;
    const Picture out = DrawOut(error);
    if (!Report(error)) return 1;
    std::vector<Picture> icons;
    for (int size : {16, 32, 48, 64, 128}) icons.push_back(DrawIcon(size));

    bool written = Report(WriteIndexedPng(folder + "tiles.png", atlas, 8)) &&
                   Report(WriteIndexedPng(folder + "good.png", good, 8)) &&
                   Report(WriteIndexedPng(folder + "out.png", out, 8));
    for (const Picture& icon : icons) {
        written = written && Report(WriteIndexedPng(
                                 folder + "icon" + std::to_string(icon.width()) + ".png", icon, 4));
    }
    if (!written) return 1;
    Describe("good.png", good);
    Describe("out.png", out);
    if (argc == 3) {
        const Picture sheet = DrawContactSheet(atlas, good, out, icons, error);
        if (!Report(error) || !Report(WriteRgbPng(argv[2], sheet))) return 1;
    }
    return 0;
}
