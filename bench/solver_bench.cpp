// The solver on all thirteen stages against a plain breadth-first search run beside it.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "game_state.h"
#include "move_patterns.h"
#include "plain_search.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "window_port.h"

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
            GameWindowPort noWindow;
            GameState state;
            SetUpStage(state, noWindow, static_cast<std::int16_t>(number));
            all.push_back({BoardOfPlayGrid(state.PlayGrid), state.TargetsLeft, state.MoveLimit});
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

long PeakResidentKiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct Figures {
    double seconds = 0, positions = 0, expanded = 0, moves = 0, limit = 0;
};

// Shows every run as usual and keeps the figures for the table of ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.str();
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
            runs_[name] = figures;
            // The plain search comes last and needs far more memory; take the solver's peak first.
            if (name.rfind("SolveAllStages", 0) == 0) solverPeakKiB_ = PeakResidentKiB();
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
            const auto floor =
                runs_.find("PlainSearchStage/stage:" + std::to_string(number) + "/iterations:1");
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

private:
    std::map<std::string, Figures> runs_;
    long solverPeakKiB_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    Stages();
    benchmark::RegisterBenchmark("SolveStage", SolveStage)
        ->ArgName("stage")
        ->DenseRange(1, kStageCount)
        ->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark("SolveAllStages", SolveAllStages)
        ->ArgName("told_limit")
        ->Arg(0)
        ->Arg(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("PlainSearchStage", PlainSearchStage)
        ->ArgName("stage")
        ->DenseRange(1, kStageCount)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintTable();
    benchmark::Shutdown();
    return 0;
}
