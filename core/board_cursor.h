// The keyboard's cursor over a square board: where it stands, and whether it is shown.
#pragma once

#include <cstdint>
#include <string>

#include "board_geometry.h"
#include "contract.h"

namespace tessary {

// What a key asks of a board cursor: a step, a press of the primary button on its square, or
// the secondary press that cancels.
enum class CursorKey : std::uint8_t { Up, Down, Left, Right, Press, Cancel };

// Cells first..last in both directions. Hidden until the first key, and hidden again whenever the
// pointer moves over the board, so a mouse player never sees it. A key while it is hidden only
// shows it, where it stood last (the board's centre the first time): no square is pressed or left
// that the player has not seen the frame on.
class BoardCursor {
public:
    BoardCursor(int first, int last)
        : first_(first), last_(last), cell_{(first + last + 1) / 2, (first + last + 1) / 2} {
        TESSARY_PRECONDITION(first <= last);
    }

    GridCell cell() const { return cell_; }
    bool shown() const { return shown_; }
    void Hide() { shown_ = false; }
    // Puts the frame on `cell` and shows it, as when a key has brought it there. The cell lies
    // within first..last in both directions.
    void ShowAt(GridCell cell) {
        TESSARY_PRECONDITION(cell.column >= first_ && cell.column <= last_ && cell.row >= first_ &&
                             cell.row <= last_);
        cell_ = cell;
        shown_ = true;
    }

    // True when the key is to act on the cell: a press or cancel on a cursor already shown. A
    // step stops at the board's edges; it never wraps.
    bool Apply(CursorKey key) {
        if (!shown_) {
            shown_ = true;
            return false;
        }
        switch (key) {
            case CursorKey::Up:
                if (cell_.row > first_) --cell_.row;
                return false;
            case CursorKey::Down:
                if (cell_.row < last_) ++cell_.row;
                return false;
            case CursorKey::Left:
                if (cell_.column > first_) --cell_.column;
                return false;
            case CursorKey::Right:
                if (cell_.column < last_) ++cell_.column;
                return false;
            case CursorKey::Press:
            case CursorKey::Cancel:
                return true;
        }
        return false;
    }

    // "左から 6 列目、上から 6 行目": the square counted as a player counts, from 1 at the top
    // left.
    std::string PlaceText() const {
        return "左から " + std::to_string(cell_.column - first_ + 1) + " 列目、上から " +
               std::to_string(cell_.row - first_ + 1) + " 行目";
    }

private:
    int first_;
    int last_;
    GridCell cell_;
    bool shown_ = false;
};

}  // namespace tessary
