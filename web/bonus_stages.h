// The bonus stages that come with the game, built into the page.
#pragma once

#include <span>
#include <string_view>

namespace tessary::web {

struct BonusStage {
    std::string_view name;   // as the file is named beside the desktop game
    std::string_view bytes;  // the problem file as it is
};

extern const std::span<const BonusStage> kBonusStages;

}  // namespace tessary::web
