// Stage links over the core's stage codes.
#include "stage_links.h"

#include <variant>

#include "code_text.h"
#include "stage_code.h"

namespace tessary::web {

LinkedStage StageOfCode(std::string_view code) {
    auto decoded = DecodeStageCodeText(code);
    // A failed decode gives no board, only the decoder's message; a successful one leaves the
    // message empty, so callers can test the board.
    if (auto* error = std::get_if<StageCodeError>(&decoded)) return {std::nullopt, error->message};
    return {std::get<BoardCells>(decoded), {}};
}

std::string CodeOfStage(const BoardCells& board) { return EncodeStageCode(board); }

// The code follows the '#' exactly as CodeOfStage returns it, with no escaping added.
std::string StageLink(const BoardCells& board) { return "index.html#" + CodeOfStage(board); }

}  // namespace tessary::web
