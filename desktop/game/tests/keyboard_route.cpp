// Prints, for each built-in stage, the keys that play the solver's least-moves answer with the
// board cursor, for the end-to-end run that plays the whole game from the keyboard alone.
// One line a stage: its number, its move limit, the least count, then xdotool key names.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "board_cursor.h"
#include "move_patterns.h"
#include "solver.h"
#include "stage_catalogue.h"

namespace {

using tessary::BoardCursor;
using tessary::CursorKey;

// The keys that take a shown cursor from where it stands to (column, row), rows first.
void Walk(BoardCursor& cursor, int column, int row, std::string& keys) {
    const auto press = [&](CursorKey key, const char* name) {
        cursor.Apply(key);
        keys += ' ';
        keys += name;
    };
    while (cursor.cell().row > row) press(CursorKey::Up, "Up");
    while (cursor.cell().row < row) press(CursorKey::Down, "Down");
    while (cursor.cell().column > column) press(CursorKey::Left, "Left");
    while (cursor.cell().column < column) press(CursorKey::Right, "Right");
}

}  // namespace

int main() {
    tessary::BuildStageTable();
    tessary::BuildMovePatterns();
    // The game's cursor: grid cells 10..19, hidden and centred at each new stage and shown by
    // its first key; the pointer stays off the board.
    for (int stage = 1; stage <= tessary::kStageCount; ++stage) {
        BoardCursor cursor(tessary::kBoardFirst, tessary::kBoardLast);
        const tessary::BuiltInStageBoard built = tessary::BuiltInStageBoardOf(stage);
        const tessary::SolveResult result = tessary::SolveBoard(built.board, built.targetsLeft);
        if (result.outcome != tessary::SolveOutcome::Solved) {
            std::fprintf(stderr, "stage %d: no solution\n", stage);
            return EXIT_FAILURE;
        }
        std::string keys;
        cursor.Apply(CursorKey::Up);
        keys += " Up";
        for (const tessary::SolverMove& move : result.solution) {
            Walk(cursor, tessary::kBoardFirst + move.fromColumn,
                 tessary::kBoardFirst + move.fromRow, keys);
            keys += " space";
            Walk(cursor, tessary::kBoardFirst + move.toColumn, tessary::kBoardFirst + move.toRow,
                 keys);
            keys += " Return";
        }
        std::printf("%d %d %d%s\n", stage, built.moveLimit, result.moves, keys.c_str());
    }
    return EXIT_SUCCESS;
}
