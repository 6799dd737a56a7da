// A stage code: one board as a short line of URL-safe ASCII that can be pasted anywhere.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "grid.h"

namespace tessary {

// Every code starts with these two characters: "T" says what it is, the digit its format.
inline constexpr std::string_view kStageCodePrefix = "T1";
// No code is longer: a board the arithmetic coder cannot shrink is stored plainly instead.
inline constexpr std::size_t kStageCodeMaxLength = 62;

struct StageCodeError {
    enum class Kind { NotACode, UnknownVersion, Damaged };
    Kind kind;
    std::string message;  // one Japanese line for the user
};

// The code of `board`: kStageCodePrefix, the board coded in letters, digits, "-" and "_", and
// four characters of a CRC-24 over the rest. One board has exactly one code.
// @pre every cell holds one of the ten codes the editor paints (0, 1, 3..10). As in a problem
// file, any other code is written as StarPiece, except TargetTrace, which is written as the
// Target it was before play.
std::string EncodeStageCode(const BoardCells& board);

// The board a code holds. Spaces, tabs and line ends around the code (as a paste brings them)
// are ignored; anything else that is not exactly a code EncodeStageCode writes is refused:
// - NotACode: not of the form of a stage code at all,
// - UnknownVersion: "T" and a digit other than this format's, from a later version,
// - Damaged: the form of this version, but the check or the coded board does not hold up.
// The CRC finds every change of one character and every swap of two neighbouring ones, and
// a cut-off code fails it or the length checks.
std::variant<BoardCells, StageCodeError> DecodeStageCode(std::string_view code);

}  // namespace tessary
