// The pictures decoded by the browser, kept as surfaces for the controllers' whole life.
#include "pictures.h"

#include <emscripten.h>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace tessary::web {
namespace {

struct Slot {
    int width;
    int height;
    Surface surface;
};

std::array<Slot, 3>& Slots() {
    static std::array<Slot, 3> slots{{{600, 40, Surface(600, 40, Rgb(128, 128, 128))},
                                      {300, 400, Surface(300, 400, kWhite)},
                                      {300, 400, Surface(300, 400, kWhite)}}};
    return slots;
}

}  // namespace

const Surface& PictureSurface(Picture picture) {
    return Slots()[static_cast<std::size_t>(picture)].surface;
}

}  // namespace tessary::web

extern "C" {

EMSCRIPTEN_KEEPALIVE std::uint8_t* web_buffer(int bytes) {
    return static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(bytes)));
}

// Takes the RGBA pixels of one picture; 0 when its size is not the one the game draws with,
// and the picture then keeps its blank stand-in. Frees `rgba` in every case.
EMSCRIPTEN_KEEPALIVE int web_set_picture(int which, std::uint8_t* rgba, int width, int height) {
    using namespace tessary;
    auto& slots = web::Slots();
    int taken = 0;
    if (which >= 0 && which < static_cast<int>(slots.size())) {
        web::Slot& slot = slots[static_cast<std::size_t>(which)];
        if (slot.width == width && slot.height == height) {
            for (int y = 0; y < height; ++y) {
                for (int x = 0; x < width; ++x) {
                    const std::uint8_t* p = rgba + (static_cast<std::size_t>(y) * width + x) * 4;
                    slot.surface.setPixel(x, y, Rgb(p[0], p[1], p[2]));
                }
            }
            taken = 1;
        }
    }
    std::free(rgba);
    return taken;
}

}  // extern "C"
