// The thirteen stages: three tutorials built in code and ten stored as rows of text.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cell_codes.h"
#include "game_state.h"
#include "grid.h"
#include "window_port.h"

namespace tessary {

inline constexpr int kStageCount = 13;
inline constexpr int kFirstStoredStage = 4;
inline constexpr int kStageSlots = 11;  // stages 4..14; the slot of stage 14 stays empty

// One stored stage. Row i fills grid row 10 + i; character j of a row fills column 10 + j.
struct StageSlot {
    std::array<std::string_view, kBoardSize> StageRowText{};
    std::int16_t MoveLimit = 0;
    std::int16_t TargetsLeft = 0;
    std::string_view Hint;
};

// Program-wide; filled once by BuildStageTable and read-only afterwards.
extern std::array<StageSlot, kStageSlots> StageTable;

void BuildStageTable();

// "0".."9" is that code and lower-case "a" is StarPiece; anything else decodes to nothing.
constexpr std::optional<CellCode> DecodeStageCharacter(char character) {
    if (character >= '0' && character <= '9') return static_cast<CellCode>(character - '0');
    if (character == 'a') return StarPiece;
    return std::nullopt;
}

// Writes the decodable characters of one stored row into grid row `gridRow`, columns 10..19;
// characters past the tenth are never read and missing ones leave their square as it was.
void DecodeStageRow(std::string_view rowText, Grid& grid, int gridRow);

// Copies stored stage `stage` (4..13) into PlayGrid and sets MoveLimit, TargetsLeft, StageHint.
// Neither fills the grid first nor draws. Any number without a filled slot gives the empty
// stage: the grid untouched, MoveLimit 0, TargetsLeft 0 and no hint.
void LoadStoredStage(GameState& state, std::int16_t stage);

// Fills both grids afresh, lays out stage `stage` and has the board drawn. Leaves MovesUsed,
// Score, StageNo and InputMode to the caller. A number outside 1..13 sets up an all-hole board
// that cannot be played, never reading outside the table.
void SetUpStage(GameState& state, GameWindowPort& window, std::int16_t stage);

// A built-in stage as the solver and the generator take it: its board and its counts.
struct BuiltInStageBoard {
    BoardCells board;
    std::int16_t targetsLeft = 0;
    std::int16_t moveLimit = 0;
};

// Stage `stage` laid out as SetUpStage lays it out, with no window; BuildStageTable first.
BuiltInStageBoard BuiltInStageBoardOf(int stage);

}  // namespace tessary
