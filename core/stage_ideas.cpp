// Checking with the solver what a stage is built around.
#include "stage_ideas.h"

#include <array>

#include "board_jumps.h"
#include "solver.h"
#include "stage_generator.h"

namespace tessary {
namespace {

constexpr int kCells = kBoardCells;

// Jumps of `kind` from `from` to every square, over floor only, landing at last on the square
// where the walk stops; -1 where it never comes.
std::array<int, kCells> JumpsFrom(const BoardCells& board, int kind, int from) {
    std::array<int, kCells> distance;
    distance.fill(-1);
    std::array<std::uint8_t, kCells> queue{};
    std::size_t size = 0;
    distance[static_cast<std::size_t>(from)] = 0;
    queue[size++] = static_cast<std::uint8_t>(from);
    for (std::size_t next = 0; next < size; ++next) {
        const int at = queue[next];
        for (std::uint8_t to : kBoardJumps[static_cast<std::size_t>(kind)][at]) {
            if (distance[to] >= 0 || !MayLandOn(board.cells[to])) continue;
            distance[to] = distance[static_cast<std::size_t>(at)] + 1;
            // A goal ends a walk: the piece is used up there.
            if (board.cells[to] == Floor) queue[size++] = to;
        }
    }
    return distance;
}

// A piece of the stage that moves in the solver's shortest solution and is never used up on a
// goal, by its starting square.
std::vector<int> PiecesMovedAside(const StageQuality& quality) {
    std::array<int, kCells> origin;
    for (int cell = 0; cell < kCells; ++cell) origin[static_cast<std::size_t>(cell)] = cell;
    std::array<bool, kCells> moved{}, usedUp{};
    for (const SolverMove& move : quality.solution) {
        const int from = BoardCells::IndexOf(move.fromColumn, move.fromRow);
        const int to = BoardCells::IndexOf(move.toColumn, move.toRow);
        const int start = origin[static_cast<std::size_t>(from)];
        moved[static_cast<std::size_t>(start)] = true;
        if (move.usesUpTarget) usedUp[static_cast<std::size_t>(start)] = true;
        origin[static_cast<std::size_t>(to)] = start;
    }
    std::vector<int> aside;
    for (int cell = 0; cell < kCells; ++cell)
        if (moved[static_cast<std::size_t>(cell)] && !usedUp[static_cast<std::size_t>(cell)])
            aside.push_back(cell);
    return aside;
}

bool ClearsTheWay(const BoardCells& board, const StageQuality& quality, std::uint64_t positions) {
    // The piece's moves are needed when the stage, with the piece frozen where it stands (a
    // hole to every other piece), can no longer be cleared in the least count: it only ever
    // stood in the way, for it never takes a goal.
    for (int cell : PiecesMovedAside(quality)) {
        BoardCells frozen = board;
        frozen.cells[static_cast<std::size_t>(cell)] = Hole;
        const SolveResult result = SolveBoard(
            frozen, quality.goals, GeneratorSearchOptions(quality.leastMoves, positions));
        if (result.outcome == SolveOutcome::NoSolution) return true;
    }
    return false;
}

bool HidesTheFirstMove(const BoardCells& board, const StageQuality& quality,
                       std::uint64_t positions) {
    const std::vector<FirstJump> obvious = ObviousFirstMoves(board);
    if (obvious.empty()) return false;
    const SolverBoard prepared(board);
    for (const FirstJump& jump : obvious) {
        BoardCells after = board;
        const bool usedUp = ApplyJump(after.cells[static_cast<std::size_t>(jump.from)],
                                      after.cells[static_cast<std::size_t>(jump.to)]);
        const int left = quality.goals - (usedUp ? 1 : 0);
        if (left == 0) return false;
        const SolveResult result = prepared.SolveFrom(
            after, left, GeneratorSearchOptions(quality.leastMoves - 1, positions));
        if (result.outcome != SolveOutcome::NoSolution) return false;
    }
    return true;
}

}  // namespace

std::string_view IdeaNameOf(StageIdea idea) {
    return kIdeaNames[static_cast<std::size_t>(idea)].name;
}

std::string_view IdeaWordsOf(StageIdea idea) {
    return kIdeaNames[static_cast<std::size_t>(idea)].words;
}

std::optional<StageIdea> IdeaNamed(std::string_view name) {
    for (const IdeaName& entry : kIdeaNames)
        if (entry.name == name) return entry.idea;
    return std::nullopt;
}

std::vector<FirstJump> ObviousFirstMoves(const BoardCells& board) {
    int bestDistance = kCells + 1, bestFrom = -1, bestGoal = -1;
    for (int from = 0; from < kCells; ++from) {
        const CellCode piece = board.cells[static_cast<std::size_t>(from)];
        if (!HoldsPiece(piece)) continue;
        const auto distance = JumpsFrom(board, PieceKind(piece), from);
        for (int goal = 0; goal < kCells; ++goal) {
            const int steps = distance[static_cast<std::size_t>(goal)];
            if (board.cells[static_cast<std::size_t>(goal)] != Target || steps < 0) continue;
            if (steps < bestDistance) {
                bestDistance = steps;
                bestFrom = from;
                bestGoal = goal;
            }
        }
    }
    if (bestFrom < 0) return {};
    // Walked back from the goal: every jump is its own way back, so these are the jumps still
    // needed from each square to reach it.
    const int kind = PieceKind(board.cells[static_cast<std::size_t>(bestFrom)]);
    BoardCells open = board;
    open.cells[static_cast<std::size_t>(bestGoal)] = Floor;
    open.cells[static_cast<std::size_t>(bestFrom)] = Target;
    const auto back = JumpsFrom(open, kind, bestGoal);
    std::vector<FirstJump> moves;
    for (std::uint8_t to : kBoardJumps[static_cast<std::size_t>(kind)][bestFrom]) {
        const bool nearer = to == bestGoal
                                ? bestDistance == 1
                                : board.cells[to] == Floor && back[to] == bestDistance - 1;
        if (nearer) moves.push_back({bestFrom, to});
    }
    return moves;
}

bool HoldsIdea(StageIdea idea, const BoardCells& board, const StageQuality& quality,
               std::uint64_t positions) {
    switch (idea) {
        case StageIdea::Any:
            return true;
        case StageIdea::GreedyTrap:
            return !quality.greedyMoves.has_value();
        case StageIdea::ClearTheWay:
            return ClearsTheWay(board, quality, positions);
        case StageIdea::OneOfFew:
            return quality.shortestSolutions <= 2;
        case StageIdea::HiddenFirst:
            return HidesTheFirstMove(board, quality, positions);
    }
    return false;
}

std::optional<StageIdea> IdeaOfStage(const BoardCells& board, const StageQuality& quality,
                                     std::uint64_t positions) {
    // The rarest and most telling first: nearly every stage kept sets the greedy trap.
    for (StageIdea idea : {StageIdea::ClearTheWay, StageIdea::HiddenFirst, StageIdea::OneOfFew,
                           StageIdea::GreedyTrap}) {
        if (HoldsIdea(idea, board, quality, positions)) return idea;
    }
    return std::nullopt;
}

}  // namespace tessary
