// A stage code: one board as a short line of URL-safe ASCII that can be pasted anywhere.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "grid.h"

namespace tessary {

// Every code starts with these two characters: "T" says what it is, the digit its format.
inline constexpr std::string_view kStageCodePrefix = "T2";
// No code is longer: a board the arithmetic coder cannot shrink is stored plainly instead.
inline constexpr std::size_t kStageCodeMaxLength = 62;

struct StageCodeError {
    // NotACode: text that may well be something else (a file's name); LinkWithoutCode: a link
    // (code_text.h) whose fragment is no code, refused in NotACode's words.
    enum class Kind { NotACode, UnknownVersion, Damaged, LinkWithoutCode };
    Kind kind;
    std::string message;  // one Japanese line for the user
};

// The code of `board`: kStageCodePrefix and the board coded in letters, digits, "-" and "_",
// sealed by SealCode (code_check.h). One board has exactly one code.
// @pre every cell holds one of the ten codes the editor paints (0, 1, 3..10). As in a problem
// file, any other code is written as StarPiece, except TargetTrace, which is written as the
// Target it was before play.
std::string EncodeStageCode(const BoardCells& board);

// The board a code holds. Spaces, tabs and line ends around the code (as a paste brings them)
// are ignored; anything else that is not exactly a code EncodeStageCode writes is refused:
// - NotACode: not of the form of a stage code at all,
// - UnknownVersion: "T" and a digit other than this format's (T1 was written by no release),
// - Damaged: the form of this version, but the check or the coded board does not hold up.
// No code with one character changed, added or lost, or two neighbours swapped, is another
// code: the check finds every such edit.
std::variant<BoardCells, StageCodeError> DecodeStageCode(std::string_view code);

// The refusals of text that is no stage code at all and of a damaged code, in the words
// DecodeStageCode uses.
StageCodeError NotAStageCode();
StageCodeError DamagedStageCode();

}  // namespace tessary
