// What the editor's controller asks of its window: caption, label, button, refreshes, boxes, files.
#pragma once

#include <string>

namespace tessary {

enum class MessageIcon { None, Warning };

// Why a problem file could not be written. Each reason gets its own advice for the user.
enum class WriteFailure {
    None,            // written and in place
    NameRefused,     // the name holds a character no file name may hold
    IsDirectory,     // a folder of that name is in the way
    WriteProtected,  // a file of that name exists and is marked read-only
    CannotCreate,    // the folder does not let a new file be made
    WriteFailed,     // the bytes did not all reach the disk (a full disk, a device error)
};

// Every call returns when the window has done it; the defaults do nothing, so the controller can
// be driven in code and its fields and surfaces are the whole result.
class EditorWindowPort {
public:
    virtual ~EditorWindowPort() = default;

    // True when another copy of the editor already runs on this desktop.
    virtual bool AnotherInstanceRunning() { return false; }

    virtual void SetCaption(const std::string& /*caption*/) {}
    virtual void SetPartLabel(const std::string& /*text*/) {}
    virtual void SetOutputEnabled(bool /*enabled*/) {}
    // The text of the name box `Filetxt`, UTF-8.
    virtual std::string FileNameText() const { return {}; }

    // Show the controller's surfaces again after drawing into them.
    virtual void RefreshBoard() {}
    virtual void RefreshPalette() {}
    virtual void RefreshPreview() {}

    // A modal box with one OK button; returns once the user has closed it. `text` joins its lines
    // with CR LF.
    virtual void ShowMessage(const std::string& /*title*/, const std::string& /*text*/,
                             MessageIcon /*icon*/) {}

    // Makes `bytes` the whole content of the file `path` (UTF-8), or leaves everything on disk as
    // it was and says why not.
    virtual WriteFailure WriteFile(const std::string& path, const std::string& bytes) = 0;
};

}  // namespace tessary
