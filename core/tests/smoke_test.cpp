/*
 * Builds the move patterns and checks a single entry of them.
 */
#include <gtest/gtest.h>
#include "move_patterns.h"
TEST(Smoke, Builds) { tessary::BuildMovePatterns(); EXPECT_EQ(tessary::MovePatterns.at(3,2,1), 1); }
