// Motifs, ideas and the stage of the day: the patch still draws the old stages, every motif
// draws its own shape from its own numbers, a stage kept for an idea holds it by the solver's
// own answers, and a day gives one stage everywhere.
#include "stage_motifs.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "daily_stage.h"
#include "solver_replay.h"
#include "stage_check.h"
#include "stage_generator.h"
#include "stage_ideas.h"

namespace tessary {
namespace {

std::uint64_t Fnv1a(std::uint64_t hash, const std::string& bytes) {
    for (const char c : bytes) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001B3u;
    }
    return hash;
}

// The pool the first bonus set was chosen from (--generate 150 --seed 2026 --moves 6-14), its
// files in order hashed as the generator made them before it had motifs: the patch, asked for
// or left to the default, gives it byte for byte.
TEST(StageMotifs, ThePatchGivesTheStagesTheGeneratorAlwaysGave) {
    GeneratorOptions options;
    options.seed = 2026;
    options.fewestMoves = 6;
    options.mostMoves = 14;
    for (const bool named : {false, true}) {
        if (named) options.motif = StageMotif::Patch;
        const std::vector<GeneratedStage> pool = GenerateStages(150, options);
        ASSERT_EQ(pool.size(), 150u);
        std::uint64_t hash = 0xCBF29CE484222325u;
        for (const GeneratedStage& stage : pool) {
            hash = Fnv1a(hash, FormatProblemFile(stage.board));
            EXPECT_EQ(stage.motif, StageMotif::Patch);
        }
        EXPECT_EQ(hash, 0xFE1F1C81078096ADu);
    }
    StageRandom a(99), b(99);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(DrawMotifCandidate(StageMotif::Patch, a), DrawCandidate(b));
}

int FloorSquares(const BoardCells& board) {
    int floor = 0;
    for (const CellCode code : board.cells) floor += code != Hole ? 1 : 0;
    return floor;
}

// Each motif over many seeds: the same numbers give the same board, the pieces and goals stand
// on the shape drawn from the same numbers, and the symmetric motifs are symmetric.
TEST(StageMotifs, EveryMotifDrawsItsShapeFromItsOwnNumbers) {
    for (const MotifName& entry : kMotifNames) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(MotifNamed(entry.name), entry.motif);
        std::set<std::array<CellCode, 100>> shapes;
        int symmetric = 0;
        for (std::uint64_t seed = 1; seed <= 60; ++seed) {
            StageRandom forShape(seed), forBoard(seed), again(seed);
            const BoardCells shape = DrawMotifShape(entry.motif, forShape);
            const BoardCells board = DrawMotifCandidate(entry.motif, forBoard);
            ASSERT_EQ(DrawMotifCandidate(entry.motif, again), board);
            for (std::size_t cell = 0; cell < 100; ++cell) {
                ASSERT_EQ(shape.cells[cell] == Hole, board.cells[cell] == Hole) << cell;
                ASSERT_TRUE(shape.cells[cell] == Hole || shape.cells[cell] == Floor);
            }
            EXPECT_GE(FloorSquares(shape), 8) << FormatProblemFile(shape);
            shapes.insert(shape.cells);
            symmetric += HasSymmetricShape(shape) ? 1 : 0;
            if (entry.motif == StageMotif::Mirror) {
                EXPECT_TRUE(TransformedBoard(shape, 4) == shape ||
                            TransformedBoard(shape, 5) == shape)
                    << FormatProblemFile(shape);
            }
            if (entry.motif == StageMotif::Point) {
                EXPECT_EQ(TransformedBoard(shape, 2), shape) << FormatProblemFile(shape);
            }
        }
        EXPECT_GE(shapes.size(), 40u) << "a motif draws many shapes, not a few";
        if (entry.motif == StageMotif::Patch) {
            EXPECT_LE(symmetric, 3);
        }
    }
    EXPECT_FALSE(MotifNamed("any")) << "any is the generator's choice, not a motif";
}

TEST(StageMotifs, HoleDifferenceCountsSquaresThatAreAHoleOnOneBoardOnly) {
    const BoardCells a = BoardOf({"0000", "0410"});
    const BoardCells b = BoardOf({"0003", "3003"});
    // At (3,0), (0,1) and (3,1); a piece or a goal on one and floor on the other is no hole.
    EXPECT_EQ(HoleDifference(a, b), 3);
    EXPECT_EQ(HoleDifference(a, a), 0);
    EXPECT_TRUE(HasSymmetricShape(BoardOf({})));
    EXPECT_TRUE(HasSymmetricShape(BoardOf({"0"}))) << "the corner lies on a diagonal mirror";
    EXPECT_FALSE(HasSymmetricShape(BoardOf({"00"})));
}

StageQuality QualityOf(const BoardCells& board) {
    StageQuality quality;
    quality.goals = CountTargets(board);
    const SolveResult solved = SolveBoard(board, quality.goals);
    EXPECT_EQ(solved.outcome, SolveOutcome::Solved);
    quality.leastMoves = solved.moves;
    quality.solution = solved.solution;
    quality.greedyMoves = GreedyPlanMoves(board);
    return quality;
}

// A red piece behind a green one in a corridor: the green piece never takes a goal, but the
// stage cannot be cleared in three moves unless it steps aside first.
TEST(StageIdeas, APieceThatMustStepAsideClearsTheWay) {
    const struct {
        const char* name;
        BoardCells board;
        bool clears;
        std::vector<FirstJump> obvious;
    } cases[] = {
        {"green blocks the corridor", BoardOf({"451", "300"}), true, {}},
        {"nothing stands in the way", BoardOf({"4010"}), false, {{0, 1}}},
        {"the way round is as short", BoardOf({"4501", "0000"}), false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StageQuality quality = QualityOf(c.board);
        EXPECT_EQ(HoldsIdea(StageIdea::ClearTheWay, c.board, quality, 100'000), c.clears);
        if (!c.obvious.empty()) {
            const auto obvious = ObviousFirstMoves(c.board);
            ASSERT_EQ(obvious.size(), c.obvious.size());
            EXPECT_EQ(obvious[0].from, c.obvious[0].from);
            EXPECT_EQ(obvious[0].to, c.obvious[0].to);
        }
    }
    EXPECT_TRUE(ObviousFirstMoves(BoardOf({"4331"})).empty()) << "no goal in reach";
}

// Stages kept for each idea, of any motif, checked against the solver and the greedy plan
// directly rather than against what the generator wrote down.
TEST(StageIdeas, AStageKeptForAnIdeaHoldsIt) {
    for (const IdeaName& entry : kIdeaNames) {
        SCOPED_TRACE(std::string(entry.name));
        EXPECT_EQ(IdeaNamed(entry.name), entry.idea);
        GeneratorOptions options;
        options.seed = 31;
        options.motif.reset();
        options.idea = entry.idea;
        const std::vector<GeneratedStage> stages = GenerateStages(3, options);
        ASSERT_EQ(stages.size(), 3u);
        for (const GeneratedStage& stage : stages) {
            const BoardCells& board = stage.board;
            SCOPED_TRACE(FormatProblemFile(board));
            EXPECT_NE(stage.motif, StageMotif::Patch);
            ASSERT_TRUE(stage.idea);
            if (entry.idea != StageIdea::Any) {
                EXPECT_EQ(*stage.idea, entry.idea);
            }
            const int goals = CountTargets(board);
            const int least = stage.quality.leastMoves;
            switch (*stage.idea) {
                case StageIdea::GreedyTrap:
                    EXPECT_FALSE(GreedyPlanMoves(board));
                    break;
                case StageIdea::OneOfFew:
                    EXPECT_LE(CountShortestSolutions(board, goals, least, 12, 1'000'000), 2);
                    break;
                case StageIdea::HiddenFirst: {
                    const auto obvious = ObviousFirstMoves(board);
                    ASSERT_FALSE(obvious.empty());
                    for (const FirstJump& jump : obvious) {
                        BoardCells after = board;
                        const bool used = ApplyJump(after.cells[jump.from], after.cells[jump.to]);
                        SolveOptions within;
                        within.moveLimit = least - 1;
                        EXPECT_EQ(SolveBoard(after, goals - (used ? 1 : 0), within).outcome,
                                  SolveOutcome::NoSolution);
                    }
                    break;
                }
                case StageIdea::ClearTheWay:
                case StageIdea::Any:
                    EXPECT_TRUE(HoldsIdea(*stage.idea, board, QualityOf(board), 1'000'000));
                    break;
            }
        }
    }
}

TEST(DailyStage, DatesReadOnlyAsDaysThatExist) {
    const struct {
        const char* text;
        std::optional<CalendarDay> day;
    } cases[] = {
        {"2027-01-03", CalendarDay{2027, 1, 3}},
        {"2028-02-29", CalendarDay{2028, 2, 29}},
        {"1970-01-01", CalendarDay{1970, 1, 1}},
        {"2027-02-29", std::nullopt},
        {"2100-02-29", std::nullopt},
        {"2027-13-01", std::nullopt},
        {"2027-04-31", std::nullopt},
        {"1969-12-31", std::nullopt},
        {"2027-1-03", std::nullopt},
        {"2027/01/03", std::nullopt},
        {"2027-01-03x", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ParseCalendarDay(c.text), c.day);
        if (c.day) {
            EXPECT_EQ(CalendarDayText(*c.day), c.text);
        }
    }
}

TEST(DailyStage, DaysCountAcrossMonthsYearsAndLeapDays) {
    EXPECT_EQ(UtcDayOf(0), (CalendarDay{1970, 1, 1}));
    EXPECT_EQ(UtcDayOf(1798934400), (CalendarDay{2027, 1, 3}));
    EXPECT_EQ(UtcDayOf(1798934400 - 1), (CalendarDay{2027, 1, 2})) << "the last second of a day";
    EXPECT_EQ(DaysBefore({2028, 3, 1}, 1), (CalendarDay{2028, 2, 29}));
    EXPECT_EQ(DaysBefore({2027, 1, 1}, 1), (CalendarDay{2026, 12, 31}));
    EXPECT_EQ(DaysBefore({2027, 1, 3}, -29), (CalendarDay{2027, 2, 1}));
    EXPECT_EQ(DaysBefore({2000, 1, 1}, -146097), (CalendarDay{2400, 1, 1})) << "400 years";
    EXPECT_EQ(DailyStageName({2027, 1, 3}), "daily-2027-01-03");
}

// One day is one stage on every run and machine (its board pinned here, as every build of this
// version must make it), a good stage by the generator's rules, and no two days alike.
TEST(DailyStage, EachDayGivesOneGoodStageOfItsOwn) {
    const CalendarDay day{2027, 1, 3};
    const DailyStage first = FindDailyStage(day);
    EXPECT_EQ(FindDailyStage(day).stage.board, first.stage.board);
    EXPECT_EQ(first.stage.board,
              BoardOf({"0000340710", "0400010000", "3033333333", "0033333333", "1a00000133",
                       "7a00300033", "0033333333", "0033333333", "0003300040", "0003000300"}));
    std::vector<BoardCells> seen;
    for (int back = 0; back < 30; ++back) {
        const CalendarDay earlier = DaysBefore(day, back);
        SCOPED_TRACE(CalendarDayText(earlier));
        const DailyStage daily = FindDailyStage(earlier);
        EXPECT_EQ(daily.day, earlier);
        const auto judged = JudgeStage(daily.stage.board, DailyOptions(earlier, daily.attempt));
        ASSERT_TRUE(judged);
        EXPECT_GE(judged->leastMoves, kDailyFewestMoves);
        EXPECT_LE(judged->leastMoves, kDailyMostMoves);
        EXPECT_TRUE(daily.stage.idea);
        for (const BoardCells& other : seen) EXPECT_FALSE(SameStage(other, daily.stage.board));
        seen.push_back(daily.stage.board);
    }
}

}  // namespace
}  // namespace tessary
