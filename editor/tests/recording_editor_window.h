// A window for the editor's controller that keeps what it was told and writes files into memory.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "editor_window_port.h"

namespace tessary::testing {

struct ShownMessage {
    std::string title;
    std::string text;
    MessageIcon icon = MessageIcon::None;
    bool outputEnabledMeanwhile = true;  // cmdOut's state while the box was open
    std::string captionMeanwhile;
};

class RecordingEditorWindow : public EditorWindowPort {
public:
    bool otherCopyRunning = false;
    std::string caption = "Gridwright";
    std::string partLabel;
    bool outputEnabled = true;
    std::string fileName = "Filename";
    int boardRefreshes = 0;
    int paletteRefreshes = 0;
    std::vector<ShownMessage> messages;
    std::map<std::string, std::string> files;  // what WriteFile left "on disk"
    WriteFailure nextFailure = WriteFailure::None;

    bool AnotherInstanceRunning() override { return otherCopyRunning; }
    void SetCaption(const std::string& text) override { caption = text; }
    void SetPartLabel(const std::string& text) override { partLabel = text; }
    void SetOutputEnabled(bool enabled) override { outputEnabled = enabled; }
    std::string FileNameText() const override { return fileName; }
    void RefreshBoard() override { ++boardRefreshes; }
    void RefreshPalette() override { ++paletteRefreshes; }
    void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override {
        messages.push_back({title, text, icon, outputEnabled, caption});
    }
    WriteFailure WriteFile(const std::string& path, const std::string& bytes) override {
        if (nextFailure != WriteFailure::None) return nextFailure;
        files[path] = bytes;
        return WriteFailure::None;
    }
};

}  // namespace tessary::testing
