// The solver against a plain breadth-first search run beside it: on all thirteen stages, and on
// families of boards a stage maker can paint (many goals, goals behind pieces that never move,
// boards crowded with pieces), with positions per second and bytes per position.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "game_state.h"
#include "move_patterns.h"
#include "plain_search.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "window_port.h"

// The replacements below are the program's own new and delete, which GCC cannot tell when it
// inlines them into the library's allocators.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

// Every allocation of the program is counted, so that a run's peak of live heap bytes can be
// divided by the positions it kept, for the solver and the plain search alike.
namespace {
std::atomic<long long> liveBytes{0}, peakBytes{0};
}  // namespace

void* operator new(std::size_t size) {
    void* memory = std::malloc(size == 0 ? 1 : size);
    if (memory == nullptr) throw std::bad_alloc();
    const long long now = liveBytes += static_cast<long long>(malloc_usable_size(memory));
    long long peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return memory;
}
void operator delete(void* memory) noexcept {
    if (memory == nullptr) return;
    liveBytes -= static_cast<long long>(malloc_usable_size(memory));
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept { operator delete(memory); }

namespace {

using namespace tessary;

struct Stage {
    BoardCells board;
    int targetsLeft = 0;
    int moveLimit = 0;
};

const std::vector<Stage>& Stages() {
    static const std::vector<Stage> stages = [] {
        BuildStageTable();
        BuildMovePatterns();
        std::vector<Stage> all;
        for (int number = 1; number <= kStageCount; ++number) {
            const BuiltInStageBoard stage = BuiltInStageBoardOf(number);
            all.push_back({stage.board, stage.targetsLeft, stage.moveLimit});
        }
        return all;
    }();
    return stages;
}

void Report(benchmark::State& state, const SolveResult& result, const Stage& stage) {
    state.counters["moves"] = result.moves;
    state.counters["limit"] = stage.moveLimit;
    state.counters["positions"] = static_cast<double>(result.positionsStored);
    state.counters["expanded"] = static_cast<double>(result.positionsExpanded);
}

// Told nothing of the limit: the least count must come out at or under it by itself.
void SolveStage(benchmark::State& state) {
    const Stage& stage = Stages()[static_cast<std::size_t>(state.range(0) - 1)];
    SolveResult result;
    for (auto _ : state) {
        result = SolveBoard(stage.board, stage.targetsLeft);
        benchmark::DoNotOptimize(result.moves);
    }
    if (result.outcome != SolveOutcome::Solved || result.moves > stage.moveLimit)
        state.SkipWithError("not solved within the stage's limit");
    Report(state, result, stage);
}

void SolveAllStages(benchmark::State& state) {
    const bool toldLimit = state.range(0) != 0;
    bool allWithin = true;
    for (auto _ : state) {
        for (const Stage& stage : Stages()) {
            SolveOptions options;
            if (toldLimit) options.moveLimit = stage.moveLimit;
            const SolveResult result = SolveBoard(stage.board, stage.targetsLeft, options);
            allWithin = allWithin && result.outcome == SolveOutcome::Solved &&
                        result.moves <= stage.moveLimit;
            benchmark::DoNotOptimize(result.moves);
        }
    }
    if (!allWithin) state.SkipWithError("a stage was not solved within its limit");
}

// The floor: whole boards, breadth first, every board kept once, bounded by the limit alone.
void PlainSearchStage(benchmark::State& state) {
    const Stage& stage = Stages()[static_cast<std::size_t>(state.range(0) - 1)];
    SolveResult result;
    for (auto _ : state) {
        result =
            SolveBoardBreadthFirst(stage.board, stage.targetsLeft, {stage.moveLimit, 100'000'000});
        benchmark::DoNotOptimize(result.moves);
    }
    if (result.outcome != SolveOutcome::Solved) state.SkipWithError("plain search did not solve");
    Report(state, result, stage);
}

// Boards a stage maker can paint, by family. Each is solved at the default budget and searched
// the plain way beside it, told the solver's least count as its limit when there is one.
struct PaintedBoard {
    std::string family, name;
    BoardCells board;
    int targetsLeft = 0;
};

BoardCells EmptyBoard(CellCode fill) {
    BoardCells board;
    board.cells.fill(fill);
    return board;
}

// `goals` goals along the top row (and the bottom one past ten), as many red pieces packed two
// deep in the middle rows: every piece's nearest goal is one of the few above it.
PaintedBoard GoalCountBoard(int goals) {
    BoardCells board = EmptyBoard(Floor);
    for (int goal = 0; goal < goals; ++goal) board.at(goal % 10, goal < 10 ? 0 : 9) = Target;
    for (int piece = 0; piece < goals; ++piece) board.at(piece / 2, 4 + piece % 2) = RedPiece;
    return {"goals", std::to_string(goals), board, goals};
}

// The corner goal can be landed on only from two squares held by purple pieces that never move;
// `free` red pieces roam the rest beside a goal they can reach. Both goals are wanted.
PaintedBoard GuardedBoard(int free) {
    BoardCells board = EmptyBoard(Floor);
    board.at(0, 0) = Target;
    board.at(1, 0) = PurplePiece;
    board.at(0, 1) = PurplePiece;
    for (const auto& [column, row] : {std::pair{4, 0}, {1, 3}, {3, 1}, {0, 4}})
        board.at(column, row) = Hole;
    board.at(9, 9) = Target;
    for (int piece = 0; piece < free; ++piece)
        board.at(1 + piece % 4 * 2, 6 + piece / 4 * 2) = RedPiece;
    return {"guarded", std::to_string(free) + " free", board, 2};
}

// Pieces on every square of a `side` x `side` block but `empty` ones in its middle, two
// opposite corners goals closed in by purple pieces beside them (which can never land there):
// the pieces must be shuffled out of the way through the few empty squares. Small enough that
// the plain search decides every one of them.
PaintedBoard CrowdedBoard(int side, int empty) {
    std::mt19937 random(2);
    BoardCells board = EmptyBoard(Hole);
    const CellCode mix[] = {RedPiece, RedPiece, GreenPiece, BluePiece, CyanPiece, YellowPiece};
    for (int row = 0; row < side; ++row) {
        for (int column = 0; column < side; ++column) board.at(column, row) = mix[random() % 6];
    }
    for (const int corner : {0, side - 1}) {
        const int d = corner == 0 ? 1 : -1;
        board.at(corner, corner) = Target;
        for (const auto& [x, y] : {std::pair{1, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 1}})
            board.at(corner + x * d, corner + y * d) = PurplePiece;
        board.at(corner + 3 * d, corner) = GreenPiece;
        board.at(corner, corner + 3 * d) = GreenPiece;
    }
    const int middle = side / 2 - 1;
    for (int square = 0; square < empty; ++square)
        board.at(middle + square % 3, middle + square / 3) = Floor;
    return {
        "crowded",
        std::to_string(side) + "x" + std::to_string(side) + " " + std::to_string(empty) + " empty",
        board, 2};
}

// The whole board packed with pieces of six kinds, the first `goals` squares in reading order
// goals (all of them wanted) and `empty` empty squares among the rest: every move is a shuffle,
// and the bound, which ignores how pieces block one another, is far below the truth. The solver
// is slowest here.
PaintedBoard PackedBoard(int seed, int goals, int empty) {
    std::mt19937 random(static_cast<unsigned>(seed));
    BoardCells board;
    const CellCode mix[] = {RedPiece, RedPiece, GreenPiece, BluePiece, CyanPiece, YellowPiece};
    for (CellCode& cell : board.cells) cell = mix[random() % 6];
    std::vector<int> rest;
    for (int square = 0; square < 100; ++square) {
        if (square < goals) {
            board.cells[static_cast<std::size_t>(square)] = Target;
        } else {
            rest.push_back(square);
        }
    }
    std::shuffle(rest.begin(), rest.end(), random);
    for (int square = 0; square < empty; ++square)
        board.cells[static_cast<std::size_t>(rest[static_cast<std::size_t>(square)])] = Floor;
    return {"packed",
            std::to_string(goals) + "g " + std::to_string(empty) + "e #" + std::to_string(seed),
            board, goals};
}

const std::vector<PaintedBoard>& PaintedBoards() {
    static const std::vector<PaintedBoard> boards = [] {
        std::vector<PaintedBoard> all;
        for (int goals : {2, 4, 6, 8, 9, 10, 12, 16, 20}) all.push_back(GoalCountBoard(goals));
        for (int free : {2, 4, 6, 8}) all.push_back(GuardedBoard(free));
        for (const auto& [side, empty] :
             {std::pair{6, 2}, {6, 4}, {7, 4}, {7, 6}, {8, 2}, {8, 6}, {9, 1}, {9, 3}, {9, 6}})
            all.push_back(CrowdedBoard(side, empty));
        return all;
    }();
    return boards;
}

// Crowded boards as a stage maker paints them, drawn by this program's own generator from fixed
// seeds: a block of 7 to 10 squares a side with a few holes, 16 to 20 goals (all wanted) and 1 to
// 8 free squares at random places, every other square a piece of one of the seven kinds (the
// star now and then). Neither the goals nor the free squares are placed to suit any search.
PaintedBoard CrowdedFamilyBoard(unsigned seed) {
    std::mt19937 random(seed);
    const auto below = [&](int bound) { return static_cast<int>(random() % unsigned(bound)); };
    for (;;) {
        const int width = 7 + below(4), height = 7 + below(4);
        const int left = below(11 - width), top = below(11 - height);
        const int goals = 16 + below(5), free = 1 + below(8);
        BoardCells board = EmptyBoard(Hole);
        std::vector<int> squares;
        for (int row = top; row < top + height; ++row) {
            for (int column = left; column < left + width; ++column) {
                if (below(100) < 8) continue;
                squares.push_back(BoardCells::IndexOf(column, row));
            }
        }
        // Enough squares for a piece per goal and a few more.
        if (static_cast<int>(squares.size()) < 2 * goals + free + 2) continue;
        std::shuffle(squares.begin(), squares.end(), random);
        const CellCode kinds[] = {RedPiece,  RedPiece,    GreenPiece, BluePiece,
                                  CyanPiece, PurplePiece, YellowPiece};
        for (std::size_t i = 0; i < squares.size(); ++i) {
            CellCode& cell = board.cells[static_cast<std::size_t>(squares[i])];
            if (i < static_cast<std::size_t>(goals)) {
                cell = Target;
            } else if (i < static_cast<std::size_t>(goals + free)) {
                cell = Floor;
            } else {
                cell = below(40) == 0 ? StarPiece : kinds[below(7)];
            }
        }
        return {"crowd",
                std::to_string(goals) + "g " + std::to_string(free) + "f #" + std::to_string(seed),
                board, goals};
    }
}

// Twenty packed boards of 10 to 20 goals and 1 to 8 empty squares.
const std::vector<PaintedBoard>& PackedBoards() {
    static const std::vector<PaintedBoard> boards = [] {
        std::vector<PaintedBoard> all;
        for (int i = 0; i < 20; ++i)
            all.push_back(PackedBoard(100 + i, 10 + i * 10 / 19, 1 + i % 8));
        return all;
    }();
    return boards;
}

// Twenty crowded boards of the family above, seeds 1 to 20.
const std::vector<PaintedBoard>& CrowdedFamily() {
    static const std::vector<PaintedBoard> boards = [] {
        std::vector<PaintedBoard> all;
        for (unsigned seed = 1; seed <= 20; ++seed) all.push_back(CrowdedFamilyBoard(seed));
        return all;
    }();
    return boards;
}

void ReportPainted(benchmark::State& state, const SolveResult& result, long long peak) {
    state.counters["moves"] = result.moves;
    state.counters["outcome"] = static_cast<double>(result.outcome);
    state.counters["proved"] = result.provedImpossibleUpTo;
    state.counters["positions"] = static_cast<double>(result.positionsStored);
    state.counters["expanded"] = static_cast<double>(result.positionsExpanded);
    state.counters["bytes"] = static_cast<double>(peak);
}

// Peak heap bytes while `solve` runs, above what was live before it.
template <typename Solve>
long long PeakDuring(Solve&& solve) {
    const long long before = liveBytes.load();
    peakBytes = before;
    solve();
    return peakBytes.load() - before;
}

constexpr std::uint64_t kPlainBudget = 3'000'000;

// One board of a family at the default budget, with the heap's peak while it is solved.
template <const std::vector<PaintedBoard>& (*Family)()>
void SolveFamilyBoard(benchmark::State& state) {
    const PaintedBoard& painted = Family()[static_cast<std::size_t>(state.range(0))];
    SolveResult result;
    long long peak = 0;
    for (auto _ : state) {
        peak = PeakDuring([&] { result = SolveBoard(painted.board, painted.targetsLeft); });
        benchmark::DoNotOptimize(result.moves);
    }
    ReportPainted(state, result, peak);
}

// The floor for the crowded family: the plain search within its budget, told nothing.
void PlainSearchCrowd(benchmark::State& state) {
    const PaintedBoard& crowded = CrowdedFamily()[static_cast<std::size_t>(state.range(0))];
    SolveResult result;
    long long peak = 0;
    for (auto _ : state) {
        peak = PeakDuring([&] {
            result = SolveBoardBreadthFirst(crowded.board, crowded.targetsLeft,
                                            {std::nullopt, kPlainBudget});
        });
        benchmark::DoNotOptimize(result.moves);
    }
    ReportPainted(state, result, peak);
}

void PlainSearchPainted(benchmark::State& state) {
    const PaintedBoard& painted = PaintedBoards()[static_cast<std::size_t>(state.range(0))];
    const SolveResult solved = SolveBoard(painted.board, painted.targetsLeft);
    SolveOptions options{std::nullopt, kPlainBudget};
    if (solved.outcome == SolveOutcome::Solved) options.moveLimit = solved.moves;
    SolveResult result;
    long long peak = 0;
    for (auto _ : state) {
        peak = PeakDuring(
            [&] { result = SolveBoardBreadthFirst(painted.board, painted.targetsLeft, options); });
        benchmark::DoNotOptimize(result.moves);
    }
    ReportPainted(state, result, peak);
}

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures {
    double seconds = 0, positions = 0, expanded = 0, moves = 0, limit = 0, outcome = 0, proved = 0,
           bytes = 0, iterations = 0;
};

// Shows every run as usual and keeps the figures for the table of ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // A repeated run counts by its median, a single one by itself.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if ((run.run_type != Run::RT_Iteration && !median) || run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration && run.repetitions > 1) continue;
            const std::string name = run.run_name.function_name + "/" + run.run_name.args;
            Figures figures;
            figures.seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto counter = [&](const char* key) {
                const auto found = run.counters.find(key);
                return found == run.counters.end() ? 0.0 : found->second.value;
            };
            figures.positions = counter("positions");
            figures.expanded = counter("expanded");
            figures.moves = counter("moves");
            figures.limit = counter("limit");
            figures.outcome = counter("outcome");
            figures.proved = counter("proved");
            figures.bytes = counter("bytes");
            runs_[name] = figures;
            // The plain search comes last and needs far more memory; take the solver's peak first.
            if (name.rfind("SolveAllStages", 0) == 0) solverPeakKiB_ = PeakResidentKiB();
            runs_[name].iterations = static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintTable() const {
        std::printf("\n%5s %5s %5s | %10s %9s %10s | %10s %10s | %8s %9s\n", "stage", "least",
                    "limit", "positions", "expanded", "time ms", "plain pos", "plain ms", "time x",
                    "fewer x");
        Figures solver, plain;
        for (int number = 1; number <= kStageCount; ++number) {
            const auto ours = runs_.find("SolveStage/stage:" + std::to_string(number));
            const auto floor = runs_.find("PlainSearchStage/stage:" + std::to_string(number));
            if (ours == runs_.end() || floor == runs_.end()) continue;
            const Figures& a = ours->second;
            const Figures& b = floor->second;
            if (a.moves != b.moves) std::printf("stage %d: counts differ!\n", number);
            std::printf("%5d %5.0f %5.0f | %10.0f %9.0f %10.3f | %10.0f %10.1f | %8.0f %9.0f\n",
                        number, a.moves, a.limit, a.positions, a.expanded, a.seconds * 1e3,
                        b.positions, b.seconds * 1e3, b.seconds / a.seconds,
                        b.positions / a.positions);
            solver.seconds += a.seconds;
            solver.positions += a.positions;
            solver.expanded += a.expanded;
            plain.seconds += b.seconds;
            plain.positions += b.positions;
        }
        std::printf("%-17s | %10.0f %9.0f %10.3f | %10.0f %10.1f | %8.0f %9.0f\n", "all thirteen",
                    solver.positions, solver.expanded, solver.seconds * 1e3, plain.positions,
                    plain.seconds * 1e3, plain.seconds / solver.seconds,
                    plain.positions / solver.positions);
        for (const char* name : {"SolveAllStages/told_limit:0", "SolveAllStages/told_limit:1"}) {
            const auto all = runs_.find(name);
            if (all != runs_.end())
                std::printf("%s: %.3f ms for all thirteen in one run\n", name,
                            all->second.seconds * 1e3);
        }
        std::printf("peak resident memory after the solver's runs: %.1f MiB\n",
                    static_cast<double>(solverPeakKiB_) / 1024.0);
    }

    // One line per painted board: the solver's answer, then each search's positions, time,
    // positions per second and heap bytes per position, and how much longer the plain one took.
    void PrintPaintedTable() const {
        std::printf("\n%-8s %-8s %-12s | %9s %9s %9s %6s | %9s %9s %9s %6s | %8s\n", "family",
                    "board", "answer", "positions", "time ms", "pos/s", "B/pos", "plain pos",
                    "plain ms", "pos/s", "B/pos", "time x");
        const auto& boards = PaintedBoards();
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const auto ours = runs_.find("SolvePainted/board:" + std::to_string(i));
            const auto floor = runs_.find("PlainSearchPainted/board:" + std::to_string(i));
            if (ours == runs_.end()) continue;
            const Figures& a = ours->second;
            std::printf("%-8s %-8s %-12s | %9.0f %9.3f %9.0f %6.0f", boards[i].family.c_str(),
                        boards[i].name.c_str(), Answer(a).c_str(), a.positions, a.seconds * 1e3,
                        a.positions / a.seconds, a.bytes / std::max(1.0, a.positions));
            if (floor == runs_.end()) {
                std::printf("\n");
                continue;
            }
            const Figures& b = floor->second;
            const bool gaveUp = b.outcome == static_cast<double>(SolveOutcome::BudgetReached);
            std::printf(" | %9.0f %9.1f %9.0f %6.0f | %s%7.0f\n", b.positions, b.seconds * 1e3,
                        b.positions / b.seconds, b.bytes / std::max(1.0, b.positions),
                        gaveUp ? ">" : " ", b.seconds / a.seconds);
            if (!gaveUp && a.outcome == 0 && b.moves != a.moves)
                std::printf("board %zu: counts differ!\n", i);
        }
        std::printf("(plain searches marked > stopped at their budget of %llu positions)\n",
                    static_cast<unsigned long long>(kPlainBudget));
    }

    // The packed boards at the default budget, one run each, with the peak resident memory.
    void PrintPackedTable() const {
        std::printf("\n%-14s %-12s | %9s %10s %9s %6s\n", "packed", "answer", "positions",
                    "time ms", "pos/s", "B/pos");
        int decided = 0;
        double slowest = 0, slowestDecided = 0;
        const auto& boards = PackedBoards();
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const auto ours = runs_.find("SolvePacked/board:" + std::to_string(i));
            if (ours == runs_.end()) continue;
            const Figures& a = ours->second;
            std::printf("%-14s %-12s | %9.0f %10.1f %9.0f %6.0f\n", boards[i].name.c_str(),
                        Answer(a).c_str(), a.positions, a.seconds * 1e3, a.positions / a.seconds,
                        a.bytes / std::max(1.0, a.positions));
            const bool gaveUp = a.outcome == static_cast<double>(SolveOutcome::BudgetReached);
            decided += gaveUp ? 0 : 1;
            slowest = std::max(slowest, a.seconds);
            if (!gaveUp) slowestDecided = std::max(slowestDecided, a.seconds);
        }
        std::printf("decided %d of %zu; slowest %.1f s, slowest decided %.1f s\n", decided,
                    boards.size(), slowest, slowestDecided);
    }

    // The crowded family at the default budget beside the plain search, one run each.
    void PrintCrowdTable() const {
        std::printf("\n%-14s %-12s | %9s %10s %8s | %-12s %9s %10s\n", "crowded", "answer",
                    "positions", "time ms", "peak MB", "plain", "plain pos", "plain ms");
        int decided = 0, plainDecided = 0;
        double slowest = 0, slowestDecided = 0, peakMost = 0;
        const auto& boards = CrowdedFamily();
        for (std::size_t i = 0; i < boards.size(); ++i) {
            const auto ours = runs_.find("SolveCrowd/board:" + std::to_string(i));
            if (ours == runs_.end()) continue;
            const Figures& a = ours->second;
            std::printf("%-14s %-12s | %9.0f %10.1f %8.1f", boards[i].name.c_str(),
                        Answer(a).c_str(), a.positions, a.seconds * 1e3, a.bytes / 1e6);
            const bool gaveUp = a.outcome == static_cast<double>(SolveOutcome::BudgetReached);
            decided += gaveUp ? 0 : 1;
            slowest = std::max(slowest, a.seconds);
            peakMost = std::max(peakMost, a.bytes);
            if (!gaveUp) slowestDecided = std::max(slowestDecided, a.seconds);
            const auto floor = runs_.find("PlainSearchCrowd/board:" + std::to_string(i));
            if (floor == runs_.end()) {
                std::printf("\n");
                continue;
            }
            const Figures& b = floor->second;
            const bool plainGaveUp = b.outcome == static_cast<double>(SolveOutcome::BudgetReached);
            plainDecided += plainGaveUp ? 0 : 1;
            std::printf(" | %-12s %9.0f %10.1f\n", Answer(b).c_str(), b.positions, b.seconds * 1e3);
            if (!gaveUp && !plainGaveUp && (a.outcome != b.outcome || a.moves != b.moves))
                std::printf("board %zu: answers differ!\n", i);
        }
        std::printf(
            "decided %d of %zu (plain search %d); slowest %.1f s, slowest decided %.1f s, "
            "highest peak %.0f MB\n",
            decided, boards.size(), plainDecided, slowest, slowestDecided, peakMost / 1e6);
    }

private:
    static std::string Answer(const Figures& figures) {
        if (figures.outcome == static_cast<double>(SolveOutcome::Solved))
            return std::to_string(static_cast<int>(figures.moves)) + " moves";
        if (figures.outcome == static_cast<double>(SolveOutcome::NoSolution)) return "none";
        return "gave up >" + std::to_string(static_cast<int>(figures.proved));
    }

    std::map<std::string, Figures> runs_;
    long solverPeakKiB_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Stages();
    benchmark::RegisterBenchmark("SolveStage", SolveStage)
        ->ArgName("stage")
        ->DenseRange(1, kStageCount)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SolveAllStages", SolveAllStages)
        ->ArgName("told_limit")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SolvePainted", SolveFamilyBoard<PaintedBoards>)
        ->ArgName("board")
        ->DenseRange(0, static_cast<int>(PaintedBoards().size()) - 1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    // One run each: the slowest take seconds, and the figure wanted is how long one takes.
    benchmark::RegisterBenchmark("SolvePacked", SolveFamilyBoard<PackedBoards>)
        ->ArgName("board")
        ->DenseRange(0, static_cast<int>(PackedBoards().size()) - 1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SolveCrowd", SolveFamilyBoard<CrowdedFamily>)
        ->ArgName("board")
        ->DenseRange(0, static_cast<int>(CrowdedFamily().size()) - 1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainSearchCrowd", PlainSearchCrowd)
        ->ArgName("board")
        ->DenseRange(0, static_cast<int>(CrowdedFamily().size()) - 1)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    // The floors run as often as their own time allows, three times over, and count by the
    // median: a single short run says little on a shared machine.
    benchmark::RegisterBenchmark("PlainSearchPainted", PlainSearchPainted)
        ->ArgName("board")
        ->DenseRange(0, static_cast<int>(PaintedBoards().size()) - 1)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainSearchStage", PlainSearchStage)
        ->ArgName("stage")
        ->DenseRange(1, kStageCount)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    reporter.PrintPaintedTable();
    reporter.PrintPackedTable();
    reporter.PrintCrowdTable();
    benchmark::Shutdown();
    return 0;
}
