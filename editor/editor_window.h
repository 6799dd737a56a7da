// The editor's window FF: board, palette, part label, move preview, name box and Output button.
#pragma once

#include <QString>
#include <QWidget>
#include <memory>

#include "editor_controller.h"
#include "single_instance.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary {

class SurfaceView;

class EditorWindow : public QWidget, public EditorWindowPort {
    Q_OBJECT
public:
    // `lockDirectory` holds the single-instance lock; empty means the user's runtime directory.
    explicit EditorWindow(const QString& submissionAddress, const QString& lockDirectory = {},
                          QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The window's load: false when another copy runs, and then the window must not be shown.
    bool Open();

    const EditorController& controller() const { return *controller_; }

    // EditorWindowPort
    bool AnotherInstanceRunning() override;
    void SetCaption(const std::string& caption) override;
    void SetPartLabel(const std::string& text) override;
    void SetOutputEnabled(bool enabled) override;
    std::string FileNameText() const override;
    void RefreshBoard() override;
    void RefreshPalette() override;
    void RefreshPreview() override;
    void ShowMessage(const std::string& title, const std::string& text, MessageIcon icon) override;
    WriteFailure WriteFile(const std::string& path, const std::string& bytes) override;

private:
    SingleInstance instance_;
    std::unique_ptr<EditorController> controller_;
    SurfaceView* Mpic_ = nullptr;
    SurfaceView* Tpic_ = nullptr;
    QLabel* labPal_ = nullptr;
    SurfaceView* picMove_ = nullptr;
    QLineEdit* Filetxt_ = nullptr;
    QPushButton* cmdOut_ = nullptr;
};

}  // namespace tessary
