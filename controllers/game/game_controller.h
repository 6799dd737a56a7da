// The game's run flow without a toolkit: menus, board drawing, effects, help panel, start and
// close.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "board_cursor.h"
#include "custom_run.h"
#include "game_state.h"
#include "game_view.h"
#include "move_history.h"
#include "practice_hint.h"
#include "replay_code.h"
#include "stage_source.h"
#include "surface.h"
#include "window_port.h"

namespace tessary {

inline constexpr int kBoardPixels = 400;
inline constexpr int kAdvancePauseMs = 2000;
// A solution played on by itself: time to see each move and read what the HELP box says of it.
inline constexpr int kWatchStepMs = 900;

// The built-in pictures the board is drawn from; they must outlive the controller.
struct BoardPictures {
    const Surface& TileAtlas;  // 600 x 40
    const Surface& GDpic;      // 300 x 400
    const Surface& BADpic;     // 300 x 400
};

// The warning when the record file `name` could not be written: what stood in the way, that
// the best score was not kept, that the earlier record is still there only when it is, and
// what to do. One phrase a line, lines joined by CR LF.
// `bestScoreInEarlierFile`: the file kept holds this very best score, written at the finale.
std::string RecordNotWrittenText(const std::string& name, int hiScore, WriteResult result,
                                 bool bestScoreInEarlierFile);

// "Tessary  - stage 2 / 2 point -"
std::string StageCaption(int stageNo, int score);

// "3 手目 / 制限 6 手": the move counters read as one.
std::string CounterValueText(int movesUsed, int moveLimit);

// What a practice run's first stage adds to its hint, so that the player learns of the keys.
inline constexpr std::string_view kPracticeKeysHint =
    "H でヒント、S で解き方、Ctrl+Z で一手戻ります。";

class GameController : public GameWindowPort {
public:
    GameController(GameView& view, const BoardPictures& pictures);
    // Decoding the pictures takes a good part of start-up, and the start-up screen needs none
    // of them: `loadPictures` runs on the first drawing that does.
    GameController(GameView& view, std::function<BoardPictures()> loadPictures);

    // Plays the run from `stages` instead of the built-in catalogue; call before OpenGame. A
    // source that keeps no record makes the game take no lock and never touch the record file.
    void UseStages(std::unique_ptr<StageSource> stages);
    const StageSource& stages() const { return *stages_; }

    // The stage source has more stages, or has said that no more will come. A run waiting at
    // the advance past its last stage goes on; Start is offered once there is a stage.
    void StagesAdded();
    bool WaitingForStages() const { return waitingForStage_ || startWaits_; }

    // The window's creation: false when another copy of the game runs, and this one must end
    // at once without a window, a message or touching the record file.
    bool OpenGame();
    // The window's close, whatever closed it. A record file that cannot be written is reported
    // and the old file is left as it was; the window closes all the same. The record is also
    // written the moment the best score rises.
    void CloseGame();
    // The close's write without its warning, for an end that cannot wait for the user (the
    // display gone).
    void KeepRecord();

    void StartRun();
    void ContinueRun();
    void GiveUp();
    void EndGame();
    void LaunchEditor();
    // In a custom run: the stage of the code in `text` (a paste) joins the run right after the
    // stage on the board and is played at once; before a run starts, or after it ends, the run
    // starts with it. A bad code or a stage the solver cannot clear gets a warning and changes
    // nothing. The built-in run, and any moment an effect runs, ignore it.
    // The check runs through the view's RunSolverAside: off the window's thread where the
    // front end has threads.
    void PasteStageCode(std::string_view text);

    // One tick of the effect timer; the timer itself is the view's, no clock is read here.
    void EffectTick();

    // Pointer events in pixels of the 400x400 board. A press outside the board is ignored.
    void BoardPress(int button, double x, double y);
    // Also hides the keyboard cursor: the player has gone back to the pointer.
    void ExplainCell(double x, double y);
    // A key for the board cursor. Steps explain the square as the pointer does; a press or cancel
    // is a left or right press on it. While the board is locked no key does anything.
    void BoardKey(CursorKey key);

    // Practice: a run whose score is nobody's record (files, folders, the bonus stages, the
    // editor's test play) may take moves back, start a stage again, ask for a hint and pick a
    // stage. In the built-in run every one of these does nothing at all.
    bool Practising() const { return !stages_->KeepsRecord(); }
    // Takes the last move back, or plays it again, while the stage is in play.
    void UndoMove();
    void RedoMove();
    // Sets the stage up again as it started: while it is in play, and also during and after a
    // failure, which it takes back; not once the stage has been cleared.
    void RestartStage();
    // The solver's first move from here within the moves left, chosen and shown; or how many
    // moves back the stage could still be cleared.
    void AskHint();
    bool HintRunning() const { return hintRunning_; }
    // The run's stages for the window's list, and the stage the player picks from it.
    std::vector<StageListEntry> StageList() const;
    void OpenStageList();
    void PlayStage(int stage);

    // Watching the solution: the solver's shortest solution from the stage's start, found aside
    // as a hint is, then shown on the board one move at a time while the stage is in play; the
    // HELP box says which move of how many. Once watched, clearing the stage earns no points and
    // leaves a bonus stage unmarked: it was not cleared by the player.
    void WatchSolution();
    bool Watching() const { return watch_ != nullptr; }
    // One move forward (`forward`) or back; a play on by itself stops.
    void WatchStep(bool forward);
    // Plays on by itself, a move each kWatchStepMs of the effect timer, or stops doing so; at
    // the end it starts again from the start.
    void WatchPlayOn();
    // Ends the watch and sets the stage up as the player left it.
    void EndWatch();

    // The replay code of the stage the player cleared last in this run, on the clipboard
    // (「手順をコピー」); the HELP box says so, or that nothing has been cleared yet.
    void CopyReplay();
    const std::optional<Replay>& lastClear() const { return lastClear_; }

    // The rules' window port, drawn into the board surface.
    void InvertCell(std::int16_t column, std::int16_t row) override;
    void RefreshBoard() override;
    void DrawBoard() override;
    void ShowCounters() override;
    void SetEffectInterval(int milliseconds) override;
    void EnableEffectTimer() override;
    void DisableGiveUp() override;

    GameState& state() { return state_; }
    const GameState& state() const { return state_; }
    Surface& board() { return board_; }
    const Surface& board() const { return board_; }
    const std::string& helpText() const { return helpText_; }
    const BoardCursor& cursor() const { return cursor_; }
    // The moves of the stage in play, every press on the board passing through it.
    const MoveHistory& history() const { return history_; }

private:
    // Whether a pasted stage may join the run now: a custom run, and no effect on the board.
    bool TakesPastedStage() const;
    // A checked pasted stage, or why it cannot be played, once its check is done.
    void TakePastedStage(std::variant<CustomStage, std::string> stage);
    // Every run, started or continued, plays from stage StageNo of its stage source; these two
    // are all of the run that knows where its stages come from.
    int StageCount() const { return stages_->StageCount(); }
    void LayOutStage();
    // Every press on the board goes through here: into the history, and a clear noted.
    void Press(int button, std::int16_t column, std::int16_t row);
    void NotePlay(std::uint8_t effectBefore, std::int16_t scoreBefore);
    // Every change of the position (a move, a take-back, a stage set up, a give-up) goes through
    // here: an answer still being found for the old one is then dropped, and one on show goes.
    void PositionChanged();
    bool InPlay() const;
    void ShowHint(const HintAnswer& answer);
    void StopEffects();
    // The solution view: the moves found, the stage as the player left it, and what is shown.
    void BeginWatch(const GameState& start, std::vector<BoardMove> moves);
    void ShowWatchStep();
    // A replay code's stage shows its moves first, once in a run, as a solution is shown.
    void ShowStageReplay();
    void StopPlayingOn();
    // The key of the stage in play among those watched.
    std::string WatchedStageKey() const;
    // The rules' port while a solution is shown: the board is drawn, but the effect a deciding
    // move starts is not run, and the give-up item stays as the watch set it.
    class WatchPort : public GameWindowPort {
    public:
        explicit WatchPort(GameController& game) : game_(game) {}
        void InvertCell(std::int16_t column, std::int16_t row) override {
            game_.InvertCell(column, row);
        }
        void RefreshBoard() override { game_.RefreshBoard(); }
        void DrawBoard() override { game_.DrawBoard(); }
        void ShowCounters() override { game_.ShowCounters(); }

    private:
        GameController& game_;
    };
    struct Watch {
        MoveReplay replay;
        GameState before;
        MoveHistory history;
        BoardCursor cursor;
        bool playingOn = false;
    };

    // The bonus stages cleared, read from the view's file the first time.
    std::set<std::string>& ClearedStages() const;
    bool StageWasCleared(const CustomStage& stage) const;
    // `caption` with the name of stage `stage` beside it, when the stage has one.
    std::string NamedCaption(std::string caption, std::int16_t stage) const;

    void BeginRun(std::string_view caption);
    void SetHelpText(std::string_view text);
    // The best score the record must hold now. Once a run is over (a failure has begun, or the
    // last stage is cleared) its score counts, although HiScore rises only at the finale, after
    // the score box and the pause: a session that ends in between must not lose it.
    std::int16_t BestToKeep() const;
    // BestToKeep, or the best on disk when that is higher: a write never lowers it.
    std::int16_t BestToWrite();
    // Writes the record with a fresh first number and `best`.
    WriteResult WriteRecord(std::int16_t best);
    // Tells the window where the cursor's frame is and what the board reads as, when either has
    // changed: after anything that may move the cursor, lock or unlock the board, or change a
    // square.
    void SyncCursor();
    std::string BoardValueText() const;
    void TickClearWipe();
    void TickFailureMosaic();
    void TickAdvance();
    // After the advance: the next stage, or the score box and finale past the last one.
    void EnterNextStage();
    void TickFinale();

    const BoardPictures& Pictures();

    GameView& view_;
    std::function<BoardPictures()> loadPictures_;
    std::optional<BoardPictures> pictures_;
    std::unique_ptr<StageSource> stages_;
    GameState state_;
    MoveHistory history_;
    // Counts every change of the position, so that an answer found for an earlier one is dropped.
    std::uint64_t position_ = 0;
    bool hintRunning_ = false;
    // The help panel shows a hint's answer, true only of the position it was found for.
    bool hintShown_ = false;
    std::unique_ptr<Watch> watch_;
    WatchPort watchPort_{*this};
    // The stages whose solution the player has watched in this run.
    std::set<std::string> watchedStages_;
    // The stage cleared last in this run and the moves that cleared it.
    std::optional<Replay> lastClear_;
    // The stage in play was cleared: it cannot be started again, its points are in the score.
    bool stageCleared_ = false;
    // The first stage's hint with the practice keys, which StageHint points into.
    std::string firstStageHint_;
    // What a practice run's help panel says as its stage starts: the stage's hint, then the keys.
    std::string stageStartText_;
    mutable std::optional<std::set<std::string>> clearedStages_;
    Surface board_;
    // The help panel is read-only to the user, so this copy is always what it shows; the finale
    // appends to it.
    std::string helpText_;
    // The best score the record file on disk holds, when it is known to hold one.
    std::optional<std::int16_t> recordedHiScore_;
    BoardCursor cursor_{kBoardFirst, kBoardLast};
    // What the window was last told, so that it hears only of changes.
    std::optional<GridCell> cursorDrawn_;
    std::string boardValue_;
    // The advance past the last stage checked so far waits for the next one.
    bool waitingForStage_ = false;
    // Nothing has been checked yet to start with: Start waits for a stage.
    bool startWaits_ = false;
    // Never seeded: only a first number other than 0 matters in the record file.
    std::minstd_rand random_;
};

}  // namespace tessary
