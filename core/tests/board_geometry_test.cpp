// Pointer positions to cells: the game's board into its 30x30 grid, flooring first.
#include "board_geometry.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <ostream>

#include "grid.h"

namespace tessary {
namespace {

struct PointCase {
    double x, y;
    std::optional<GridCell> cell;
};
// GoogleTest finds this overload through argument-dependent lookup and names a failing case by its
// point.
void PrintTo(const PointCase& c, std::ostream* out) { *out << "(" << c.x << ", " << c.y << ")"; }

class PointMapping : public ::testing::TestWithParam<PointCase> {};

// Pixel 0 is the edge of the visible board, whose first cell is 10 in the grid, so negative
// positions still reach the border cells.
TEST_P(PointMapping, FloorsBeforeAddingTen) {
    EXPECT_EQ(CellAtPixel(GetParam().x, GetParam().y, kBoardFirst, kGridSize, kGridSize),
              GetParam().cell)
        << GetParam().x << ", " << GetParam().y;
}

// Cells are 40 pixels wide: 39.9 / 40 floors to 0 and gives cell 10, while -0.01 / 40 floors to -1
// and gives 9, where truncation would give 10. The 30 cells span -400 up to, but not including,
// 800.
INSTANTIATE_TEST_SUITE_P(
    Points, PointMapping,
    ::testing::Values(PointCase{0, 0, GridCell{10, 10}}, PointCase{399, 399, GridCell{19, 19}},
                      PointCase{40, 79, GridCell{11, 11}}, PointCase{-1, 0, GridCell{9, 10}},
                      PointCase{39.9, 0, GridCell{10, 10}}, PointCase{-0.01, 0, GridCell{9, 10}},
                      PointCase{-400, -400, GridCell{0, 0}},
                      PointCase{799.99, 799.99, GridCell{29, 29}},
                      PointCase{-400.01, 0, std::nullopt}, PointCase{800, 0, std::nullopt},
                      PointCase{0, 800, std::nullopt}, PointCase{0, -1e12, std::nullopt},
                      PointCase{std::numeric_limits<double>::infinity(), 0, std::nullopt},
                      PointCase{std::numeric_limits<double>::quiet_NaN(), 0, std::nullopt}));
}  // namespace
}  // namespace tessary
