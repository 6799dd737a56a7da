// Speed of the board's drawing work (a redraw, a wipe tick, a mosaic tick) against plain memcpy.
//
// Each piece of drawing work runs beside a single memcpy of as many bytes as that work moves,
// measured in the same run, and the program ends with the ratio of the two. A ratio rather than
// a time, so the figure means the same on any machine: how much the per-row loops and the
// clipping cost over the fastest possible move of the same bytes.
//
// The board redraw should stay within 3x. The wipe's columns are one pixel wide, so each of its
// pixels lies in a cache line of its own in the board and in both halves of the picture; its
// ratio measures that cache traffic far more than the loops, and a large figure there is
// expected.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "cell_codes.h"
#include "surface.h"
#include "tiles.h"

namespace tessary {
namespace {

constexpr int kBoardPixels = 400;

// Any picture will do for speed, but its pixels vary so that nothing could be folded away.
Surface Patterned(int width, int height) {
    Surface surface(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            surface.setPixel(
                x, y,
                Rgb(static_cast<std::uint8_t>(x * 7 + y), static_cast<std::uint8_t>(y * 3), 0x5a));
        }
    }
    return surface;
}

// An effect picture with a blocky word over its middle, keeping the mask-and-image rule.
Surface EffectPicture() {
    Surface picture(kEffectWidth, kEffectHeight, kWhite);
    picture.FillBox(0, kEffectHalfHeight, kEffectWidth - 1, kEffectHeight - 1, kBlack);
    for (int y = 55; y <= 147; ++y) {
        for (int x = 27; x <= 273; ++x) {
            if ((x / 12 + y / 15) % 3 == 0) continue;
            picture.setPixel(x, y, kBlack);
            picture.setPixel(x, y + kEffectHalfHeight, Rgb(255, 222, 181));
        }
    }
    return picture;
}

struct Fixture {
    Surface atlas = Patterned(kAtlasWidth, kAtlasHeight);
    Surface board = Patterned(kBoardPixels, kBoardPixels);
    Surface good = EffectPicture();
    CellCode codes[10][10] = {};

    Fixture() {
        // Every tile code in turn, so the copies read from all over the atlas as in play.
        const CellCode drawn[] = {Floor,     Target,    TargetTrace, RedPiece,    GreenPiece,
                                  BluePiece, CyanPiece, PurplePiece, YellowPiece, StarPiece};
        for (int column = 0; column < 10; ++column) {
            for (int row = 0; row < 10; ++row) codes[column][row] = drawn[(column + row) % 10];
        }
    }
};

Fixture& Shared() {
    static Fixture fixture;
    return fixture;
}

// The work of one board redraw: 100 tile copies, column by column, top to bottom.
void BoardRedraw(Fixture& f) {
    for (int column = 0; column < 10; ++column) {
        for (int row = 0; row < 10; ++row) {
            const auto offset = TileOffset(f.codes[column][row]);
            BlockTransfer(f.board, column * kTileSize, row * kTileSize, kTileSize, kTileSize,
                          f.atlas, *offset, 0, RasterOp::Copy);
        }
    }
}

// One tick of the clear wipe: every sixth 1x200 column, two transfers each.
void ClearWipeTick(Fixture& f) {
    for (int d = 0; d < kEffectWidth; d += 6) {
        ComposeMasked(f.board, 50 + d, 100, f.good, d, 0, 1, kEffectHalfHeight);
    }
}

// One tick of the failure mosaic: 150 blocks of 10x10 on a lattice of 20, two transfers each.
void FailureMosaicTick(Fixture& f) {
    for (int d = 0; d < kEffectWidth; d += 20) {
        for (int e = 0; e < kEffectHalfHeight; e += 20) {
            ComposeMasked(f.board, 50 + d, 100 + e, f.good, d, e, 10, 10);
        }
    }
}

struct Work {
    const char* name;
    void (*run)(Fixture&);
    std::size_t bytes;  // the pixel bytes the work reads from its source pictures
};

constexpr std::size_t kPixelBytes = sizeof(Rgb32);
const Work kWorks[] = {
    {"board_redraw", BoardRedraw, 100 * kTileSize* kTileSize* kPixelBytes},
    {"clear_wipe_tick", ClearWipeTick, 2 * 50 * kEffectHalfHeight* kPixelBytes},
    {"failure_mosaic_tick", FailureMosaicTick, 2 * 150 * 10 * 10 * kPixelBytes},
};

void RunWork(benchmark::State& state, const Work& work) {
    Fixture& fixture = Shared();
    for (auto _ : state) {
        work.run(fixture);
        benchmark::DoNotOptimize(fixture.board.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(work.bytes));
}

// The floor: one memcpy of the same number of bytes between two buffers made beforehand.
void RunMemcpy(benchmark::State& state, std::size_t bytes) {
    std::vector<unsigned char> from(bytes, 0x5a), to(bytes);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), bytes);
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(bytes));
}

// Shows the usual table and keeps each benchmark's time per iteration for the closing ratios.
// With repetitions the median of the repeated runs is kept.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            if (run.run_type == Run::RT_Iteration) {
                times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
            } else if (run.aggregate_name == "median") {
                // The only figure left when the single runs are not reported.
                medians_[run.run_name.function_name] = run.GetAdjustedRealTime();
            }
        }
    }

    // Median time per iteration of a benchmark, or 0 when it did not run (filtered out).
    double Median(const std::string& name) const {
        if (const auto median = medians_.find(name); median != medians_.end()) {
            return median->second;
        }
        const auto found = times_.find(name);
        if (found == times_.end() || found->second.empty()) return 0.0;
        std::vector<double> times = found->second;
        std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
        return times[times.size() / 2];
    }

private:
    std::map<std::string, std::vector<double>> times_;
    std::map<std::string, double> medians_;
};

}  // namespace
}  // namespace tessary

int main(int argc, char** argv) {
    using namespace tessary;
    for (const Work& work : kWorks) {
        const std::string name = work.name;
        benchmark::RegisterBenchmark((name + "/pixels").c_str(),
                                     [&work](benchmark::State& state) { RunWork(state, work); });
        benchmark::RegisterBenchmark(
            (name + "/memcpy").c_str(),
            [bytes = work.bytes](benchmark::State& state) { RunMemcpy(state, bytes); });
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nTime of the drawing work over one memcpy of the same bytes:\n");
    for (const Work& work : kWorks) {
        const std::string name = work.name;
        const double pixels = reporter.Median(name + "/pixels");
        const double floor = reporter.Median(name + "/memcpy");
        if (pixels <= 0.0 || floor <= 0.0) continue;
        std::printf("  %-20s %7zu bytes  %6.2fx memcpy%s\n", work.name, work.bytes, pixels / floor,
                    name == "board_redraw" ? "  (target: within 3x)" : "");
    }
    return 0;
}
