// The generator by motif: the time per kept stage of each motif (every rule and an idea)
// against its floor, which draws the same boards and keeps those whose least count is in
// range; and the stage of the day over a year of days against the same floor for each day.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "daily_stage.h"
#include "solver.h"
#include "stage_check.h"
#include "stage_generator.h"
#include "stage_motifs.h"

namespace {

using namespace tessary;

constexpr int kStages = 10;

// Milliseconds for each of `items` made in every iteration, timed by the caller's loop.
template <typename Body>
double MillisecondsEach(benchmark::State& state, std::size_t& items, Body&& body) {
    const auto started = std::chrono::steady_clock::now();
    std::int64_t rounds = 0;
    for (auto _ : state) {
        items = body();
        ++rounds;
    }
    const std::chrono::duration<double, std::milli> took =
        std::chrono::steady_clock::now() - started;
    return took.count() / static_cast<double>(std::max<std::int64_t>(rounds, 1)) /
           static_cast<double>(std::max<std::size_t>(items, 1));
}

// The one rule the floors keep: a least count in range, found within the check's budget.
bool LeastCountInRange(const BoardCells& board, const GeneratorOptions& options) {
    SolveOptions solve;
    solve.moveLimit = options.mostMoves;
    solve.maxPositions = options.positionsPerCheck;
    solve.keepEveryChild = true;
    const SolveResult solved = SolveBoard(board, CountTargets(board), solve);
    return solved.outcome == SolveOutcome::Solved && solved.moves >= options.fewestMoves;
}

// The floor: boards drawn as the generator draws them for `motif`, kept on the least count
// alone. The generator's rules and ideas are what it costs beyond this.
std::size_t LeastCountOnly(int count, StageMotif motif, const GeneratorOptions& options) {
    StageRandom random(options.seed);
    std::size_t kept = 0;
    while (static_cast<int>(kept) < count) {
        if (LeastCountInRange(DrawMotifCandidate(motif, random), options)) ++kept;
    }
    return kept;
}

GeneratorOptions MotifOptions(const benchmark::State& state) {
    GeneratorOptions options;
    options.seed = 5;
    options.motif = static_cast<StageMotif>(state.range(0));
    return options;
}

void GenerateMotif(benchmark::State& state) {
    const GeneratorOptions options = MotifOptions(state);
    std::size_t made = 0;
    state.counters["per_stage_ms"] =
        MillisecondsEach(state, made, [&] { return GenerateStages(kStages, options).size(); });
    state.counters["stages"] = static_cast<double>(made);
    state.SetLabel(std::string(MotifNameOf(*options.motif)));
}

void MotifLeastCountFloor(benchmark::State& state) {
    const GeneratorOptions options = MotifOptions(state);
    std::size_t made = 0;
    state.counters["per_stage_ms"] = MillisecondsEach(
        state, made, [&] { return LeastCountOnly(kStages, *options.motif, options); });
    state.counters["stages"] = static_cast<double>(made);
    state.SetLabel(std::string(MotifNameOf(*options.motif)));
}

// The 365 days from 2027-01-01, each day's stage found as the game finds it. The slowest day
// is printed beside the whole: a day's stage must come within 2 s on a two-core machine.
void DailyYear(benchmark::State& state) {
    double slowest = 0;
    int attempts = 0;
    std::size_t days = 0;
    state.counters["per_day_ms"] = MillisecondsEach(state, days, [&] {
        slowest = 0;
        attempts = 0;
        for (int day = 0; day < 365; ++day) {
            const auto started = std::chrono::steady_clock::now();
            const DailyStage found = FindDailyStage(DaysBefore({2027, 1, 1}, -day));
            benchmark::DoNotOptimize(found.stage.board);
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - started;
            slowest = std::max(slowest, took.count());
            attempts = std::max(attempts, found.attempt);
        }
        return std::size_t{365};
    });
    state.counters["slowest_day_ms"] = slowest * 1e3;
    state.counters["most_tries"] = attempts;
}

// Each day's first seed, kept on the least count alone: one stage of any motif in range.
void DailyYearFloor(benchmark::State& state) {
    std::size_t days = 0;
    state.counters["per_day_ms"] = MillisecondsEach(state, days, [&] {
        for (int day = 0; day < 365; ++day) {
            const GeneratorOptions options = DailyOptions(DaysBefore({2027, 1, 1}, -day), 0);
            StageRandom random(options.seed);
            for (bool found = false; !found;) {
                const auto motif = static_cast<StageMotif>(1 + random.Below(kMotifCount - 1));
                found = LeastCountInRange(DrawMotifCandidate(motif, random), options);
            }
        }
        return std::size_t{365};
    });
}

}  // namespace

int main(int argc, char** argv) {
    for (int motif = 0; motif < kMotifCount; ++motif) {
        benchmark::RegisterBenchmark("GenerateMotif", GenerateMotif)
            ->Arg(motif)
            ->ArgName("motif")
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("MotifLeastCountFloor", MotifLeastCountFloor)
            ->Arg(motif)
            ->ArgName("motif")
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("DailyYear", DailyYear)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("DailyYearFloor", DailyYearFloor)->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
