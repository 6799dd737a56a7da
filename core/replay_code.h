// A replay code: a stage and the moves made on it, as one line of URL-safe ASCII to pass on.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "board_move.h"
#include "grid.h"
#include "stage_code.h"

namespace tessary {

// "R" says a replay, the digit its format; the stage inside is written as a T2 stage code is.
inline constexpr std::string_view kReplayCodePrefix = "R1";

struct Replay {
    BoardCells board;
    std::vector<BoardMove> moves;  // from the stage's start, first first
};

// The moves the rules allow on `board` as it stands, in the one order replay codes number them:
// the pieces row by row from the top left, each piece's jumps in its kind's order, a jump kept
// when it lands on floor or a goal of the board. None once no goal is left: the stage is over.
std::vector<BoardMove> LegalMoves(const BoardCells& board);

// Plays `move` on `board` by the rules (a piece landing on a goal is used up with it); false, and
// nothing changed, when LegalMoves does not list it.
bool PlayReplayMove(BoardCells& board, const BoardMove& move);

// The code of `board` and `moves`: kReplayCodePrefix; one character for the length of the
// stage's own coded part, that part as EncodeStageCode writes it; then the number of moves and
// each move as its place among LegalMoves in as few bits as that count needs; sealed by SealCode
// (code_check.h), the check every code has. One replay has exactly one code.
// Nothing when a move is not legal where it is played (the rules decide, a move after the
// stage was cleared included).
// @pre every cell holds one of the ten codes the editor paints, as EncodeStageCode needs.
std::optional<std::string> EncodeReplayCode(const BoardCells& board,
                                            std::span<const BoardMove> moves);

// The stage and moves of a replay code; spaces, tabs and line ends around it are ignored.
// Refused as a stage code is: NotACode (not of the form), UnknownVersion (another format),
// Damaged (the check, the stage or a move does not hold up). No code with one character
// changed, added or lost, or two neighbours swapped, is another code.
std::variant<Replay, StageCodeError> DecodeReplayCode(std::string_view code);

// Whether `text`, once the spaces around it are gone, starts as a replay code does: "R" and a
// digit.
bool LooksLikeReplayCode(std::string_view text);

// Whether `text` carries a replay code as people pass codes on: itself, a link to the page with
// it, the page's two copied lines (code_text.h). Readers that take stage codes and replay codes
// alike decide by this.
bool CarriesReplayCode(std::string_view text);

// The replay of the code that `text` carries, or why there is none.
std::variant<Replay, StageCodeError> DecodeReplayCodeText(std::string_view text);

// What playing a replay's moves from the start does.
struct ReplayOutcome {
    bool clears = false;  // the last move used up the last goal
    int moves = 0;
    int targetsLeft = 0;  // goals still open after the moves
};
ReplayOutcome PlayReplay(const Replay& replay);

}  // namespace tessary
