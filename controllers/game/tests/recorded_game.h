// A game controller drawing with the synthetic pictures onto a recording view, for the tests
// that play it without a window.
#pragma once

#include "game_controller.h"
#include "recording_view.h"
#include "synthetic_pictures.h"

namespace tessary::testing {

struct RecordedGame {
    Surface atlas = MakeAtlas();
    Surface good = MakeEffectPicture(kGoodTint);
    Surface bad = MakeEffectPicture(kBadTint);
    RecordingView view;
    GameController game{view, BoardPictures{atlas, good, bad}};
};

}  // namespace tessary::testing
