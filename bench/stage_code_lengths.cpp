// The lengths of stage codes over the shipped stages, generated boards and any paintable board:
// the figures of docs/stage-codes.md. Every code is decoded again on the way.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "problem_file.h"
#include "stage_catalogue.h"
#include "stage_code.h"
#include "stage_generator.h"

namespace {

using namespace tessary;

// Measures how many characters stage codes take. main gathers four sets of boards (built-in
// stages, bonus files, generated boards, random boards) before it prints anything, so a bonus file
// that does not parse ends the run with no table half written. Report then gives one Markdown
// table row per set and proves each code by decoding it. Histogram and the closing list of
// built-in stages encode the same boards again without decoding, which is enough only because
// Report has passed them first.
struct Set {
    std::string name;
    std::vector<BoardCells> boards;
};

void Report(const Set& set) {
    std::vector<std::size_t> lengths;
    for (const BoardCells& board : set.boards) {
        const std::string code = EncodeStageCode(board);
        const auto back = DecodeStageCode(code);
        // The alternative is tested first because std::get throws when the variant holds the error
        // instead of a board.
        if (!std::holds_alternative<BoardCells>(back) || std::get<BoardCells>(back) != board) {
            std::fprintf(stderr, "%s: %s did not come back\n", set.name.c_str(), code.c_str());
            std::exit(1);
        }
        lengths.push_back(code.size());
    }
    std::sort(lengths.begin(), lengths.end());
    // Picks a length that really occurs, without interpolation, so the lengths must be sorted
    // first. The index is cut down to a whole number: with 10,000 lengths, 0.5 gives 4999.5 and so
    // index 4999, and 0.99 gives 9899.01 and so index 9899.
    const auto at = [&lengths](double share) {
        return lengths[static_cast<std::size_t>(share * static_cast<double>(lengths.size() - 1))];
    };
    double sum = 0;
    for (std::size_t length : lengths) sum += static_cast<double>(length);
    std::printf("| %s | %zu | %zu | %zu | %.1f | %zu | %zu |\n", set.name.c_str(), lengths.size(),
                lengths.front(), at(0.5), sum / static_cast<double>(lengths.size()), at(0.99),
                lengths.back());
}

void Histogram(const Set& set) {
    // An ordered map, so the histogram prints from the shortest length to the longest.
    std::map<std::size_t, int> counts;
    for (const BoardCells& board : set.boards) ++counts[EncodeStageCode(board).size()];
    std::printf("%s:", set.name.c_str());
    for (const auto& [length, count] : counts) std::printf(" %zu:%d", length, count);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const std::filesystem::path bonusFolder = argc > 1 ? argv[1] : "assets/bonus";
    BuildStageTable();
    Set builtIn{"built-in stages", {}};
    // Stages count from 1 and the vector from 0: stage 1 lies at index 0, which the list at the
    // end of main relies on.
    for (int stage = 1; stage <= kStageCount; ++stage)
        builtIn.boards.push_back(BuiltInStageBoardOf(stage).board);

    Set bonus{"bonus stages", {}};
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(bonusFolder))
        files.push_back(entry.path());
    // The order of a directory listing is unspecified; sorting makes the same bad file the first
    // one reported on every run.
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        const auto parsed = ParseProblemFile(std::string{std::istreambuf_iterator<char>(in), {}});
        if (!std::holds_alternative<BoardCells>(parsed)) {
            std::fprintf(stderr, "%s: not a problem file\n", path.string().c_str());
            return 1;
        }
        bonus.boards.push_back(std::get<BoardCells>(parsed));
    }

    Set generated{"generated boards (seed 1)", {}};
    // Seeded once, outside the loop: a fresh generator for each board would draw the same board
    // 10,000 times.
    StageRandom drawing(1);
    for (int i = 0; i < 10'000; ++i) generated.boards.push_back(DrawCandidate(drawing));

    // Each cell one of the ten codes at random: nothing a model of stages knows helps here.
    constexpr std::array<CellCode, 10> paintable = {Floor,       Target,    Hole,      RedPiece,
                                                    GreenPiece,  BluePiece, CyanPiece, PurplePiece,
                                                    YellowPiece, StarPiece};
    Set random{"random paintable boards (seed 1)", {}};
    // A generator of its own, so these boards do not depend on how many numbers the generated set
    // drew.
    StageRandom cells(1);
    for (int i = 0; i < 10'000; ++i) {
        BoardCells board;
        for (CellCode& cell : board.cells)
            cell = paintable[static_cast<std::size_t>(cells.Below(10))];
        random.boards.push_back(board);
    }

    std::printf("| Boards | Count | Shortest | Median | Mean | 99th percentile | Longest |\n");
    std::printf("| --- | ---: | ---: | ---: | ---: | ---: | ---: |\n");
    // Pointers, because an initializer list of Set values would copy all the boards.
    for (const Set* set : {&builtIn, &bonus, &generated, &random}) Report(*set);
    std::printf("\nCharacters: boards of that length\n");
    for (const Set* set : {&builtIn, &bonus, &generated, &random}) Histogram(*set);
    std::printf("\nBuilt-in stages one by one:\n");
    for (int stage = 1; stage <= kStageCount; ++stage) {
        const std::string code =
            EncodeStageCode(builtIn.boards[static_cast<std::size_t>(stage - 1)]);
        std::printf("%2d  %2zu  %s\n", stage, code.size(), code.c_str());
    }
    return 0;
}
