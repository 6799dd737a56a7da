// Play allocates nothing: set-ups, choices, moves and verdicts run on fixed-size data only.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "move_history.h"
#include "move_patterns.h"
#include "play_rules.h"
#include "stage_catalogue.h"

namespace {
std::atomic<long> allocations{0};
}  // namespace

// Counts every allocation of the test program; only the differences around play are looked at.
void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace tessary {
namespace {

TEST(Play, AllocatesNothing) {
    BuildStageTable();
    BuildMovePatterns();
    GameState state;
    GameWindowPort window;
    const long before = allocations.load();
    for (std::int16_t stage = 1; stage <= 13; ++stage) {
        SetUpStage(state, window, stage);
        state.InputMode = 1;
        for (std::int16_t column = kBoardFirst; column <= kBoardLast; ++column) {
            for (std::int16_t row = kBoardFirst; row <= kBoardLast; ++row) {
                HandleBoardClick(state, window, kLeftButton, column, row);
            }
        }
    }
    EXPECT_EQ(allocations.load() - before, 0);
}

// The history makes its room when a stage is set up, so recording moves up to the limit, taking
// them back and playing them again allocates nothing either.
TEST(Play, RecordingMovesAllocatesNothing) {
    BuildStageTable();
    BuildMovePatterns();
    GameState state;
    GameWindowPort window;
    MoveHistory history;
    long during = 0;
    for (std::int16_t stage = 1; stage <= 13; ++stage) {
        SetUpStage(state, window, stage);
        history.Reset(static_cast<std::size_t>(state.MoveLimit));
        state.InputMode = 1;
        const long before = allocations.load();
        for (std::int16_t column = kBoardFirst; column <= kBoardLast; ++column) {
            for (std::int16_t row = kBoardFirst; row <= kBoardLast; ++row) {
                history.Press(state, window, kLeftButton, column, row);
            }
        }
        while (history.Undo(state, window)) {
        }
        while (history.Redo(state, window)) {
        }
        during += allocations.load() - before;
    }
    EXPECT_EQ(during, 0);
}

}  // namespace
}  // namespace tessary
