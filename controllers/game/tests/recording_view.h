// A fake game window that keeps what the controller asked of it and answers its questions.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "game_view.h"

namespace tessary::testing {

// Implements GameView entirely in memory, so a controller can be driven and then inspected through
// public fields. Requests leave their trace by overwriting a field with the latest value,
// appending to a list or raising a counter. Questions about files, programs and the single
// instance are answered from fields a test fills in beforehand. Long work goes straight to
// RunLongWorkHere unless holdRuns is set; then it queues in held until FinishRuns ends it. Message
// boxes return at once, with whileBoxIsOpen standing in for events that happen while one is open.
class RecordingView : public GameView {
public:
    struct Message {
        MessageIcon icon;
        std::string title;
        std::string text;
        // What the window showed while the box was open.
        std::string caption;
        // Copied when the box opens, so later timer calls don't alter it.
        bool timerEnabled;
    };

    void RefreshBoard() override { ++refreshes; }
    void SetEffectInterval(int milliseconds) override { interval = milliseconds; }
    void EnableEffectTimer() override { timerEnabled = true; }
    void DisableEffectTimer() override { timerEnabled = false; }

    void SetCaption(std::string_view text) override { caption = text; }
    void SetHelpText(std::string_view text) override {
        helpText = text;
        ++helpTextSets;
    }
    void SetMenuEnabled(MenuItem item, bool enabled) override { menu[item] = enabled; }
    void ShowWaitingForStages(bool waiting) override { waitingShown = waiting; }
    bool waitingShown = false;
    void SetCounterTexts(std::string_view used, std::string_view limit) override {
        movesUsedText = used;
        moveLimitText = limit;
    }
    // An empty cell, or the same cell again, still counts as a change.
    void ShowBoardCursor(std::optional<GridCell> cell) override {
        cursor = cell;
        ++cursorChanges;
    }
    void SetBoardValue(std::string_view text) override { boardValues.emplace_back(text); }
    void SetCounterValue(std::string_view text) override { counterValue = text; }
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override {
        // Recorded before the hook below runs, so the hook finds its own box last in messages,
        // with the caption and timer as they were before it acts.
        messages.push_back({icon, std::string(title), std::string(text), caption, timerEnabled});
        // The member is emptied before the call: a box opened from inside the hook doesn't run it
        // again, and the hook may set a new one for the next box.
        if (whileBoxIsOpen) std::exchange(whileBoxIsOpen, nullptr)();
    }
    void PrintOnBoard(Surface& board, int x, int y, std::string_view line) override {
        printed.emplace_back(line);
        printedAt = {x, y};
        // A mark the test can find on the board: the line's first pixel.
        board.setPixel(x, y, kPrintMark);
    }
    bool AcquireSingleInstance() override { return instanceFree; }
    std::optional<std::string> ReadRecordFile(const std::string& name) override {
        // Logged before the lookup, so reads also names files that don't exist.
        reads.push_back(name);
        const auto found = files.find(name);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    WriteResult WriteRecordFile(const std::string& name, std::string_view bytes) override {
        writes.push_back(name);
        // A failed write is still listed in writes but leaves files untouched; the second value
        // tells whether an earlier file of that name is there.
        if (writeFailure != WriteFailure::None) return {writeFailure, files.count(name) > 0};
        files[name] = bytes;
        return {};
    }
    std::string ProgramDirectory() override { return programDirectory; }
    std::string ProgramSearchPath() override { return searchPath; }
    bool IsExecutableFile(const std::string& path) override { return executables.count(path) > 0; }
    bool StartDetached(const std::string& path) override {
        // A path in unstartable ends up in attempted but not in started; executables isn't
        // consulted here.
        attempted.push_back(path);
        if (unstartable.count(path)) return false;
        started.push_back(path);
        return true;
    }
    void CloseWindow() override { ++closeRequests; }
    void RunSolverAside(std::string_view what, LongWork work, LongWorkDone done) override {
        runs.emplace_back(what);
        if (!holdRuns) {
            RunLongWorkHere(work, done);
            return;
        }
        held.push_back({std::move(work), std::move(done)});
    }
    void ShowStageList(std::span<const StageListEntry> entries,
                       std::function<void(int stage)> play) override {
        // The span doesn't own its entries, so they are copied to outlive the call.
        stageLists.emplace_back(entries.begin(), entries.end());
        playStage = std::move(play);
    }
    std::optional<std::string> ReadClearedStages() override { return clearedStages; }
    bool WriteClearedStages(std::string_view bytes) override {
        ++clearedStageWrites;
        clearedStages = bytes;
        return true;
    }

    void ShowWatching(bool shown) override { watching = shown; }
    bool watching = false;
    void CopyText(std::string_view text) override { copied = text; }
    std::optional<std::string> copied;

    // Ends the work held back, as the window's runner does when it is done or cancelled.
    void FinishRuns(bool completed) {
        // Moved out first because a done callback may ask for more work; with holdRuns still set,
        // that lands in held without disturbing this loop and waits for the next FinishRuns.
        auto finishing = std::move(held);
        held.clear();
        for (auto& [work, done] : finishing) {
            // Cancelled: the window drops the work's answer and says only that.
            if (completed) {
                const std::atomic<bool> never{false};
                work(never);
            }
            done(completed);
        }
    }
    // The player picks stage `stage` from the list shown last.
    void ChooseStage(int stage) { playStage(stage); }

    bool enabled(MenuItem item) const {
        // An item never set reads as disabled, and find adds no entry for it.
        const auto found = menu.find(item);
        return found != menu.end() && found->second;
    }

    // Differs from every synthetic picture's pixels: their last component is 77, 201 or 202, or
    // they are black or white.
    static constexpr Rgb32 kPrintMark = Rgb(1, 2, 3);

    std::string caption;
    std::string helpText;
    int helpTextSets = 0;
    std::map<MenuItem, bool> menu;
    std::string movesUsedText;
    std::string moveLimitText;
    std::optional<GridCell> cursor;
    int cursorChanges = 0;
    std::vector<std::string> boardValues;  // every value the board was given, in order
    std::string counterValue;
    int interval = 12;
    bool timerEnabled = false;
    int refreshes = 0;
    std::vector<Message> messages;
    // Runs once, while the next box is open: what a session that ends then does.
    std::function<void()> whileBoxIsOpen;
    std::vector<std::string> printed;
    // Holds only the last line's position, while printed keeps every line.
    std::pair<int, int> printedAt{-1, -1};

    bool instanceFree = true;
    std::map<std::string, std::string> files;
    // Stays in force for every write until the test sets it back to None.
    WriteFailure writeFailure = WriteFailure::None;
    std::vector<std::string> reads;
    std::vector<std::string> writes;

    std::string programDirectory = "/opt/tessary/bin";
    std::string searchPath = "/usr/local/bin:/usr/bin";
    std::set<std::string> executables;
    std::set<std::string> unstartable;
    std::vector<std::string> attempted;
    std::vector<std::string> started;
    int closeRequests = 0;

    std::vector<std::string> runs;  // what each long work said it does
    bool holdRuns = false;          // keep the work until FinishRuns, as a busy window would
    std::vector<std::pair<LongWork, LongWorkDone>> held;
    std::vector<std::vector<StageListEntry>> stageLists;
    // Empty until ShowStageList is called, so ChooseStage before that throws
    // std::bad_function_call.
    std::function<void(int)> playStage;
    std::optional<std::string> clearedStages;
    int clearedStageWrites = 0;
};

}  // namespace tessary::testing
