// The stage generator: the same stages from the same seed, every stage it keeps good by the
// solver's own answers, the greedy plan and the count of shortest solutions on crafted boards,
// and which board symmetries make two stages one.
#include "stage_generator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <variant>

#include "board_cells.h"
#include "solver_replay.h"
#include "stage_catalogue.h"
#include "stage_check.h"

namespace tessary {
namespace {

using testing::PlacedCell;

std::vector<std::string> FilesOf(const std::vector<GeneratedStage>& stages) {
    std::vector<std::string> files;
    for (const GeneratedStage& stage : stages) files.push_back(FormatProblemFile(stage.board));
    return files;
}

TEST(StageGenerator, OneSeedGivesTheSameStagesByteForByte) {
    GeneratorOptions options;
    options.seed = 7;
    const auto first = FilesOf(GenerateStages(4, options));
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(FilesOf(GenerateStages(4, options)), first);
    options.seed = 8;
    EXPECT_NE(FilesOf(GenerateStages(4, options)), first);
}

// A long generation tells each stage as it is kept and each board drawn, changing nothing of
// what it makes; a caller can stop it; a stage not found within its boards ends it, as every
// later one would be drawn at the same odds.
TEST(StageGenerator, TellsItsProgressAndStopsAtTheFirstStageNotFound) {
    GeneratorOptions options;
    options.seed = 7;
    std::vector<std::string> told;
    std::uint64_t drawn = 0;
    GeneratorProgress progress;
    progress.kept = [&](int number, const GeneratedStage& stage) {
        EXPECT_EQ(number, static_cast<int>(told.size()) + 1);
        told.push_back(FormatProblemFile(stage.board));
        return true;
    };
    progress.drawn = [&](int kept, std::uint64_t inAll) {
        EXPECT_EQ(inAll, drawn + 1);
        EXPECT_EQ(kept, static_cast<int>(told.size()));
        drawn = inAll;
    };
    const auto files = FilesOf(GenerateStages(4, options, progress));
    EXPECT_EQ(files, told);
    EXPECT_EQ(files, FilesOf(GenerateStages(4, options)));
    EXPECT_GE(drawn, 4u);

    GeneratorProgress stopping;
    stopping.kept = [&](int number, const GeneratedStage&) { return number < 2; };
    EXPECT_EQ(GenerateStages(4, options, stopping).size(), 2u);

    options.fewestMoves = options.mostMoves = 40;
    options.candidatesPerStage = 20;
    drawn = 0;
    told.clear();
    EXPECT_TRUE(GenerateStages(5, options, progress).empty());
    EXPECT_EQ(drawn, 20u) << "the first stage's boards, no more";
}

// Each rule checked here from the solver's answers, not from what the generator wrote down.
TEST(StageGenerator, EveryStageKeptIsGood) {
    GeneratorOptions options;
    options.seed = 20261220;
    const std::vector<GeneratedStage> stages = GenerateStages(8, options);
    ASSERT_EQ(stages.size(), 8u);
    BuildStageTable();
    for (std::size_t i = 0; i < stages.size(); ++i) {
        const BoardCells& board = stages[i].board;
        SCOPED_TRACE("stage " + std::to_string(i) + "\n" + FormatProblemFile(board));
        const int goals =
            static_cast<int>(std::count(board.cells.begin(), board.cells.end(), Target));
        const SolveResult solved = SolveBoard(board, goals);
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        EXPECT_GE(solved.moves, kFewestGeneratedMoves);
        EXPECT_LE(solved.moves, kMostGeneratedMoves);
        EXPECT_EQ(stages[i].quality.leastMoves, solved.moves);
        ExpectClearsExactly(PlayStateOf(board, goals, solved.moves), solved.solution);

        // Three kinds move, and some piece is never moved: a decoy.
        std::array<bool, kPieceKindCount + 1> kinds{};
        std::array<bool, 100> left{};
        for (int cell = 0; cell < 100; ++cell) left[cell] = HoldsPiece(board.cells[cell]);
        BoardCells at = board;
        for (const SolverMove& move : solved.solution) {
            kinds[PieceKind(move.piece)] = true;
            left[BoardCells::IndexOf(move.fromColumn, move.fromRow)] = false;
            ApplyJump(at.at(move.fromColumn, move.fromRow), at.at(move.toColumn, move.toRow));
        }
        EXPECT_GE(std::count(kinds.begin(), kinds.end(), true), 3);
        EXPECT_TRUE(std::any_of(left.begin(), left.end(), [](bool piece) { return piece; }));

        const auto greedy = GreedyPlanMoves(board);
        if (greedy) {
            EXPECT_GE(*greedy, solved.moves + 2);
        }
        const auto count =
            CountShortestSolutions(board, goals, solved.moves, kMostShortestSolutions, 1'000'000);
        ASSERT_TRUE(count);
        EXPECT_GE(*count, 1);
        EXPECT_LE(*count, kMostShortestSolutions);

        for (std::size_t j = 0; j < i; ++j) EXPECT_FALSE(SameStage(board, stages[j].board));
        for (int stage = 1; stage <= kStageCount; ++stage)
            EXPECT_FALSE(SameStage(board, BuiltInStageBoardOf(stage).board));
    }
}

// A candidate's block of squares is five to ten wide and high and may lie anywhere: blocks of
// every size are drawn against each of the four edges.
TEST(StageGenerator, CandidatesOfEverySizeStandAgainstEveryEdge) {
    StageRandom random(20261221);
    // [size - 5][edge]: the left, right, top and bottom edge touched by a block of that size.
    std::array<std::array<bool, 4>, 6> seen{};
    for (int draw = 0; draw < 3000; ++draw) {
        const BoardCells board = DrawCandidate(random);
        int left = 9, right = 0, top = 9, bottom = 0;
        for (int row = 0; row < 10; ++row) {
            for (int column = 0; column < 10; ++column) {
                if (board.at(column, row) == Hole) continue;
                left = std::min(left, column);
                right = std::max(right, column);
                top = std::min(top, row);
                bottom = std::max(bottom, row);
            }
        }
        // Holes along a whole edge of the block make it look smaller; such draws tell nothing.
        const int width = right - left + 1, height = bottom - top + 1;
        if (width >= 5) {
            seen[width - 5][0] = seen[width - 5][0] || left == 0;
            seen[width - 5][1] = seen[width - 5][1] || right == 9;
        }
        if (height >= 5) {
            seen[height - 5][2] = seen[height - 5][2] || top == 0;
            seen[height - 5][3] = seen[height - 5][3] || bottom == 9;
        }
    }
    const char* const edges[] = {"left", "right", "top", "bottom"};
    for (int size = 5; size <= 10; ++size) {
        for (int edge = 0; edge < 4; ++edge)
            EXPECT_TRUE(seen[size - 5][edge]) << size << " squares against the " << edges[edge];
    }
}

TEST(StageGenerator, TheGreedyPlanTakesTheNearestPairFirst) {
    const struct {
        const char* name;
        BoardCells board;
        std::optional<int> moves;
    } cases[] = {
        // Red takes the left goal first (nearest, and first in board order); the purple piece,
        // whose only jump was onto it, is stuck. Red right and purple left clears in two.
        {"stuck", BoardOf({"3331413333", "3333333333", "3333333333", "3338333333"}), std::nullopt},
        // Each piece beside its own goal.
        {"two moves", BoardOf({"4100000000", "0000000000", "1400000000"}), 2},
        // Two jumps each, whichever pair goes first.
        {"two pairs apart", BoardOf({"1040000104"}), 4},
    };
    for (const auto& worked : cases) {
        SCOPED_TRACE(worked.name);
        EXPECT_EQ(GreedyPlanMoves(worked.board), worked.moves);
    }
    // The stuck board is still solvable: the greedy plan is only what a player tries first.
    EXPECT_EQ(SolveBoard(cases[0].board, 2).moves, 2);
}

// The judging step on a crafted stage that keeps every rule, and on boards one square apart
// from it that each break exactly one: the figures say which.
TEST(StageGenerator, JudgingKeepsAStageOnlyWhenEveryRuleHolds) {
    GeneratorOptions options;
    options.fewestMoves = 4;
    options.mostMoves = 7;
    // Least count 7 with one yellow piece never moved; the greedy plan takes 9, exactly two
    // moves more; six shortest solutions.
    const BoardCells good = BoardOf({"3333333333", "0134733333", "0010033333", "0300333333",
                                     "0000033333", "3906033333", "3000133333", "3300033333"});
    const struct {
        const char* name;
        PlacedCell change;  // on the good board
        bool kept;
        int least;  // with no limit
        std::optional<int> greedy;
        int shortestSolutions;
    } cases[] = {
        {"every rule holds", {0, 0, Hole}, true, 7, 9, 6},
        {"least count beyond the range", {3, 0, Target}, false, 10, std::nullopt, 0},
        // A red piece above the goal at (1, 1) takes it in one move: only red and the star move.
        {"two kinds moved", {1, 0, RedPiece}, false, 6, 8, 1},
        {"no decoy left", {1, 5, Floor}, false, 7, 9, 3},
        {"greedy plan only one move longer", {5, 0, StarPiece}, false, 5, 6, 9},
        {"too many shortest solutions", {7, 0, StarPiece}, false, 6, 9, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BoardCells board = good;
        board.at(c.change.column, c.change.row) = c.change.code;
        const int goals =
            static_cast<int>(std::count(board.cells.begin(), board.cells.end(), Target));
        const SolveResult solved = SolveBoard(board, goals);
        ASSERT_EQ(solved.outcome, SolveOutcome::Solved);
        EXPECT_EQ(solved.moves, c.least);
        EXPECT_EQ(GreedyPlanMoves(board), c.greedy);
        if (c.shortestSolutions > 0) {
            EXPECT_EQ(CountShortestSolutions(board, goals, solved.moves, kMostShortestSolutions,
                                             options.positionsPerCheck),
                      c.shortestSolutions);
        }
        const std::optional<StageQuality> quality = JudgeStage(board, options);
        ASSERT_EQ(quality.has_value(), c.kept);
        if (!quality) continue;
        EXPECT_EQ(quality->leastMoves, c.least);
        EXPECT_EQ(quality->greedyMoves, c.greedy);
        EXPECT_EQ(quality->shortestSolutions, c.shortestSolutions);
        EXPECT_GE(quality->kindsMoved, 3);
        EXPECT_EQ(quality->decoys, 1);
    }
}

TEST(StageGenerator, CountsShortestSolutionsUpToOrderAndLikePieces) {
    const struct {
        const char* name;
        BoardCells board;
        int goals, least, count;
    } cases[] = {
        // Two moves on four different squares: either order is one solution.
        {"independent moves", BoardOf({"4100000000", "0000000000", "1400000000"}), 2, 2, 1},
        // A red piece between two goals takes either, and the one below it takes the other.
        {"two ways round", BoardOf({"3331413333", "3333433333"}), 2, 3, 2},
        // Either of two red pieces on different squares takes the goal between them: two
        // solutions, though the pieces are alike.
        {"either of two like pieces", BoardOf({"4143333333"}), 1, 1, 2},
    };
    for (const auto& worked : cases) {
        SCOPED_TRACE(worked.name);
        const SolveResult solved = SolveBoard(worked.board, worked.goals);
        ASSERT_EQ(solved.moves, worked.least);
        EXPECT_EQ(CountShortestSolutions(worked.board, worked.goals, worked.least, 100, 100'000),
                  worked.count);
    }
}

// The count from one enumeration against a solver call for every move tried, on drawn stages
// of every size of count and at budgets on both sides of where the calls run out: the same
// figure, and no figure exactly where the calls reach their budget.
TEST(StageGenerator, TheCountAgreesWithASolverCallForEveryMove) {
    StageRandom random(20261222);
    int boards = 0, budgetReached = 0, counted = 0;
    for (int draw = 0; boards < 24 && draw < 5000; ++draw) {
        const BoardCells board = DrawCandidate(random);
        const int goals = CountTargets(board);
        const SolveResult solved = SolveBoard(board, goals, {14});
        if (solved.outcome != SolveOutcome::Solved || solved.moves < 6) continue;
        ++boards;
        SCOPED_TRACE(FormatProblemFile(board));
        for (const int cap : {1, kMostShortestSolutions, 1000}) {
            for (const std::uint64_t positions : {1, 2, 3, 5, 8, 20, 60, 200, 100'000}) {
                SCOPED_TRACE(std::to_string(cap) + " at most, " + std::to_string(positions) +
                             " positions");
                const auto calls =
                    CountShortestSolutionsBySolverCalls(board, goals, solved.moves, cap, positions);
                EXPECT_EQ(CountShortestSolutions(board, goals, solved.moves, cap, positions),
                          calls);
                (calls ? counted : budgetReached) += 1;
            }
        }
    }
    EXPECT_EQ(boards, 24);
    EXPECT_GT(budgetReached, 0);
    EXPECT_GT(counted, 0);
}

// The judging step against its rules as stated, each checked in turn by the plainest means (a
// search to mostMoves, a solver call for every move tried), on drawn boards and at budgets small
// enough that some search runs out: the same verdict, and for a stage kept the same figures.
TEST(StageGenerator, JudgingGivesWhatTheRulesCheckedInTurnGive) {
    // The generator's searches keep every child, which its budget and difficulty count.
    const auto counted = [](int moves, std::uint64_t positions) {
        SolveOptions options;
        options.moveLimit = moves;
        options.maxPositions = positions;
        options.keepEveryChild = true;
        return options;
    };
    const auto asStated = [&](const BoardCells& board,
                              const GeneratorOptions& options) -> std::optional<StageQuality> {
        StageQuality quality;
        quality.goals = CountTargets(board);
        const SolveResult solved =
            SolveBoard(board, quality.goals, counted(options.mostMoves, options.positionsPerCheck));
        if (solved.outcome != SolveOutcome::Solved || solved.moves < options.fewestMoves)
            return std::nullopt;
        quality.leastMoves = solved.moves;
        quality.positions = solved.positionsStored;
        quality.solution = solved.solution;
        std::array<bool, kPieceKindCount + 1> kinds{};
        std::array<bool, 100> still{};
        for (int cell = 0; cell < 100; ++cell) still[cell] = HoldsPiece(board.cells[cell]);
        std::array<int, 100> origin;
        for (int cell = 0; cell < 100; ++cell) origin[cell] = cell;
        for (const SolverMove& move : solved.solution) {
            const int from = BoardCells::IndexOf(move.fromColumn, move.fromRow);
            const int to = BoardCells::IndexOf(move.toColumn, move.toRow);
            kinds[PieceKind(move.piece)] = true;
            still[origin[from]] = false;
            origin[to] = origin[from];
        }
        quality.kindsMoved = static_cast<int>(std::count(kinds.begin(), kinds.end(), true));
        quality.decoys = static_cast<int>(std::count(still.begin(), still.end(), true));
        if (quality.kindsMoved < 3 || quality.decoys < 1) return std::nullopt;
        quality.greedyMoves = GreedyPlanMoves(board);
        if (quality.greedyMoves && *quality.greedyMoves < quality.leastMoves + 2)
            return std::nullopt;
        const auto count =
            CountShortestSolutionsBySolverCalls(board, quality.goals, quality.leastMoves,
                                                kMostShortestSolutions, options.positionsPerCheck);
        if (!count || *count > kMostShortestSolutions) return std::nullopt;
        quality.shortestSolutions = *count;
        quality.difficulty =
            StageDifficulty(board, quality.solution, quality.shortestSolutions, quality.positions);
        return quality;
    };
    int kept = 0, dropped = 0, droppedAtTheBudget = 0;
    for (const auto& [fewest, most] : {std::pair{7, 12}, {13, 16}}) {
        for (const std::uint64_t positions : {40, 120, 100'000}) {
            GeneratorOptions options;
            options.fewestMoves = fewest;
            options.mostMoves = most;
            options.positionsPerCheck = positions;
            StageRandom random(20261223);
            for (int draw = 0; draw < 400; ++draw) {
                const BoardCells board = DrawCandidate(random);
                SCOPED_TRACE(FormatProblemFile(board));
                const auto expected = asStated(board, options);
                const auto quality = JudgeStage(board, options);
                ASSERT_EQ(quality.has_value(), expected.has_value());
                if (!quality) {
                    ++dropped;
                    // Solved within the limit the greedy plan sets, out of budget to mostMoves.
                    const auto greedy = GreedyPlanMoves(board);
                    const int goals = CountTargets(board);
                    droppedAtTheBudget +=
                        greedy && *greedy - 2 < most &&
                                SolveBoard(board, goals, counted(*greedy - 2, positions)).outcome ==
                                    SolveOutcome::Solved &&
                                SolveBoard(board, goals, counted(most, positions)).outcome ==
                                    SolveOutcome::BudgetReached
                            ? 1
                            : 0;
                    continue;
                }
                ++kept;
                EXPECT_EQ(quality->goals, expected->goals);
                EXPECT_EQ(quality->leastMoves, expected->leastMoves);
                EXPECT_EQ(quality->kindsMoved, expected->kindsMoved);
                EXPECT_EQ(quality->decoys, expected->decoys);
                EXPECT_EQ(quality->greedyMoves, expected->greedyMoves);
                EXPECT_EQ(quality->shortestSolutions, expected->shortestSolutions);
                EXPECT_EQ(quality->positions, expected->positions);
                EXPECT_EQ(quality->solution, expected->solution);
                EXPECT_EQ(quality->difficulty, expected->difficulty);
            }
        }
    }
    EXPECT_GT(kept, 0);
    EXPECT_GT(dropped, 0);
    EXPECT_GT(droppedAtTheBudget, 0);
}

TEST(StageGenerator, SymmetriesThatKeepEveryJumpMakeOneStage) {
    const BoardCells withBlue = BoardOf({"1000000000", "0600000000", "0004000000", "0000000015"});
    const BoardCells withoutBlue =
        BoardOf({"1000000000", "0800000000", "0004000000", "0000000015"});
    EXPECT_EQ(JumpKeepingSymmetries(withBlue), (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(JumpKeepingSymmetries(withoutBlue), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    // A quarter turn keeps the windmill's jumps; a mirror turns it the other way.
    EXPECT_TRUE(SameStage(withBlue, TransformedBoard(withBlue, 1)));
    EXPECT_TRUE(SameStage(TransformedBoard(withBlue, 3), withBlue));
    EXPECT_FALSE(SameStage(withBlue, TransformedBoard(withBlue, 4)));
    EXPECT_TRUE(SameStage(withoutBlue, TransformedBoard(withoutBlue, 4)));
    EXPECT_FALSE(SameStage(withBlue, withoutBlue));
    // A turned board plays like the original: the same least count.
    for (int symmetry = 0; symmetry < 8; ++symmetry) {
        SCOPED_TRACE(symmetry);
        EXPECT_EQ(SolveBoard(TransformedBoard(withoutBlue, symmetry), 2).moves,
                  SolveBoard(withoutBlue, 2).moves);
    }
}

// The difficulty figure orders the built-in stages much as their numbers do: Spearman's rank
// correlation with the stage number is 0.74 (the least count alone gives 0.44).
TEST(StageGenerator, DifficultyRisesWithTheBuiltInStageNumbers) {
    BuildStageTable();
    std::vector<double> difficulty;
    for (int number = 1; number <= kStageCount; ++number) {
        const BuiltInStageBoard stage = BuiltInStageBoardOf(number);
        const BoardCells& board = stage.board;
        // Searched as the generator searches, whose positions and move list the figure counts.
        SolveOptions asGenerated;
        asGenerated.keepEveryChild = true;
        const SolveResult solved = SolveBoard(board, stage.targetsLeft, asGenerated);
        const auto count =
            CountShortestSolutions(board, stage.targetsLeft, solved.moves, 1000, 1'000'000);
        ASSERT_TRUE(count);
        difficulty.push_back(
            StageDifficulty(board, solved.solution, *count, solved.positionsStored));
    }
    // Ranks of the figures, whose ties are averaged; with none, as here, Spearman reduces to this.
    const int n = static_cast<int>(difficulty.size());
    std::vector<double> rank(difficulty.size());
    for (int i = 0; i < n; ++i) {
        double below = 0, equal = 0;
        for (int j = 0; j < n; ++j) {
            below += difficulty[j] < difficulty[i] ? 1 : 0;
            equal += difficulty[j] == difficulty[i] ? 1 : 0;
        }
        rank[i] = below + (equal + 1) / 2;
    }
    const double mean = (n + 1) / 2.0;
    double both = 0, spread = 0;
    for (int i = 0; i < n; ++i) {
        both += (i + 1 - mean) * (rank[i] - mean);
        spread += (i + 1 - mean) * (i + 1 - mean);
    }
    EXPECT_GT(both / spread, 0.7);
}

}  // namespace
}  // namespace tessary
