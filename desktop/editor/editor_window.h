// The editor's window FF: board, palette, part label, move preview, name box and Output button.
#pragma once

#include <QFile>
#include <QString>
#include <QWidget>
#include <memory>

#include "editor_controller.h"
#include "kept_board_folder.h"
#include "single_instance.h"
#include "test_play_folder.h"

class QAction;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tessary {

class SolverTask;
class SurfaceView;

class EditorWindow : public QWidget, public EditorView {
    Q_OBJECT
public:
    // `lockDirectory` holds the single-instance lock; empty means the user's runtime directory.
    explicit EditorWindow(const QString& submissionAddress, const QString& lockDirectory = {},
                          QWidget* parent = nullptr);
    ~EditorWindow() override;

    // The window's load: false when another copy runs, and then the window must not be shown.
    bool Open();
    const SingleInstance& singleInstance() const { return instance_; }

    const EditorController& controller() const { return *controller_; }

    // The session ends the editor (a signal): as a close by the user, but waiting for nobody: a
    // box that is open goes, and what a box would say goes to standard error instead.
    void EndOnSignal();
    bool Ending() const { return ending_; }

    // Opens the problem file `path` (a local path) onto the board, as a drop on the window does.
    // `path` in the file system's own bytes, which need not be UTF-8.
    bool OpenProblemFile(const QByteArray& path);
    // A path as the toolkit's text holds it, which can only be UTF-8.
    bool OpenProblemFile(const QString& path) { return OpenProblemFile(QFile::encodeName(path)); }
    // Asks for a problem file with the desktop's file dialog and opens it (Ctrl+O).
    void ChooseAndOpen();

    // EditorView
    bool AcquireSingleInstance() override;
    void SetCaption(std::string_view caption) override;
    void SetPartLabel(std::string_view text) override;
    void SetOutputEnabled(bool enabled) override;
    std::string FileNameText() const override;
    void SetFileNameText(std::string_view text) override;
    void RefreshBoard() override;
    void RefreshPalette() override;
    void RefreshPreview() override;
    void ShowBoardCursor(std::optional<GridCell> cell) override;
    void SetBoardValue(std::string_view text) override;
    void SetPaletteValue(std::string_view text) override;
    void SetClipboardText(std::string_view text) override;
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override;
    bool Ask(std::string_view title, std::string_view question) override;
    WriteFailure WriteFile(const std::string& path, std::string_view bytes) override;
    std::optional<std::string> ReadFile(const std::string& path) override;
    KeptBoardStore* KeptBoards() override { return &keptBoards_; }
    std::optional<std::size_t> ChooseKeptBoard(const std::vector<KeptBoard>& boards) override;
    std::optional<std::string> WriteTestPlayFile(const std::string& name,
                                                 const std::string& bytes) override;
    std::string ProgramDirectory() override;
    std::string ProgramSearchPath() override;
    bool IsExecutableFile(const std::string& path) override;
    bool StartDetached(const std::string& path, const std::vector<std::string>& arguments) override;
    void RunSolverAside(std::string_view what,
                        std::function<void(const std::atomic<bool>& cancel)> work,
                        std::function<void(bool completed)> done) override;

    SolverTask& solverTask() { return *solverTask_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildPictures();
    void BuildNameAndOutput();
    bool BoardKeyPressed(const QKeyEvent& event);
    void DescribeControls();

    SingleInstance instance_;
    bool ending_ = false;
    std::unique_ptr<EditorController> controller_;
    SurfaceView* board_ = nullptr;
    SurfaceView* palette_ = nullptr;
    QLabel* partLabel_ = nullptr;
    SurfaceView* preview_ = nullptr;
    QLineEdit* fileName_ = nullptr;
    QPushButton* output_ = nullptr;
    QAction* open_ = nullptr;
    QAction* recent_ = nullptr;
    QAction* testPlay_ = nullptr;
    QAction* undo_ = nullptr;
    QAction* redo_ = nullptr;
    QAction* clear_ = nullptr;
    QAction* check_ = nullptr;
    QAction* copyCode_ = nullptr;
    QAction* pasteCode_ = nullptr;
    // The test play's problem files live here until the next test play or the window's close.
    TestPlayFolder testPlayFolder_;
    KeptBoardFolder keptBoards_;
    // After the controller, so that it goes first: its thread is stopped before anything the
    // work's end would reach is gone.
    std::unique_ptr<SolverTask> solverTask_;
};

}  // namespace tessary
