// The solver: every built-in stage within its limit, replayed through the real play rules;
// hand-worked boards; and agreement with the plain breadth-first search on random boards.
#include "solver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "board_cells.h"
#include "move_patterns.h"
#include "pieces.h"
#include "plain_search.h"
#include "play_rules.h"
#include "problem_file.h"
#include "solver_replay.h"
#include "stage_catalogue.h"
#include "stage_check.h"

namespace tessary {
namespace {

class BuiltInStage : public ::testing::TestWithParam<int> {};

TEST_P(BuiltInStage, IsClearedWithinItsLimitByTheLeastMoves) {
    BuildStageTable();
    BuildMovePatterns();
    GameWindowPort window;
    GameState state;
    SetUpStage(state, window, static_cast<std::int16_t>(GetParam()));
    const BoardCells board = BoardOfPlayGrid(state.PlayGrid);

    const SolveResult free = SolveBoard(board, state.TargetsLeft);
    ASSERT_EQ(free.outcome, SolveOutcome::Solved);
    EXPECT_LE(free.moves, state.MoveLimit);
    EXPECT_EQ(free.provedImpossibleUpTo, free.moves - 1);
    ASSERT_EQ(free.solution.size(), static_cast<std::size_t>(free.moves));

    const SolveResult limited = SolveBoard(board, state.TargetsLeft, {state.MoveLimit});
    ASSERT_EQ(limited.outcome, SolveOutcome::Solved);
    EXPECT_EQ(limited.moves, free.moves);

    // One move fewer is proved impossible, not merely not found.
    const SolveResult shorter = SolveBoard(board, state.TargetsLeft, {free.moves - 1});
    EXPECT_EQ(shorter.outcome, SolveOutcome::NoSolution);
    EXPECT_EQ(shorter.provedImpossibleUpTo, free.moves - 1);
    EXPECT_FALSE(shorter.unsolvable);

    state.StageNo = static_cast<std::int16_t>(GetParam());
    state.Score = 100;
    GameState played = state;
    {
        SCOPED_TRACE("replay of stage " + std::to_string(GetParam()));
        ExpectClearsExactly(state, free.solution);
    }
    // The replay above works on a copy; play it again here to read the score it leaves.
    played.InputMode = 1;
    for (const SolverMove& move : free.solution) {
        HandleBoardClick(played, window, kLeftButton, kBoardFirst + move.fromColumn,
                         kBoardFirst + move.fromRow);
        HandleBoardClick(played, window, kLeftButton, kBoardFirst + move.toColumn,
                         kBoardFirst + move.toRow);
    }
    EXPECT_EQ(played.Score, 100 + state.MoveLimit - free.moves);
}

INSTANTIATE_TEST_SUITE_P(AllThirteen, BuiltInStage, ::testing::Range(1, kStageCount + 1));

// The stages whose plain search is quick give a count known from outside the solver.
TEST(Solver, AgreesWithThePlainSearchOnTheSmallerStages) {
    BuildStageTable();
    BuildMovePatterns();
    for (int stage : {1, 2, 3, 4, 5, 6, 8, 10, 11, 12}) {
        GameWindowPort window;
        GameState state;
        SetUpStage(state, window, static_cast<std::int16_t>(stage));
        const BoardCells board = BoardOfPlayGrid(state.PlayGrid);
        const SolveResult plain =
            SolveBoardBreadthFirst(board, state.TargetsLeft, {state.MoveLimit});
        const SolveResult solved = SolveBoard(board, state.TargetsLeft);
        ASSERT_EQ(plain.outcome, SolveOutcome::Solved) << "stage " << stage;
        EXPECT_EQ(solved.moves, plain.moves) << "stage " << stage;
    }
}

struct HandWorked {
    const char* name;
    BoardCells board;
    int targetsLeft;
    std::optional<int> limit;
    SolveOutcome outcome;
    int moves;        // when solved
    bool unsolvable;  // when not
};

TEST(Solver, HandWorkedBoards) {
    const HandWorked cases[] = {
        // A green piece keeps the colour of its square; the goal is on the other colour.
        {"unreachable goal",
         BoardOf({"5100000000", "0000000000", "0000000000"}),
         1,
         {},
         SolveOutcome::NoSolution,
         0,
         true},
        // The green piece is boxed in by holes; the red one walks to its own goal, but the
        // goal beside the green piece stays out of every piece's reach.
        {"one of two goals out of reach",
         BoardOf({"5103333333", "3333333333", "4013333333"}),
         2,
         {},
         SolveOutcome::NoSolution,
         0,
         true},
        {"the reachable goal is enough",
         BoardOf({"5103333333", "3333333333", "4013333333"}),
         1,
         {},
         SolveOutcome::Solved,
         2,
         false},
        // The purple piece jumps three squares onto the red one's square, then three more onto
        // the goal; the red piece can reach nothing but the square below it, and must go there.
        {"a piece makes room",
         BoardOf({"8334331333", "3330333333"}),
         1,
         {},
         SolveOutcome::Solved,
         3,
         false},
        {"making room does not fit in two", BoardOf({"8334331333", "3330333333"}), 1, 2,
         SolveOutcome::NoSolution, 0, false},
        // The red piece stands next to both goals; taking the left one with it strands the
        // purple piece, whose only jump is onto that goal. Red right, purple onto the left.
        {"the nearest piece is the wrong one",
         BoardOf({"8331413333"}),
         2,
         {},
         SolveOutcome::Solved,
         2,
         false},
        // The yellow piece is beside the goal but never changes the parity of its square; the
        // red one four squares below walks up.
        {"the nearest piece cannot reach",
         BoardOf({"0000000000", "0000000000", "0000000000", "0000000000", "0000900000",
                  "0000010000", "0000000000", "0000000000", "0000000000", "0000040000"}),
         1,
         {},
         SolveOutcome::Solved,
         4,
         false},
        {"more goals wanted than squares",
         BoardOf({"4101000000"}),
         3,
         {},
         SolveOutcome::NoSolution,
         0,
         true},
        // Covering the only goal twice is impossible however long the limit.
        {"more goals wanted, with a limit", BoardOf({"4100000000"}), 2, 50,
         SolveOutcome::NoSolution, 0, true},
        {"fewer goals wanted than squares",
         BoardOf({"1401000000"}),
         1,
         {},
         SolveOutcome::Solved,
         1,
         false},
        // Nothing to cover: as in play, the first move of any piece decides the stage.
        {"no goal wanted", BoardOf({"4000000000"}), 0, {}, SolveOutcome::Solved, 1, false},
        {"no goal wanted and no move",
         BoardOf({"4333333333", "3333333333"}),
         0,
         {},
         SolveOutcome::NoSolution,
         0,
         true},
        {"no piece", BoardOf({"1000000000"}), 1, {}, SolveOutcome::NoSolution, 0, true},
        // More open goals than the exact assignment takes on: the looser bound must stay exact.
        {"ten goals in a row",
         BoardOf({"1111111111", "4444444444"}),
         10,
         {},
         SolveOutcome::Solved,
         10,
         false},
        {"ten goals and nine pieces",
         BoardOf({"1111111111", "4444404444"}),
         10,
         {},
         SolveOutcome::NoSolution,
         0,
         true},
        {"ten goals, two far pieces",
         BoardOf({"1111111111", "0000000000", "0000000000", "0000440000"}),
         2,
         {},
         SolveOutcome::Solved,
         6,
         false},
        // A* meets one position first by a longer way than its best: it must take the shorter
        // way when it comes, or the count found is one too many.
        {"a position first reached the long way",
         BoardOf({"4100333333", "0401633333", "0430133333", "3957033333", "9393133333"}),
         4,
         {},
         SolveOutcome::Solved,
         6,
         false},
        // Two red pieces in a dead end can only shuffle: no goal in their reach, but they can
        // move for ever, so only the exhausted search proves it.
        {"pieces that only shuffle",
         BoardOf({"4403333333", "0003333333", "3333333333", "1333333333"}),
         1,
         {},
         SolveOutcome::NoSolution,
         0,
         true},
    };
    for (const HandWorked& worked : cases) {
        SCOPED_TRACE(worked.name);
        const SolveResult result = SolveBoard(worked.board, worked.targetsLeft, {worked.limit});
        ASSERT_EQ(result.outcome, worked.outcome);
        if (worked.outcome == SolveOutcome::Solved) {
            EXPECT_EQ(result.moves, worked.moves);
            ExpectClearsExactly(PlayStateOf(worked.board, worked.targetsLeft, worked.moves),
                                result.solution);
        } else {
            EXPECT_EQ(result.unsolvable, worked.unsolvable);
            if (worked.limit) {
                EXPECT_EQ(result.provedImpossibleUpTo, *worked.limit);
            }
        }
    }
}

// Goals that no piece can ever cover, found from the start alone: refuted with no position
// searched, however many free pieces roam elsewhere (each case has six of them, enough that a
// search would reach the budget).
TEST(Solver, RefutesNeverCoverableGoalsWithoutSearching) {
    struct Refuted {
        const char* name;
        BoardCells board;
    };
    const Refuted cases[] = {
        // The two purple pieces guard the corner goal: every jump of theirs ends off the board or
        // on a hole, so they never move, and the goal can be landed on only from their squares.
        {"a goal behind pieces that never move",
         BoardOf({"1800300000", "8003000000", "0000000000", "0300000000", "3000000000",
                  "0000000000", "0404040000", "0000000000", "0404040000", "0000000001"})},
        // The green piece keeps the colour of its square, and the frozen purple piece on that
        // colour shuts it into two squares: the goal on its diagonal is out of its reach for
        // good, and no other piece can land there.
        {"a wall on the green piece's colour",
         BoardOf({"5333333333", "3033333333", "3383333333", "3330333333", "3333133333",
                  "3333330000", "0404040000", "0000000000", "0404040000", "0000000001"})},
        // Two green pieces stand on each other's only landing squares and so hold one another
        // for ever; a red piece could take the corner goal only from their squares.
        {"pieces that block each other",
         BoardOf({"1500000000", "5030000000", "0300000000", "0000000000", "0000000000",
                  "0000000000", "0404040000", "0000000000", "0404040000", "0000000001"})},
    };
    for (const Refuted& refuted : cases) {
        SCOPED_TRACE(refuted.name);
        const SolveResult both = SolveBoard(refuted.board, 2, {std::nullopt, 200'000});
        EXPECT_EQ(both.outcome, SolveOutcome::NoSolution);
        EXPECT_TRUE(both.unsolvable);
        EXPECT_EQ(both.positionsStored, 0u);
        // The other goal alone is within reach, walls and all.
        const SolveResult one = SolveBoard(refuted.board, 1);
        ASSERT_EQ(one.outcome, SolveOutcome::Solved);
        ExpectClearsExactly(PlayStateOf(refuted.board, 1, one.moves), one.solution);
    }
}

// Many open goals: the bound is the exact cheapest assignment whatever their number, so a board
// whose pieces can always make way is solved straight down its least count. Ten pieces packed
// in two columns must fan out to ten goals in a row: each piece's nearest goal is one of the
// two above it, and a bound that lets pieces share goals falls far short and searches widely.
TEST(Solver, BoundsManyGoalsExactly) {
    const BoardCells packed =
        BoardOf({"1111111111", "0000000000", "0000000000", "0000000000", "0000000000", "4400000000",
                 "4400000000", "4400000000", "4400000000", "4400000000"});
    const BoardCells twenty =
        BoardOf({"1111111111", "0000000000", "0000000000", "0000000000", "4444444444", "4444444444",
                 "0000000000", "0000000000", "0000000000", "1111111111"});
    const struct {
        BoardCells board;
        int targets, moves;
    } cases[] = {{packed, 10, 110}, {packed, 9, 92}, {twenty, 20, 80}, {twenty, 15, 60}};
    for (const auto& worked : cases) {
        SCOPED_TRACE(std::to_string(worked.targets) + "\n" + FormatProblemFile(worked.board));
        const SolveResult result =
            SolveBoard(worked.board, worked.targets, {std::nullopt, 100'000});
        ASSERT_EQ(result.outcome, SolveOutcome::Solved);
        EXPECT_EQ(result.moves, worked.moves);
        EXPECT_EQ(result.positionsExpanded, static_cast<std::uint64_t>(worked.moves));
        ExpectClearsExactly(PlayStateOf(worked.board, worked.targets, worked.moves),
                            result.solution);
    }
}

TEST(Solver, TheNearestPieceIsLeftForTheFarGoal) {
    const SolveResult result = SolveBoard(BoardOf({"8331413333"}), 2);
    ASSERT_EQ(result.outcome, SolveOutcome::Solved);
    for (const SolverMove& move : result.solution) {
        EXPECT_TRUE(move.usesUpTarget);
        // Red to the right-hand goal, purple to the left-hand one, in either order.
        EXPECT_EQ(move.toColumn, move.piece == RedPiece ? 5 : 3);
    }
}

// Each limit stops the search where it is met, says which it was, and proves only what the
// search got through; a limit of just what the search needs changes nothing.
TEST(Solver, StopsAtTheBudgetWithAnHonestProof) {
    BuildStageTable();
    GameWindowPort window;
    GameState state;
    SetUpStage(state, window, 9);
    const BoardCells board = BoardOfPlayGrid(state.PlayGrid);
    for (const bool keepEveryChild : {false, true}) {
        SCOPED_TRACE(keepEveryChild ? "keeping every child" : "setting children aside");
        SolveOptions options;
        options.keepEveryChild = keepEveryChild;
        const SolveResult full = SolveBoard(board, state.TargetsLeft, options);
        ASSERT_EQ(full.outcome, SolveOutcome::Solved);
        EXPECT_EQ(full.limitReached, SearchLimit::None);
        const auto expectCut = [&](const SolveResult& cut, SearchLimit limit) {
            ASSERT_EQ(cut.outcome, SolveOutcome::BudgetReached);
            EXPECT_EQ(cut.limitReached, limit);
            EXPECT_LT(cut.provedImpossibleUpTo, full.moves);
            EXPECT_TRUE(cut.solution.empty());
        };
        for (std::uint64_t budget :
             {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{100}, full.positionsStored / 2}) {
            SCOPED_TRACE(budget);
            SolveOptions within = options;
            within.maxPositions = budget;
            const SolveResult cut = SolveBoard(board, state.TargetsLeft, within);
            expectCut(cut, SearchLimit::Positions);
            EXPECT_LE(cut.positionsStored, budget);
        }
        SolveOptions exactly = options;
        exactly.maxPositions = full.positionsStored;
        EXPECT_EQ(SolveBoard(board, state.TargetsLeft, exactly).solution, full.solution);

        // Memory: every byte held counted, the most held never past the budget.
        ASSERT_GT(full.bytesHeld, 2 * full.positionsStored * 8);
        for (std::uint64_t bytes :
             {std::uint64_t{0}, std::uint64_t{100}, full.bytesHeld / 2, full.bytesHeld - 1}) {
            SCOPED_TRACE(bytes);
            SolveOptions within = options;
            within.memoryBytes = bytes;
            const SolveResult cut = SolveBoard(board, state.TargetsLeft, within);
            expectCut(cut, SearchLimit::Memory);
            // Below what the board's own tables take, not even the start is kept.
            if (bytes < 1000) {
                EXPECT_EQ(cut.positionsStored, 0u);
            } else {
                EXPECT_LE(cut.bytesHeld, bytes);
            }
        }
        exactly = options;
        exactly.memoryBytes = full.bytesHeld;
        EXPECT_EQ(SolveBoard(board, state.TargetsLeft, exactly).solution, full.solution);

        // Time: a limit already past ends the search at its first look at the clock.
        ASSERT_GT(full.positionsExpanded, 64u);
        SolveOptions timed = options;
        timed.timeLimit = std::chrono::steady_clock::duration::zero();
        const SolveResult late = SolveBoard(board, state.TargetsLeft, timed);
        expectCut(late, SearchLimit::Time);
        EXPECT_LE(late.positionsExpanded, 64u);
        timed.timeLimit = std::chrono::hours(1);
        EXPECT_EQ(SolveBoard(board, state.TargetsLeft, timed).solution, full.solution);
    }
}

TEST(Solver, ACancelledSearchEndsAtOnceAsAtItsBudget) {
    BuildStageTable();
    GameWindowPort window;
    GameState state;
    SetUpStage(state, window, 9);
    const BoardCells board = BoardOfPlayGrid(state.PlayGrid);
    std::atomic<bool> cancel = false;
    SolveOptions options;
    options.cancel = &cancel;
    const SolveResult full = SolveBoard(board, state.TargetsLeft, options);
    ASSERT_EQ(full.outcome, SolveOutcome::Solved) << "a flag never set changes nothing";
    ASSERT_GT(full.positionsExpanded, 1u);

    cancel = true;
    const SolveResult cut = SolveBoard(board, state.TargetsLeft, options);
    EXPECT_EQ(cut.outcome, SolveOutcome::BudgetReached);
    EXPECT_EQ(cut.limitReached, SearchLimit::Cancelled);
    EXPECT_EQ(cut.positionsExpanded, 1u);
    EXPECT_LT(cut.provedImpossibleUpTo, full.moves);
    EXPECT_TRUE(cut.solution.empty());
}

// A front end without threads lets its page breathe in the pause: the search goes on where it
// was, and a cancel set there ends it at once.
TEST(Solver, APauseLetsTheSearchGoOnAndACancelSetThereEndsIt) {
    const BoardCells board = testing::BoardForSeconds();
    const int goals = CountTargets(board);
    SolveOptions budget;
    budget.maxPositions = 20'000;
    const SolveResult alone = SolveBoard(board, goals, budget);
    ASSERT_GT(alone.positionsExpanded, 3u * 1024);

    static int pauses;
    static std::atomic<bool>* stop;
    pauses = 0;
    stop = nullptr;
    SetSearchPause([] { ++pauses; });
    const SolveResult paused = SolveBoard(board, goals, budget);
    EXPECT_GT(pauses, 2);
    EXPECT_EQ(paused.outcome, alone.outcome);
    EXPECT_EQ(paused.provedImpossibleUpTo, alone.provedImpossibleUpTo);
    EXPECT_EQ(paused.positionsStored, alone.positionsStored);
    EXPECT_EQ(paused.positionsExpanded, alone.positionsExpanded);

    std::atomic<bool> cancel = false;
    stop = &cancel;
    pauses = 0;
    SetSearchPause([] {
        if (++pauses == 2) stop->store(true);
    });
    SolveOptions cancelled = budget;
    cancelled.cancel = &cancel;
    const SolveResult cut = SolveBoard(board, goals, cancelled);
    SetSearchPause(nullptr);
    EXPECT_EQ(pauses, 2);
    EXPECT_EQ(cut.outcome, SolveOutcome::BudgetReached);
    EXPECT_LT(cut.positionsExpanded, alone.positionsExpanded);
}

// The solver's answer beside the plain search's within `limit`; a move list found must clear
// the board under the real rules. Counts the boards solved and not.
void ExpectSameAnswer(const BoardCells& board, int targetsLeft, int limit, const SolveResult& plain,
                      const SolveResult& result, int& solved, int& unsolved) {
    ASSERT_EQ(result.outcome, plain.outcome);
    if (result.outcome == SolveOutcome::Solved) {
        ++solved;
        ASSERT_EQ(result.moves, plain.moves);
        ExpectClearsExactly(PlayStateOf(board, targetsLeft, result.moves), result.solution);
    } else {
        ++unsolved;
        EXPECT_EQ(result.provedImpossibleUpTo, limit);
    }
}

SolveOptions KeepingEveryChild(int limit) {
    SolveOptions options;
    options.moveLimit = limit;
    options.keepEveryChild = true;
    return options;
}

// Boards solved both ways of keeping children, every bound audited, beside the plain search
// within a limit; a board the plain search gives up on compares nothing.
struct CrossCheck {
    BoundAudit audit;
    int finished = 0, solved = 0, unsolved = 0, keptSolved = 0, keptUnsolved = 0;
    std::uint64_t setAside = 0, keptAtOnce = 0;

    // The search that sets children aside in `result`, when compared.
    void Check(const BoardCells& board, int targetsLeft, int limit, SolveResult& result) {
        const SolveResult plain = SolveBoardBreadthFirst(board, targetsLeft, {limit, 400'000});
        if (plain.outcome == SolveOutcome::BudgetReached) return;
        ++finished;
        SCOPED_TRACE(FormatProblemFile(board));
        result = SolveBoardAuditingBound(board, targetsLeft, {limit}, audit);
        const SolveResult kept =
            SolveBoardAuditingBound(board, targetsLeft, KeepingEveryChild(limit), audit);
        ASSERT_EQ(audit.differences, 0u);
        ExpectSameAnswer(board, targetsLeft, limit, plain, result, solved, unsolved);
        ExpectSameAnswer(board, targetsLeft, limit, plain, kept, keptSolved, keptUnsolved);
        setAside += result.positionsStored;
        keptAtOnce += kept.positionsStored;
    }
};

// The 300 little boards of the cross-check below.
std::vector<std::pair<BoardCells, int>> LittleBoards() {
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> percent(0, 99), kind(RedPiece, StarPiece);
    std::vector<std::pair<BoardCells, int>> boards;
    for (int trial = 0; trial < 300; ++trial) {
        BoardCells board;
        board.cells.fill(Hole);
        int goals = 0;
        for (int row = 0; row < 5; ++row) {
            for (int column = 0; column < 5; ++column) {
                const int roll = percent(random);
                const CellCode code = roll < 20   ? Hole
                                      : roll < 70 ? Floor
                                      : roll < 82 ? Target
                                                  : static_cast<CellCode>(kind(random));
                goals += code == Target ? 1 : 0;
                board.at(column + 3, row + 2) = code;
            }
        }
        boards.emplace_back(board, std::max(1, goals - trial % 3));
    }
    return boards;
}

// Random little boards: every count the solver gives must be the plain search's, and every
// move list must clear the board under the real rules. The bound of every position searched,
// updated from its parent's, must be the one solved anew from all its pieces.
TEST(Solver, AgreesWithThePlainSearchOnRandomBoards) {
    // Both ways of keeping children: each child at once, or only when its f comes.
    int solved = 0, unsolved = 0, neverSolvable = 0, trial = 0, keptSolved = 0, keptUnsolved = 0;
    BoundAudit audit;
    for (const auto& [board, targetsLeft] : LittleBoards()) {
        const SolveResult plain = SolveBoardBreadthFirst(board, targetsLeft, {5});
        SCOPED_TRACE("trial " + std::to_string(trial++) + "\n" + FormatProblemFile(board));
        const SolveResult kept =
            SolveBoardAuditingBound(board, targetsLeft, KeepingEveryChild(5), audit);
        const SolveResult result = SolveBoardAuditingBound(board, targetsLeft, {5}, audit);
        ASSERT_EQ(audit.differences, 0u);
        ExpectSameAnswer(board, targetsLeft, 5, plain, kept, keptSolved, keptUnsolved);
        ExpectSameAnswer(board, targetsLeft, 5, plain, result, solved, unsolved);
        if (HasFatalFailure()) return;
        if (result.unsolvable) {
            // "Never" must survive a plain search with no limit, where that search can finish.
            ++neverSolvable;
            const SolveResult unlimited =
                SolveBoardBreadthFirst(board, targetsLeft, {std::nullopt, 200'000});
            if (unlimited.outcome != SolveOutcome::BudgetReached) {
                EXPECT_EQ(unlimited.outcome, SolveOutcome::NoSolution);
            }
        }
    }
    // The boards must exercise every answer to mean anything.
    EXPECT_GT(audit.bounds, 3'000u);
    EXPECT_EQ(keptSolved, solved);
    EXPECT_GT(solved, 50);
    EXPECT_GT(unsolved - neverSolvable, 10);
    EXPECT_GT(neverSolvable, 10);
}

// Boards a stage maker paints beyond the stages' shape, each checked against the plain search
// where that search finishes: many goals (9 to 20 open, of which a few are wanted), and boards
// crowded with pieces around a handful of empty squares, where every move is a shuffle.
TEST(Solver, AgreesWithThePlainSearchOnManyGoalsAndCrowdedBoards) {
    struct Family {
        const char* name;
        int width, height;  // of the block painted at column 1, row 2
        int fewestGoals, mostGoals;
        bool crowded;  // pieces on every square but 1..8 empty ones; else half as many as goals
        int holes;
        int trials;
    };
    const Family families[] = {
        {"many goals", 8, 6, 9, 20, false, 10, 60},
        {"crowded", 6, 5, 1, 3, true, 0, 100},
    };
    std::mt19937 random(20261220);
    std::uniform_int_distribution<int> kind(RedPiece, StarPiece);
    for (const Family& family : families) {
        SCOPED_TRACE(family.name);
        CrossCheck check;
        for (int trial = 0; trial < family.trials; ++trial) {
            BoardCells board;
            board.cells.fill(Hole);
            std::vector<int> squares;
            for (int row = 0; row < family.height; ++row) {
                for (int column = 0; column < family.width; ++column) {
                    squares.push_back(BoardCells::IndexOf(column + 1, row + 2));
                    board.cells[static_cast<std::size_t>(squares.back())] = Floor;
                }
            }
            std::shuffle(squares.begin(), squares.end(), random);
            const int goals =
                family.fewestGoals + trial % (family.mostGoals - family.fewestGoals + 1);
            const int pieces = family.crowded ? static_cast<int>(squares.size()) - goals -
                                                    family.holes - (1 + trial % 8)
                                              : goals / 2;
            auto next = squares.begin();
            for (int i = 0; i < goals; ++i) board.cells[static_cast<std::size_t>(*next++)] = Target;
            for (int i = 0; i < pieces; ++i)
                board.cells[static_cast<std::size_t>(*next++)] =
                    static_cast<CellCode>(kind(random));
            for (int i = 0; i < family.holes; ++i)
                board.cells[static_cast<std::size_t>(*next++)] = Hole;
            const int targetsLeft = 1 + trial % std::min(goals, 4);
            SCOPED_TRACE("trial " + std::to_string(trial));
            SolveResult result;
            check.Check(board, targetsLeft, targetsLeft + trial % 5, result);
            if (HasFatalFailure()) return;
        }
        EXPECT_GT(check.finished, family.trials * 9 / 10);
        EXPECT_GT(check.solved, family.trials / 3);
        EXPECT_GT(check.unsolved, 0) << check.solved << " solved of " << check.finished;
        // Many children are never expanded: setting them aside must keep at least a third fewer
        // positions for the same answers (on the crowded boards of the benchmark, some thirty
        // times fewer).
        EXPECT_LT(check.setAside * 3, check.keptAtOnce * 2)
            << check.setAside << " against " << check.keptAtOnce;
    }
}

// Crowded little blocks whose every goal (or all but one) is wanted, as on the boards a stage
// maker paints full of goals: the search tries a goal move only where the next move lands on the
// square it leaves, or among the goal moves that end the list, and must still find every least
// count the plain search finds, and prove every count it proves impossible. The boards must
// need goal moves that make room (used up in the middle of the least list, not at its end).
TEST(Solver, AgreesWithThePlainSearchWhereGoalMovesMakeRoom) {
    std::mt19937 random(20270103);
    // No star: it lands nearly anywhere, and a board with one seldom needs to make room.
    std::uniform_int_distribution<int> kind(RedPiece, YellowPiece);
    CrossCheck check;
    int makingRoom = 0;
    for (int trial = 0; trial < 240; ++trial) {
        const int width = 5 + trial % 2, height = 4 + trial / 2 % 2;
        BoardCells board;
        board.cells.fill(Hole);
        std::vector<int> squares;
        for (int row = 0; row < height; ++row) {
            for (int column = 0; column < width; ++column)
                squares.push_back(BoardCells::IndexOf(column + 2, row + 3));
        }
        std::shuffle(squares.begin(), squares.end(), random);
        const int goals = 4 + trial % 4, empty = 1 + trial / 4 % 2, holes = trial / 8 % 2;
        auto next = squares.begin();
        for (int i = 0; i < goals; ++i) board.cells[static_cast<std::size_t>(*next++)] = Target;
        for (int i = 0; i < empty; ++i) board.cells[static_cast<std::size_t>(*next++)] = Floor;
        for (int i = 0; i < holes; ++i) board.cells[static_cast<std::size_t>(*next++)] = Hole;
        for (; next != squares.end(); ++next)
            board.cells[static_cast<std::size_t>(*next)] = static_cast<CellCode>(kind(random));
        const int targetsLeft = goals - trial / 3 % 2;
        SCOPED_TRACE("trial " + std::to_string(trial));
        SolveResult result;
        check.Check(board, targetsLeft, targetsLeft + trial % 5, result);
        if (HasFatalFailure()) return;
        for (std::size_t at = 0; at + 1 < result.solution.size(); ++at) {
            if (result.solution[at].usesUpTarget && !result.solution[at + 1].usesUpTarget) {
                ++makingRoom;
                break;
            }
        }
    }
    EXPECT_GT(check.finished, 200);
    EXPECT_GT(check.solved, 60);
    EXPECT_GT(check.unsolved, 20);
    EXPECT_GT(makingRoom, 20) << "of " << check.solved << " solved";
}

// A set-up made once answers every position played from its board exactly as a set-up of the
// position's own: the same count, move list, proof and positions kept. The positions are the
// little boards after a few random moves (some shut a piece in for good, which the set-up of
// the start does not know), and one board that is no such position at all.
TEST(Solver, OneSetUpServesEveryPositionPlayedFromItsBoard) {
    std::mt19937 random(20261221);
    int playedFrom = 0;
    for (const auto& [board, targetsLeft] : LittleBoards()) {
        const SolverBoard prepared(board);
        BoardCells position = board;
        int left = targetsLeft;
        for (int step = 0; step < 4 && left > 0; ++step) {
            std::vector<std::pair<int, int>> moves;
            for (int from = 0; from < 100; ++from) {
                const CellCode piece = position.cells[static_cast<std::size_t>(from)];
                if (!HoldsPiece(piece)) continue;
                for (const JumpOffset jump : PieceKindOf(piece)->jumps) {
                    const int column = from % 10 + jump.dx, row = from / 10 + jump.dy;
                    if (column < 0 || column > 9 || row < 0 || row > 9) continue;
                    if (MayLandOn(position.at(column, row)))
                        moves.emplace_back(from, BoardCells::IndexOf(column, row));
                }
            }
            if (moves.empty()) break;
            const auto [from, to] = moves[random() % moves.size()];
            const bool usesGoal = position.cells[static_cast<std::size_t>(to)] == Target;
            position.cells[static_cast<std::size_t>(to)] =
                usesGoal ? TargetTrace : position.cells[static_cast<std::size_t>(from)];
            position.cells[static_cast<std::size_t>(from)] = Floor;
            left -= usesGoal ? 1 : 0;
            for (const SolveOptions options : {SolveOptions{5}, SolveOptions{std::nullopt, 500}}) {
                const SolveResult own = SolveBoard(position, left, options);
                const SolveResult shared = prepared.SolveFrom(position, left, options);
                SCOPED_TRACE(FormatProblemFile(position) + std::to_string(left) + " left");
                ASSERT_EQ(shared.outcome, own.outcome);
                EXPECT_EQ(shared.moves, own.moves);
                EXPECT_EQ(shared.solution, own.solution);
                EXPECT_EQ(shared.provedImpossibleUpTo, own.provedImpossibleUpTo);
                EXPECT_EQ(shared.unsolvable, own.unsolvable);
                EXPECT_EQ(shared.positionsStored, own.positionsStored);
            }
            ++playedFrom;
        }
        const SolveResult start = prepared.Solve(targetsLeft, {5});
        const SolveResult fresh = SolveBoard(board, targetsLeft, {5});
        EXPECT_EQ(start.solution, fresh.solution);
        EXPECT_EQ(start.positionsStored, fresh.positionsStored);
    }
    EXPECT_GT(playedFrom, 500);
    // Not played from it: a piece appears where none could go.
    const SolverBoard prepared(BoardOf({"4100000000", "3333333333"}));
    const BoardCells other = BoardOf({"4100000005", "3333333333"});
    EXPECT_EQ(prepared.SolveFrom(other, 1).solution, SolveBoard(other, 1).solution);
}

}  // namespace
}  // namespace tessary
