// Links that carry a stage: the page's address with the stage's code in its fragment.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "grid.h"

namespace tessary::web {

// The name a linked stage goes by in the caption and its hint.
inline constexpr std::string_view kLinkedStageName = "リンクのステージ";

struct LinkedStage {
    std::optional<BoardCells> board;
    // Why there is none: the decoder's own words.
    std::string message;
};

LinkedStage StageOfCode(std::string_view code);
std::string CodeOfStage(const BoardCells& board);
// Relative to the site's folder: "index.html#" and the code. The fragment never reaches a server.
std::string StageLink(const BoardCells& board);
std::string LinkOfCode(std::string_view code);

}  // namespace tessary::web
