// A window for the editor's controller that keeps what it was told and writes files into memory.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor_view.h"

namespace tessary::testing {

// One ShowMessage() call, together with the button state and caption at that moment, so a test can
// check what was set before the box opened even if it changes later.
struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool outputEnabledMeanwhile = true;  // cmdOut's state while the box was open
    std::string captionMeanwhile;
};

// Tests set `instanceFree`, `fileName` and `nextFailure` to steer the controller's calls; the
// other fields record them. Setters keep just the last value, while refreshes and cursor calls are
// counted.
class RecordingEditorWindow : public EditorView {
public:
    bool instanceFree = true;
    std::string caption = "Gridwright";
    std::string partLabel;
    bool outputEnabled = true;
    std::string fileName = "Filename";
    int boardRefreshes = 0;
    int paletteRefreshes = 0;
    int previewRefreshes = 0;
    std::vector<ShownMessage> messages;
    std::map<std::string, std::string> files;  // what WriteFile left "on disk"
    // Stays in force for every later WriteFile() until the test sets it back to None.
    WriteFailure nextFailure = WriteFailure::None;
    std::optional<GridCell> cursor;
    int cursorChanges = 0;
    std::string boardValue;
    std::string paletteValue;

    bool AcquireSingleInstance() override { return instanceFree; }
    void SetCaption(std::string_view text) override { caption = text; }
    void SetPartLabel(std::string_view text) override { partLabel = text; }
    void SetOutputEnabled(bool enabled) override { outputEnabled = enabled; }
    std::string FileNameText() const override { return fileName; }
    void RefreshBoard() override { ++boardRefreshes; }
    void RefreshPalette() override { ++paletteRefreshes; }
    void RefreshPreview() override { ++previewRefreshes; }
    // Counts every call, even one that repeats the same cell or clears the cursor again.
    void ShowBoardCursor(std::optional<GridCell> cell) override {
        cursor = cell;
        ++cursorChanges;
    }
    void SetBoardValue(std::string_view text) override { boardValue = text; }
    void SetPaletteValue(std::string_view text) override { paletteValue = text; }
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override {
        // The initializer follows the field order of ShownMessage, not the parameter order, and
        // copies the views so the record outlives the call.
        messages.push_back({std::string(title), std::string(text), icon, outputEnabled, caption});
    }
    WriteFailure WriteFile(const std::string& path, std::string_view bytes) override {
        // A set failure returns before `files` is touched, so an earlier file of that name keeps
        // its content.
        if (nextFailure != WriteFailure::None) return nextFailure;
        files[path] = bytes;
        return WriteFailure::None;
    }
};

}  // namespace tessary::testing
