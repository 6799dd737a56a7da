// What the game controller asks of its window: board refreshes, the effect timer, texts, menus,
// boxes, files and the editor launch.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "board_geometry.h"
#include "long_work.h"
#include "message_icon.h"
#include "problem_file.h"
#include "surface.h"
#include "write_failure.h"

namespace tessary {

enum class MenuItem : std::uint8_t { Start, Continue, End, GiveUp, Editor };

// One line of a practice run's stage list.
struct StageListEntry {
    int stage = 0;  // 1 for the run's first
    std::string name;
    int leastMoves = 0;
    BoardCells board{};
    bool cleared = false;  // a bonus stage the player has cleared, in this run or before
    bool current = false;  // the stage the run is at
    // The part of the list it stands in, shown above the first of it: a chapter of the bonus
    // set, the days' stages; empty for the player's own.
    std::string heading;
};

// The rules' own port (GameWindowPort) is the controller's, drawn into its surface; the view is
// only the window around it. All text is UTF-8.
class GameView {
public:
    virtual ~GameView() = default;

    // Shows on screen what the controller has drawn into the board surface.
    virtual void RefreshBoard() = 0;
    virtual void SetEffectInterval(int milliseconds) = 0;
    // Starts the effect timer unless it runs already; a running timer keeps its phase.
    virtual void EnableEffectTimer() = 0;
    virtual void DisableEffectTimer() = 0;

    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetHelpText(std::string_view text) = 0;
    virtual void SetMenuEnabled(MenuItem item, bool enabled) = 0;
    virtual void SetCounterTexts(std::string_view movesUsed, std::string_view moveLimit) = 0;

    // The keyboard cursor's frame, drawn over the board picture and never into the surface: on
    // grid cell (column, row 10..19), or nowhere. A window without a keyboard cursor, or that
    // nothing assistive reads, may ignore this and the two values below.
    virtual void ShowBoardCursor(std::optional<GridCell> /*cell*/) {}
    // What assistive technology reads as the board's value: the cursor's square and what is on it.
    virtual void SetBoardValue(std::string_view /*text*/) {}
    // The move counters' value, "N 手目 / 制限 M 手", or empty before the first stage.
    virtual void SetCounterValue(std::string_view /*text*/) {}

    // The run has come to a stage whose file is still being checked (or has none yet to start
    // with), and waits; false once it goes on. The window shows that it works meanwhile.
    virtual void ShowWaitingForStages(bool /*waiting*/) {}

    // Modal: returns once the user has closed the box. Lines are joined by CR LF.
    virtual void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) = 0;

    // Prints one line of text with its top-left corner at (x, y) of the board surface, in the
    // toolkit's default font and colour.
    virtual void PrintOnBoard(Surface& board, int x, int y, std::string_view line) = 0;

    // True when no other copy of the game is running, and from then on none can start.
    virtual bool AcquireSingleInstance() = 0;

    // The file's bytes, or nothing when it is missing, is not a regular file, cannot be read
    // or is larger than any record file could be.
    virtual std::optional<std::string> ReadRecordFile(const std::string& name) = 0;
    // Replaces the file as a whole or not at all, and says why not.
    virtual WriteResult WriteRecordFile(const std::string& name, std::string_view bytes) = 0;

    // Absolute directory of the running game program.
    virtual std::string ProgramDirectory() = 0;
    // The program search list as the environment gives it (PATH).
    virtual std::string ProgramSearchPath() = 0;
    virtual bool IsExecutableFile(const std::string& path) = 0;
    // Starts a program as a process of its own, waiting for nothing; false when it did not start.
    virtual bool StartDetached(const std::string& path) = 0;

    virtual void CloseWindow() = 0;

    // Work the window waits for, such as the solver for a hint: off the window's thread where
    // the front end has threads, with a sign that it works (`what` says what) and a way to
    // cancel. The default does it at once, for a front end without threads.
    virtual void RunSolverAside(std::string_view /*what*/, LongWork work, LongWorkDone done) {
        RunLongWorkHere(work, done);
    }

    // A practice run's stages to choose from; `play` is called with the stage chosen, or not at
    // all when the player closes the list without choosing. A window without a list ignores it.
    virtual void ShowStageList(std::span<const StageListEntry> /*entries*/,
                               std::function<void(int stage)> /*play*/) {}

    // The bonus stages cleared, as the small file in the game's data folder holds them; nothing
    // when there is none or it cannot be read. Writing it replaces it whole or not at all.
    virtual std::optional<std::string> ReadClearedStages() { return std::nullopt; }
    virtual bool WriteClearedStages(std::string_view /*bytes*/) { return false; }

    // A solution is shown (GameController::WatchSolution) or no longer: while it is, the window
    // takes the watch's keys (forward, back, play on, end) in place of the board cursor's.
    virtual void ShowWatching(bool /*watching*/) {}

    // Puts `text` on the clipboard; a window without one ignores it.
    virtual void CopyText(std::string_view /*text*/) {}
};

}  // namespace tessary
