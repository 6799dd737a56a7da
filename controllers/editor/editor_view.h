// What the editor's controller asks of its window: caption, label, button, refreshes, boxes, files.
#pragma once

#include <atomic>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board_geometry.h"
#include "kept_boards.h"
#include "message_icon.h"
#include "write_failure.h"

namespace tessary {

// Every call returns when the window has done it. All text is UTF-8.
class EditorView {
public:
    virtual ~EditorView() = default;

    // True when no other copy of the editor is running, and from then on none can start.
    virtual bool AcquireSingleInstance() = 0;

    virtual void SetCaption(std::string_view caption) = 0;
    virtual void SetPartLabel(std::string_view text) = 0;
    virtual void SetOutputEnabled(bool enabled) = 0;
    // The text of the name box `Filetxt`.
    virtual std::string FileNameText() const = 0;
    // Puts `text` into the name box as if it had been typed.
    virtual void SetFileNameText(std::string_view text) = 0;

    // Show the controller's surfaces again after drawing into them.
    virtual void RefreshBoard() = 0;
    virtual void RefreshPalette() = 0;
    virtual void RefreshPreview() = 0;

    // The keyboard cursor's frame over board cell (column, row 0..9), drawn over the picture and
    // never into it; none hides it.
    virtual void ShowBoardCursor(std::optional<GridCell> cell) = 0;
    // What assistive technology reads as the board's value (the cursor's square and its part)
    // and as the palette's (the chosen part).
    virtual void SetBoardValue(std::string_view text) = 0;
    virtual void SetPaletteValue(std::string_view text) = 0;

    // Puts `text` on the system's clipboard; a front end without one shows it to copy by hand.
    virtual void SetClipboardText(std::string_view text) = 0;

    // Runs `work`, then `done(true)`; or `done(false)` alone when the user cancelled first. A
    // window runs `work` off its own thread, saying meanwhile that it checks `what`, and goes on
    // answering; `work` must touch nothing but what it holds, and pass `cancel` to the solver.
    // This one does it at once.
    virtual void RunSolverAside(std::string_view /*what*/,
                                std::function<void(const std::atomic<bool>& cancel)> work,
                                std::function<void(bool completed)> done) {
        const std::atomic<bool> never = false;
        work(never);
        done(true);
    }

    // Modal: returns once the user has closed the box. Lines are joined by CR LF.
    virtual void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) = 0;
    // Modal: a question with a yes and a no; true for yes. A window that cannot ask says no.
    virtual bool Ask(std::string_view /*title*/, std::string_view /*question*/) { return false; }

    // Makes `bytes` the whole content of the file `path`, or leaves everything on disk as it was
    // and says why not.
    virtual WriteFailure WriteFile(const std::string& path, std::string_view bytes) = 0;

    // The bytes of the file `path` as they are before a write replaces them; none when there is
    // no file to read there (or the front end cannot tell).
    virtual std::optional<std::string> ReadFile(const std::string& /*path*/) {
        return std::nullopt;
    }

    // Where the boards the editor would otherwise lose are kept; none keeps nothing.
    virtual KeptBoardStore* KeptBoards() { return nullptr; }
    // Modal: the kept boards, newest first, to choose one of; its place in `boards`, or none.
    virtual std::optional<std::size_t> ChooseKeptBoard(const std::vector<KeptBoard>& /*boards*/) {
        return std::nullopt;
    }

    // Writes `bytes` as the file `name` in a folder only this user can enter, kept until the
    // next test play or the window's close; its path, or nothing when it could not be written.
    virtual std::optional<std::string> WriteTestPlayFile(const std::string& name,
                                                         const std::string& bytes) = 0;
    // Absolute directory of the running editor program.
    virtual std::string ProgramDirectory() = 0;
    // The program search list as the environment gives it (PATH).
    virtual std::string ProgramSearchPath() = 0;
    virtual bool IsExecutableFile(const std::string& path) = 0;
    // Starts a program as a process of its own, waiting for nothing; false when it did not start.
    virtual bool StartDetached(const std::string& path,
                               const std::vector<std::string>& arguments) = 0;
};

}  // namespace tessary
