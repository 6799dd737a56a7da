// The stage generator against a floor that draws the same boards and keeps those whose least
// count is in range, with no other rule; and a custom run of 300 generated stages against a
// run of one, the part of the game's start-up that checks every stage with the solver.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "custom_run.h"
#include "problem_file.h"
#include "solver.h"
#include "stage_generator.h"

namespace {

using namespace tessary;

constexpr int kStages = 10;

// The generator's own drawing, step for step, so that the floor sees the very boards the
// generator judges. A copy rather than a call to DrawCandidate, so that this one source builds
// against the commits from before that was public and measures them alike.
BoardCells DrawLikeTheGenerator(StageRandom& random) {
    BoardCells board;
    board.cells.fill(Hole);
    const int width = 5 + random.Below(6), height = 5 + random.Below(6);
    const int left = random.Below(11 - width), top = random.Below(11 - height);
    std::vector<int> open;
    for (int row = top; row < top + height; ++row) {
        for (int column = left; column < left + width; ++column) {
            if (random.Below(100) < 18) continue;
            board.at(column, row) = Floor;
            open.push_back(BoardCells::IndexOf(column, row));
        }
    }
    for (std::size_t i = open.size(); i > 1; --i)
        std::swap(open[i - 1], open[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    const int goals = 2 + random.Below(3);
    const int kinds = 3 + random.Below(2);
    const int pieces = goals + 1 + random.Below(3);
    if (static_cast<std::size_t>(goals + pieces) > open.size()) return board;
    std::array<CellCode, 6> palette = {RedPiece,  GreenPiece,  BluePiece,
                                       CyanPiece, PurplePiece, YellowPiece};
    for (std::size_t i = palette.size(); i > 1; --i)
        std::swap(palette[i - 1],
                  palette[static_cast<std::size_t>(random.Below(static_cast<int>(i)))]);
    if (random.Below(8) == 0) palette[0] = StarPiece;
    auto square = open.begin();
    for (int goal = 0; goal < goals; ++goal)
        board.cells[static_cast<std::size_t>(*square++)] = Target;
    for (int piece = 0; piece < pieces; ++piece) {
        const int kind = piece < kinds ? piece : random.Below(kinds);
        board.cells[static_cast<std::size_t>(*square++)] = palette[static_cast<std::size_t>(kind)];
    }
    return board;
}

int GoalsOf(const BoardCells& board) {
    return static_cast<int>(std::count(board.cells.begin(), board.cells.end(), Target));
}

// The floor: the same boards, kept when the solver's least count is in range.
std::vector<BoardCells> LeastCountOnly(int count, const GeneratorOptions& options) {
    StageRandom random(options.seed);
    std::vector<BoardCells> kept;
    while (static_cast<int>(kept.size()) < count) {
        const BoardCells board = DrawLikeTheGenerator(random);
        const SolveResult solved =
            SolveBoard(board, GoalsOf(board), {options.mostMoves, options.positionsPerCheck});
        if (solved.outcome == SolveOutcome::Solved && solved.moves >= options.fewestMoves)
            kept.push_back(board);
    }
    return kept;
}

// Arguments: the fewest and most moves, and the seed (5 for the figures at each range; 1 to 15
// for the spread at 13 to 16 moves, as each seed draws other boards).
GeneratorOptions OptionsOf(const benchmark::State& state) {
    GeneratorOptions options;
    options.fewestMoves = static_cast<int>(state.range(0));
    options.mostMoves = static_cast<int>(state.range(1));
    options.seed = static_cast<std::uint64_t>(state.range(2));
    return options;
}

void Generate(benchmark::State& state) {
    const GeneratorOptions options = OptionsOf(state);
    std::size_t made = 0;
    for (auto _ : state) made = GenerateStages(kStages, options).size();
    state.counters["stages"] = static_cast<double>(made);
}

void LeastCountFloor(benchmark::State& state) {
    const GeneratorOptions options = OptionsOf(state);
    std::size_t made = 0;
    for (auto _ : state) made = LeastCountOnly(kStages, options).size();
    state.counters["stages"] = static_cast<double>(made);
}

// Keeps the time of each seed's run and the floor's, and prints their ratios at the end.
class SeedReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // One run at each seed: the spread, not the repeated runs at seed 5.
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.repetitions > 1)
                continue;
            const std::string name = run.run_name.function_name;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            const auto seed =
                std::stoll(run.run_name.args.substr(run.run_name.args.rfind(':') + 1));
            if (name == "Generate") generated_[seed] = seconds;
            if (name == "LeastCountFloor") floor_[seed] = seconds;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void PrintRatios() const {
        std::vector<double> ratios;
        std::printf("\n%6s %12s %12s %8s\n", "seed", "generate ms", "floor ms", "ratio");
        for (const auto& [seed, seconds] : generated_) {
            const auto floor = floor_.find(seed);
            if (floor == floor_.end()) continue;
            ratios.push_back(seconds / floor->second);
            std::printf("%6lld %12.1f %12.1f %7.1fx\n", seed, seconds * 1e3, floor->second * 1e3,
                        ratios.back());
        }
        if (ratios.empty()) return;
        std::sort(ratios.begin(), ratios.end());
        std::printf("13-16 moves over %zu seeds: median %.1fx, worst %.1fx\n", ratios.size(),
                    ratios[ratios.size() / 2], ratios.back());
    }

private:
    std::map<long long, double> generated_, floor_;
};

// A folder of `count` generated stages, written once.
std::string FolderOf(int count) {
    static std::map<int, std::string> folders;
    auto& folder = folders[count];
    if (!folder.empty()) return folder;
    char name[] = "/tmp/tessary-generator-bench-XXXXXX";
    folder = mkdtemp(name);
    GeneratorOptions options;
    options.seed = 2026;
    const std::vector<BoardCells> boards = LeastCountOnly(count, options);
    for (int i = 0; i < count; ++i) {
        char file[32];
        std::snprintf(file, sizeof file, "/stage-%03d", i + 1);
        std::ofstream(folder + file, std::ios::binary)
            << FormatProblemFile(boards[static_cast<std::size_t>(i)]);
    }
    return folder;
}

void CustomRunOf(benchmark::State& state) {
    const std::string folder = FolderOf(static_cast<int>(state.range(0)));
    std::size_t stages = 0;
    for (auto _ : state) stages = BuildCustomRun({folder}, kDefaultSlack).stages.size();
    state.counters["stages"] = static_cast<double>(stages);
}

// The generator and its floor, each registered at the same arguments.
constexpr std::pair<const char*, void (*)(benchmark::State&)> kRuns[] = {
    {"Generate", Generate}, {"LeastCountFloor", LeastCountFloor}};

}  // namespace

int main(int argc, char** argv) {
    for (const auto& [fewest, most] : {std::pair{7, 12}, {10, 14}, {13, 16}}) {
        for (const auto& [name, function] : kRuns) {
            benchmark::RegisterBenchmark(name, function)
                ->Args({fewest, most, 5})
                ->ArgNames({"fewest", "most", "seed"})
                ->Repetitions(3)
                ->ReportAggregatesOnly(true)
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("CustomRunOf", CustomRunOf)
        ->ArgName("stages")
        ->Arg(1)
        ->Arg(300)
        ->Repetitions(3)
        ->ReportAggregatesOnly(true)
        ->Unit(benchmark::kMillisecond);
    for (const auto& [name, function] : kRuns) {
        for (int seed = 1; seed <= 15; ++seed) {
            benchmark::RegisterBenchmark(name, function)
                ->Args({13, 16, seed})
                ->ArgNames({"fewest", "most", "seed"})
                ->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    SeedReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    std::error_code ignored;
    std::filesystem::remove_all(FolderOf(1), ignored);
    std::filesystem::remove_all(FolderOf(300), ignored);
    return 0;
}
