// Codes as people pass them on: the bare code, a link to the page that carries it, the page's
// two copied lines. Every reader of codes (arguments, pastes, links) goes through here.
#pragma once

#include <string>
#include <string_view>
#include <variant>

#include "grid.h"
#include "stage_code.h"

namespace tessary {

// The code that `text` carries, for the decoder of its kind to read:
// - the code itself (spaces, tabs and line ends around it aside): `text` as it is;
// - a link whose fragment is the code, "https://…/index.html#T2…" (or "http:", "file:/", or the
//   bare "#T2…"): the fragment, its percent-encoding undone (a fragment that is not validly
//   percent-encoded is taken as it stands);
// - two lines, each the code or a link to it, both carrying the same code: what the page's
//   「コードをコピー」 puts on the clipboard (the code, then the link).
// Refused: a link whose fragment is no code at all (LinkWithoutCode, in the words of
// NotAStageCode), two lines that carry two different codes (Damaged: one was changed on the
// way), and any other text of more than one line (NotACode).
std::variant<std::string, StageCodeError> CodeInText(std::string_view text);

// The board of the stage code that `text` carries (see CodeInText), or why there is none.
std::variant<BoardCells, StageCodeError> DecodeStageCodeText(std::string_view text);

}  // namespace tessary
