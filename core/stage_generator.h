// New stages from a seed, each kept only when the solver shows it is a good one.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "problem_file.h"
#include "solver.h"
#include "stage_ideas.h"
#include "stage_motifs.h"

namespace tessary {

// splitmix64: the same numbers from the same seed on every machine and standard library.
class StageRandom {
public:
    explicit StageRandom(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next();
    // Bound above 0. Uniform in 0..bound-1.
    int Below(int bound);

private:
    std::uint64_t state_;
};

// The range of least counts the stored stages span.
inline constexpr int kFewestGeneratedMoves = 7;
inline constexpr int kMostGeneratedMoves = 12;
// No stage the generator keeps is shorter: its shortest solution moves three kinds of piece,
// each at least once. A range of least counts wholly below it can never be met.
inline constexpr int kLeastGeneratedMoves = 3;
// Boards drawn for one stage before the generator gives up on it, and on the rest with it.
inline constexpr int kCandidatesPerStage = 20'000;
// A stage is kept only with at most this many shortest solutions. The stored stages from 4 on
// have between one and a handful (see CountShortestSolutions); a dozen still leaves the player
// one line of play to find among the hundreds of thousands of move lists of that length.
inline constexpr int kMostShortestSolutions = 12;
// Every solver call of the generator has this budget; a stage whose check reaches it is dropped.
inline constexpr std::uint64_t kGeneratorPositions = 100'000;

struct GeneratorOptions {
    int fewestMoves = kFewestGeneratedMoves;
    int mostMoves = kMostGeneratedMoves;
    std::uint64_t seed = 1;
    std::uint64_t positionsPerCheck = kGeneratorPositions;
    // Boards drawn for one stage before the generator gives up on it: then on every stage
    // left, as they would be drawn from the same boards with the same odds.
    int candidatesPerStage = kCandidatesPerStage;
    // The shape every board is drawn in; none for any motif but the patch, one drawn for each
    // board. The patch draws what the generator always drew, so a seed keeps its stages.
    std::optional<StageMotif> motif = StageMotif::Patch;
    // What every stage kept must be built around. Any keeps a patch whatever it holds, and a
    // stage of another motif when it holds one idea at least.
    StageIdea idea = StageIdea::Any;
};

// What the solver found out about a stage. A stage is cleared when all its goals are used up.
struct StageQuality {
    int goals = 0;
    int leastMoves = 0;
    int kindsMoved = 0;              // kinds of piece the solver's shortest solution moves
    int decoys = 0;                  // pieces it never moves
    std::optional<int> greedyMoves;  // what the greedy plan takes; none when it gets stuck
    int shortestSolutions = 0;
    std::uint64_t positions = 0;  // kept by the solver to prove the least count
    double difficulty = 0;
    std::vector<SolverMove> solution;
};

// The greedy plan a player tries first: again and again, send the piece and goal that are
// nearest each other (in jumps over squares that are empty now) along that shortest way, ties
// going to the first piece and goal in board order. The moves it takes to use up every goal, or
// none when at some point no piece can reach any goal left.
// The options of every search the generator and its checks make: the difficulty counts the
// positions of a search that keeps every child, and a check's budget is in those positions, so
// every verdict and figure stays what it was for a seed, on every machine and build.
SolveOptions GeneratorSearchOptions(int mostMoves, std::uint64_t positions);

std::optional<int> GreedyPlanMoves(const BoardCells& board);

// Distinct shortest solutions (`leastMoves` long, clearing all `targetsLeft` goals), counted up
// to interchangeable pieces (a move is from one square to another, whichever piece of the kind
// stands there) and to swapping two neighbouring moves that touch four different squares, which
// leave the same board in either order. Stops counting past `cap`; none when a solver call
// reaches `positions`.
std::optional<int> CountShortestSolutions(const BoardCells& board, int targetsLeft, int leastMoves,
                                          int cap, std::uint64_t positions);
// The same count by one solver call for every move tried (within `positions` each), which the
// count above gives exactly without making them.
std::optional<int> CountShortestSolutionsBySolverCalls(const BoardCells& board, int targetsLeft,
                                                       int leastMoves, int cap,
                                                       std::uint64_t positions);

// The eight symmetries of the square board (0 is the identity, 1..3 quarter turns, 4..7
// mirrors). Those that carry every jump of every kind on the board onto a jump of the same kind:
// all eight without a blue piece, the four turns with one, since its windmill has no mirror.
std::vector<int> JumpKeepingSymmetries(const BoardCells& board);
BoardCells TransformedBoard(const BoardCells& board, int symmetry);
// Two boards are one stage when a jump-keeping symmetry carries one onto the other. The
// symmetries of a board and of its images are the same ones (each keeps the kinds present), so
// that is when the least of each board's images under them, its canonical form, is the same.
BoardCells CanonicalStage(const BoardCells& board);
bool SameStage(const BoardCells& a, const BoardCells& b);

// Bits a player needs to pick a shortest solution by guessing: the sum, over the solver's
// shortest solution, of log2 of the moves open at each step, less log2 of the number of
// shortest solutions; plus log2 of the positions the solver needed, for the depth of the trap.
double StageDifficulty(const BoardCells& board, const std::vector<SolverMove>& solution,
                       int shortestSolutions, std::uint64_t positions);

// Every quality rule but the one against copies: solvable with its least count in the range,
// every goal needed, three kinds moved and a decoy left, the greedy plan stuck or two moves
// longer, few shortest solutions. None when a rule fails or a check reaches its budget.
std::optional<StageQuality> JudgeStage(const BoardCells& board, const GeneratorOptions& options);

// One board as the generator draws it, before any check: a block of floor with a few holes in a
// field of holes, two to four goals and a few more pieces of three or four kinds.
BoardCells DrawCandidate(StageRandom& random);

struct GeneratedStage {
    BoardCells board;
    StageQuality quality;
    StageMotif motif = StageMotif::Patch;
    // The idea it was kept for, or the first it holds; none for a patch that holds none.
    std::optional<StageIdea> idea;
};

// What a long generation tells its caller while it runs. Either call may be empty.
struct GeneratorProgress {
    // Each stage as soon as it is kept, with its number from 1; false stops the generation
    // there (a stage that could not be written, say).
    std::function<bool(int number, const GeneratedStage& stage)> kept;
    // After each board drawn: the stages kept so far and the boards drawn in all.
    std::function<void(int kept, std::uint64_t drawn)> drawn;
};

// `count` good stages, none equal to another or to a built-in stage up to the jump-keeping
// symmetries; fewer when a stage cannot be found within candidatesPerStage boards (the
// generation stops there) or `progress.kept` stops it.
std::vector<GeneratedStage> GenerateStages(int count, const GeneratorOptions& options,
                                           const GeneratorProgress& progress = {});

}  // namespace tessary
