// The keys that drive a board cursor, the same in both windows.
#pragma once

#include <optional>

#include "board_cursor.h"

class QKeyEvent;

namespace tessary {

// The arrow keys and the numeric keypad's 8, 2, 4 and 6 step; Space, Return and the keypad's
// Enter press; Backspace and Delete cancel. Keys held with Ctrl, Alt or Meta are none of them,
// so that they stay free for shortcuts.
std::optional<CursorKey> CursorKeyOf(const QKeyEvent& event);

}  // namespace tessary
