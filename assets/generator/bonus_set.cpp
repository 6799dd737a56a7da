// The bonus set: forty generated stages in four chapters of ten, chosen from pools of every
// motif, and the side table that names each one's motif and idea.
//   tessary_choose_bonus_set <folder> <table.tsv>
// Writes bonus-01 to bonus-40, chapter by chapter, into the folder.
// The same program makes the same set on every machine: the pools come from fixed seeds and
// the choice takes no clock.
#include "bonus_set.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "pieces.h"
#include "problem_file.h"
#include "solver.h"
#include "stage_catalogue.h"
#include "stage_check.h"
#include "stage_code.h"
#include "stage_generator.h"
#include "stage_motifs.h"

namespace {

using namespace tessary;

// Builds and picks one chapter at a time. PoolOf generates candidates, tags them and sorts them by
// difficulty; ChooseChapter walks that order upwards to fill the slots; main writes each pick and
// adds its table row. The chapters are linked by one list of the picks so far, which each new
// board must differ from, so the order of the chapters affects what is chosen. That list holds
// pointers into the pools, so main keeps each pool alive and unchanged until the end.
constexpr int kChapters = kBonusChapters;
constexpr int kPerChapter = kBonusStagesPerChapter;
constexpr int kPoolPerMotif = 40;
// A difference of exactly 20 is enough, since only smaller ones are rejected.
constexpr int kLeastHoleDifference = 20;
constexpr std::size_t kLongestCode = 40;
constexpr int kMostOfOneMotif = 2;  // in a chapter

// The code and the two flags are worked out once, when the pool is built, because ChooseChapter
// may test the same candidate in several slots and passes.
struct Candidate {
    GeneratedStage stage;
    std::string code;
    bool symmetric = false;
    bool star = false;
};

std::vector<Candidate> PoolOf(const BonusChapterBand& band, int chapter) {
    std::vector<Candidate> pool;
    for (const MotifName& motif : kMotifNames) {
        if (motif.motif == StageMotif::Patch) continue;
        GeneratorOptions options;
        options.fewestMoves = band.fewestMoves;
        options.mostMoves = band.mostMoves;
        options.motif = motif.motif;
        // Each chapter and motif gets a seed of its own as long as motif values stay below 100:
        // chapter index 2 with motif value 3 gives 40203. Changing this sum changes the whole set.
        options.seed = 40'000 + 100 * static_cast<std::uint64_t>(chapter) +
                       static_cast<std::uint64_t>(motif.motif);
        for (GeneratedStage& stage : GenerateStages(kPoolPerMotif, options)) {
            Candidate candidate;
            // The code, symmetry and star must be read before the stage is moved into the
            // candidate below, which leaves the source board unspecified.
            candidate.code = EncodeStageCode(stage.board);
            candidate.symmetric = HasSymmetricShape(stage.board);
            candidate.star = std::find(stage.board.cells.begin(), stage.board.cells.end(),
                                       StarPiece) != stage.board.cells.end();
            candidate.stage = std::move(stage);
            if (candidate.code.size() <= kLongestCode) pool.push_back(std::move(candidate));
        }
    }
    // Stable, so that equal difficulties keep the order of motif and generation. A plain sort may
    // order ties differently in another standard library, and the picks would change with it.
    std::stable_sort(pool.begin(), pool.end(), [](const Candidate& a, const Candidate& b) {
        return a.stage.quality.difficulty < b.stage.quality.difficulty;
    });
    return pool;
}

bool FarFromAll(const BoardCells& board, const std::vector<const Candidate*>& chosen) {
    for (const Candidate* other : chosen) {
        if (HoleDifference(board, other->stage.board) < kLeastHoleDifference) return false;
    }
    return true;
}

// Ten stages from the pool, by difficulty at evenly spaced ranks, each at least as hard as the
// one before in least count and figure; every third from the first symmetric, the fifth and
// ninth with the star where the pool allows it.
std::vector<const Candidate*> ChooseChapter(const std::vector<Candidate>& pool, int chapter,
                                            std::vector<const Candidate*>& all,
                                            const StageFigures& thirteen) {
    std::vector<const Candidate*> chapterStages;
    std::size_t from = 0;
    for (int slot = 0; slot < kPerChapter; ++slot) {
        const bool last = chapter == kChapters - 1 && slot == kPerChapter - 1;
        // The slot's even share of the pool, or the place after the previous pick if that is
        // further on. In a pool of 200 with ten slots, slot 3 starts at 60, or at 75 if slot 2
        // took index 74. Moving only forwards prevents repeats and keeps difficulty from falling.
        const std::size_t target =
            std::max(from, pool.size() * static_cast<std::size_t>(slot) / kPerChapter);
        const Candidate* found = nullptr;
        // Each pass starts again at the target with one wish fewer: 2 asks for star and symmetry,
        // 1 for symmetry alone, 0 for neither. The star slots 4 and 8 are not multiples of 3, so
        // no slot asks for both. The other tests hold in every pass.
        for (int strictness = 2; strictness >= 0 && found == nullptr; --strictness) {
            for (std::size_t i = target; i < pool.size() && found == nullptr; ++i) {
                const Candidate& c = pool[i];
                const StageQuality& q = c.stage.quality;
                // Difficulty already rises with the index, but the least count need not, so it is
                // checked here. Equal counts pass.
                if (!chapterStages.empty() &&
                    q.leastMoves < chapterStages.back()->stage.quality.leastMoves)
                    continue;
                if (!FarFromAll(c.stage.board, all)) continue;
                int sameMotif = 0;
                for (const Candidate* other : chapterStages)
                    sameMotif += other->stage.motif == c.stage.motif ? 1 : 0;
                if (sameMotif >= kMostOfOneMotif) continue;
                if (strictness >= 1 && slot % 3 == 0 && !c.symmetric) continue;
                if (strictness >= 2 && (slot == 4 || slot == 8) && !c.star) continue;
                // The very last stage of the set must beat built-in stage 13 strictly on both
                // figures; a tie on either one rejects it.
                if (last &&
                    (q.leastMoves <= thirteen.leastMoves || q.difficulty <= thirteen.difficulty))
                    continue;
                found = &c;
                from = i + 1;
            }
        }
        // One unfilled slot gives up the whole chapter, and the empty result tells main to stop.
        if (found == nullptr) {
            std::fprintf(stderr, "chapter %d: no stage for slot %d\n", chapter + 1, slot + 1);
            return {};
        }
        chapterStages.push_back(found);
        all.push_back(found);
    }
    return chapterStages;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tessary_choose_bonus_set <folder> <table.tsv>\n");
        return 2;
    }
    const std::string folder = argv[1];
    std::filesystem::create_directories(folder);
    const StageFigures thirteen = BuiltInStageFigures(13);
    std::vector<const Candidate*> all;
    std::vector<std::vector<Candidate>> pools;
    pools.reserve(kChapters);
    std::string table = "# file\tchapter\tmotif\tidea\tleast\tdifficulty\tcode\n";
    for (int chapter = 0; chapter < kChapters; ++chapter) {
        pools.push_back(PoolOf(kBonusChapterBands[static_cast<std::size_t>(chapter)], chapter));
        const auto chosen = ChooseChapter(pools.back(), chapter, all, thirteen);
        // Stage files of earlier chapters stay in the folder, but the table is not written,
        // because that happens only after the last chapter.
        if (chosen.empty()) return 1;
        for (int slot = 0; slot < kPerChapter; ++slot) {
            const Candidate& c = *chosen[static_cast<std::size_t>(slot)];
            const std::string name = BonusStageName(chapter + 1, slot + 1);
            std::ofstream out(folder + "/" + name, std::ios::binary);
            out << FormatProblemFile(c.stage.board);
            if (!out) {
                std::fprintf(stderr, "%s/%s: cannot write\n", folder.c_str(), name.c_str());
                return 2;
            }
            char line[256];
            // The temporary strings live until the call ends, so their c_str() pointers are valid
            // here but must not be kept beyond it. A longer row would be cut at 255 characters and
            // lose its newline.
            std::snprintf(line, sizeof line, "%s\t%d\t%s\t%s\t%d\t%.1f\t%s\n", name.c_str(),
                          chapter + 1, std::string(MotifNameOf(c.stage.motif)).c_str(),
                          c.stage.idea ? std::string(IdeaNameOf(*c.stage.idea)).c_str() : "-",
                          c.stage.quality.leastMoves, c.stage.quality.difficulty, c.code.c_str());
            table += line;
        }
    }
    std::ofstream(argv[2], std::ios::binary) << table;
    std::printf("built-in stage 13: %d moves, difficulty %.1f\n", thirteen.leastMoves,
                thirteen.difficulty);
    return 0;
}
