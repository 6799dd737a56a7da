// Moves applied through the play rules and taken back exactly: the history of one stage.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "board_move.h"
#include "cell_codes.h"
#include "game_state.h"
#include "grid.h"
#include "window_port.h"

namespace tessary {

// What one move changed, enough to take it back exactly.
struct PlayedMove {
    BoardMove move;
    CellCode piece = Floor;     // what stood on the square it left
    CellCode landedOn = Floor;  // what its square held before: Floor, or Target when used up
    // The counters as they were before the move.
    std::int16_t movesUsed = 0;
    std::int16_t targetsLeft = 0;
    // MarkGrid as it was with no piece chosen, just before the press that chose this one: a
    // choice rewrites the marks around the piece, so the grid cannot be worked out afterwards.
    Grid markGrid;
};

// Plays `move` as the two presses that make it, choosing its piece and then its square, through
// the real play rules (HandleBoardClick), so a move decides the stage as a press would. A piece
// chosen before is cancelled first, as a right press cancels it. False when the rules do not
// allow the move now (locked board, no piece there, a square it cannot reach); then nothing has
// changed but that cancel. `history`, when given, records the move.
bool ApplyMove(GameState& state, GameWindowPort& window, const BoardMove& move,
               class MoveHistory* history = nullptr);

// Puts back what `played` changed: both squares, MarkGrid, the counters; the board is drawn
// anew with no piece chosen. The stage must still be in play: no effect has locked the board.
void TakeBackMove(GameState& state, GameWindowPort& window, const PlayedMove& played);

// The moves of the current stage, with the ones taken back kept for playing again.
class MoveHistory {
public:
    // Forgets every move and makes room for `moves` of them, so that recording a stage's moves
    // up to its limit allocates nothing during play.
    void Reset(std::size_t moves);

    // One press on board cell (column, row), as HandleBoardClick takes it; a press that makes a
    // move records it. A new move drops the moves taken back, unless it is the very next of
    // them, which then stays ready with the rest.
    // Column and row in 10..19.
    void Press(GameState& state, GameWindowPort& window, int button, std::int16_t column,
               std::int16_t row);

    // While the stage is in play and a move has been made.
    bool CanUndo(const GameState& state) const;
    // Takes the last move back (cancelling a chosen piece first); false when CanUndo is not.
    bool Undo(GameState& state, GameWindowPort& window);
    // While the stage is in play and a move taken back waits.
    bool CanRedo(const GameState& state) const;
    // Plays the last move taken back again; false when CanRedo is not.
    bool Redo(GameState& state, GameWindowPort& window);

    // The moves played and not taken back, first first.
    std::span<const PlayedMove> played() const { return {moves_.data(), played_}; }

private:
    std::vector<PlayedMove> moves_;
    std::size_t played_ = 0;
    Grid marksBeforeChoice_;
};

// A list of moves watched one at a time from a stage's start, forward and back: each step
// forward plays the next move through the play rules (ApplyMove), each step back takes the last
// one back exactly (TakeBackMove), the move that decided the stage included. The effect that
// move starts is the window's to leave alone: the port given should not run it.
class MoveReplay {
public:
    explicit MoveReplay(std::vector<BoardMove> moves = {});

    std::size_t size() const { return moves_.size(); }
    // How many moves have been played: 0 at the start, size() at the end.
    std::size_t step() const { return history_.played().size(); }
    // The moves played so far, first first, as the history keeps them.
    std::span<const PlayedMove> played() const { return history_.played(); }
    std::span<const BoardMove> moves() const { return moves_; }

    // Plays move step() on `state`, a stage in play; false at the end, once the stage has been
    // decided, or when the rules refuse the move (a list of another stage), nothing changed.
    bool Forward(GameState& state, GameWindowPort& window);
    // Puts back the position before move step() - 1, also when that move decided the stage and
    // locked the board; false at the start.
    bool Back(GameState& state, GameWindowPort& window);

private:
    // What deciding the stage changes beyond what TakeBackMove puts back.
    struct Undecided {
        std::uint8_t effectState = 0;
        std::int16_t effectX = 0, effectY = 0, score = 0;
    };

    std::vector<BoardMove> moves_;
    MoveHistory history_;
    // As it was before the last move played forward.
    Undecided beforeLast_;
};

}  // namespace tessary
