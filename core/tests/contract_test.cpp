// Checked preconditions: an index just outside a grid, a surface or the jump table ends the
// program with the broken condition, in the builds that check them.
#include "contract.h"

#include <gtest/gtest.h>

#include <functional>

#include "cell_codes.h"
#include "grid.h"
#include "move_patterns.h"
#include "surface.h"

namespace tessary {
namespace {

// The lines the builds without checks run instead: nothing reads outside, nothing aborts.
TEST(Contracts, IndicesInsideTheirRangesPass) {
    Grid grid;
    grid.at(29, 29) = Hole;
    EXPECT_EQ(grid.at(29, 29), Hole);
    BoardCells board;
    board.at(9, 9) = Target;
    EXPECT_EQ(board.cells.back(), Target);
    Surface surface(3, 2, kBlack);
    surface.setPixel(2, 1, kWhite);
    EXPECT_EQ(surface.pixel(2, 1), kWhite);
    EXPECT_EQ(PieceKind(StarPiece), kPieceKindCount);
}

TEST(ContractsDeathTest, AnIndexJustOutsideEndsTheProgramWithTheCondition) {
    if (!contract::kChecked) GTEST_SKIP() << "a release build checks no preconditions";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Grid grid;
    BoardCells board;
    const Surface surface(3, 2);
    const MovePatternTable patterns = MakeMovePatterns();
    const struct {
        const char* name;
        std::function<void()> broken;
    } cases[] = {
        {"grid column 30", [&] { grid.at(30, 0) = 0; }},
        {"grid row -1", [&] { grid.at(0, -1) = 0; }},
        {"board column 10", [&] { board.at(10, 0) = 0; }},
        {"board row 10", [&] { board.at(0, 10) = 0; }},
        {"pixel x 3", [&] { static_cast<void>(surface.pixel(3, 0)); }},
        {"row 2 of 2", [&] { static_cast<void>(surface.row(2)); }},
        {"jump dx 4", [&] { static_cast<void>(patterns.Jumps(1, 4, 0)); }},
        {"kind of the floor", [] { static_cast<void>(PieceKind(Floor)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DEATH(c.broken(), "precondition broken: ");
    }
}

}  // namespace
}  // namespace tessary
