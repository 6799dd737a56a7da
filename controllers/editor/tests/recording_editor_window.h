// A window for the editor's controller that keeps what it was told and writes files into memory.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "editor_view.h"

namespace tessary::testing {

struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool outputEnabledMeanwhile = true;  // cmdOut's state while the box was open
    std::string captionMeanwhile;
};

// Kept boards in memory, at a time the test sets; `writable` false refuses every write, as a
// full disk or a folder of another user would.
class MemoryKeptBoardStore : public KeptBoardStore {
public:
    std::map<std::string, std::string> entries;
    KeptTime now{2027, 1, 3, 16, 7, 20};
    bool writable = true;

    std::vector<std::string> Keys() override {
        std::vector<std::string> keys;
        for (const auto& entry : entries) keys.push_back(entry.first);
        return keys;
    }
    std::optional<std::string> Read(const std::string& key) override {
        const auto found = entries.find(key);
        if (found == entries.end()) return std::nullopt;
        return found->second;
    }
    bool Write(const std::string& key, std::string_view bytes) override {
        if (!writable) return false;
        entries[key] = bytes;
        return true;
    }
    void Remove(const std::string& key) override { entries.erase(key); }
    KeptTime Now() override { return now; }
};

class RecordingEditorWindow : public EditorView {
public:
    bool instanceFree = true;
    std::string caption = "Gridwright";
    std::string clipboard;
    std::string partLabel;
    bool outputEnabled = true;
    std::string fileName = "Filename";
    int boardRefreshes = 0;
    int paletteRefreshes = 0;
    int previewRefreshes = 0;
    std::vector<ShownMessage> messages;
    std::map<std::string, std::string> files;  // what WriteFile left "on disk"
    WriteFailure nextFailure = WriteFailure::None;
    std::optional<GridCell> cursor;
    int cursorChanges = 0;
    std::string boardValue;
    std::string paletteValue;
    std::vector<std::string> questions;  // "title: question" of each one asked
    bool answer = false;
    std::vector<std::string> runs;  // what each long work said it does
    bool cancelRuns = false;        // the stage maker cancels every long work

    MemoryKeptBoardStore kept;
    bool keeps = true;                      // false: a front end that keeps nothing
    std::optional<std::size_t> keptChoice;  // what the stage maker chooses from the list
    std::vector<std::vector<KeptBoard>> keptListsShown;

    bool testPlayWritable = true;
    std::map<std::string, std::string> testPlayFiles;  // name and bytes of each test play
    std::string programDirectory = "/opt/tessary/bin";
    std::string searchPath = "/usr/games:relative";
    std::set<std::string> executables;
    // Programs that are there but fail to start.
    std::set<std::string> unstartable;
    // Each program started, with its arguments.
    std::vector<std::pair<std::string, std::vector<std::string>>> started;

    // When set, solver work waits here for the test to finish or cancel it, as a window's
    // thread would.
    bool deferAside = false;
    struct Aside {
        std::string what;
        std::function<void(const std::atomic<bool>&)> work;
        std::function<void(bool)> done;
    };
    std::vector<Aside> aside;

    void RunSolverAside(std::string_view what, std::function<void(const std::atomic<bool>&)> work,
                        std::function<void(bool)> done) override {
        runs.emplace_back(what);
        // Cancelled before it could end: only done, with false.
        if (cancelRuns) return done(false);
        if (!deferAside) return EditorView::RunSolverAside(what, std::move(work), std::move(done));
        aside.push_back({std::string(what), std::move(work), std::move(done)});
    }
    // Runs the oldest waiting work to its end, or cancels it.
    void FinishAside(bool complete) {
        Aside next = std::move(aside.front());
        aside.erase(aside.begin());
        if (complete) {
            const std::atomic<bool> never = false;
            next.work(never);
        }
        next.done(complete);
    }

    bool AcquireSingleInstance() override { return instanceFree; }
    void SetCaption(std::string_view text) override { caption = text; }
    void SetPartLabel(std::string_view text) override { partLabel = text; }
    void SetOutputEnabled(bool enabled) override { outputEnabled = enabled; }
    std::string FileNameText() const override { return fileName; }
    void SetFileNameText(std::string_view text) override { fileName = text; }
    void RefreshBoard() override { ++boardRefreshes; }
    void RefreshPalette() override { ++paletteRefreshes; }
    void RefreshPreview() override { ++previewRefreshes; }
    void ShowBoardCursor(std::optional<GridCell> cell) override {
        cursor = cell;
        ++cursorChanges;
    }
    void SetBoardValue(std::string_view text) override { boardValue = text; }
    void SetPaletteValue(std::string_view text) override { paletteValue = text; }
    void SetClipboardText(std::string_view text) override { clipboard = text; }
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override {
        messages.push_back({std::string(title), std::string(text), icon, outputEnabled, caption});
    }
    bool Ask(std::string_view title, std::string_view question) override {
        questions.emplace_back(std::string(title) + ": " + std::string(question));
        return answer;
    }
    WriteFailure WriteFile(const std::string& path, std::string_view bytes) override {
        if (nextFailure != WriteFailure::None) return nextFailure;
        files[path] = bytes;
        return WriteFailure::None;
    }
    std::optional<std::string> ReadFile(const std::string& path) override {
        const auto found = files.find(path);
        if (found == files.end()) return std::nullopt;
        return found->second;
    }
    KeptBoardStore* KeptBoards() override { return keeps ? &kept : nullptr; }
    std::optional<std::size_t> ChooseKeptBoard(const std::vector<KeptBoard>& boards) override {
        keptListsShown.push_back(boards);
        return keptChoice;
    }
    std::optional<std::string> WriteTestPlayFile(const std::string& name,
                                                 const std::string& bytes) override {
        if (!testPlayWritable) return std::nullopt;
        testPlayFiles[name] = bytes;
        return "/tmp/private/" + name;
    }
    std::string ProgramDirectory() override { return programDirectory; }
    std::string ProgramSearchPath() override { return searchPath; }
    bool IsExecutableFile(const std::string& path) override { return executables.count(path) > 0; }
    bool StartDetached(const std::string& path,
                       const std::vector<std::string>& arguments) override {
        if (unstartable.count(path) > 0) return false;
        started.emplace_back(path, arguments);
        return true;
    }
};

}  // namespace tessary::testing
