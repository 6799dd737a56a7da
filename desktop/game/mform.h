// The game window Mform: layout, menus, the effect timer, and the controller's view of Qt.
#pragma once

#include <QMainWindow>
#include <QString>
#include <memory>
#include <vector>

#include "game_controller.h"
#include "game_view.h"

class QAction;
class QLabel;
class QTextEdit;
class QTimer;

namespace tessary {

class BoardView;
class SingleInstance;
class SolverTask;

inline constexpr int kClientWidth = 554;
inline constexpr int kClientHeight = 421;

class Mform : public QMainWindow, public GameView {
    Q_OBJECT
public:
    // `lockDirectory` is where the single-instance lock lives; empty means the user's runtime
    // directory.
    explicit Mform(const QString& lockDirectory = {}, QWidget* parent = nullptr);
    ~Mform() override;

    // The creation handler: false when another copy runs, and this one must end unseen.
    bool OpenGame();
    // The session ends the game (a signal): it closes as when the user closes it, the record
    // written, but waits for nobody: a box that is open goes, and a warning goes to standard
    // error instead.
    void EndOnSignal();
    bool Ending() const { return ending_; }
    // The built-in game's lock once OpenGame asked for it; none in a custom run.
    const SingleInstance* singleInstance() const { return instance_.get(); }

    GameController& controller() { return controller_; }
    // The window's one solver work at a time (a custom run's checks), with its busy box.
    SolverTask& solverTask() { return *solverTask_; }
    // What the busy box says is being checked while the run waits for a stage.
    void SetWaitingDetail(const QString& detail);

signals:
    // Start has been offered again: no stage is being played.
    void startOffered();

public:
    // GameView
    void RefreshBoard() override;
    void SetEffectInterval(int milliseconds) override;
    void EnableEffectTimer() override;
    void DisableEffectTimer() override;
    void SetCaption(std::string_view caption) override;
    void SetHelpText(std::string_view text) override;
    void SetMenuEnabled(MenuItem item, bool enabled) override;
    void ShowWaitingForStages(bool waiting) override;
    void SetCounterTexts(std::string_view movesUsed, std::string_view moveLimit) override;
    void ShowBoardCursor(std::optional<GridCell> cell) override;
    void SetBoardValue(std::string_view text) override;
    void SetCounterValue(std::string_view text) override;
    void ShowMessage(MessageIcon icon, std::string_view title, std::string_view text) override;
    void PrintOnBoard(Surface& board, int x, int y, std::string_view line) override;
    bool AcquireSingleInstance() override;
    std::optional<std::string> ReadRecordFile(const std::string& name) override;
    WriteResult WriteRecordFile(const std::string& name, std::string_view bytes) override;
    std::string ProgramDirectory() override;
    std::string ProgramSearchPath() override;
    bool IsExecutableFile(const std::string& path) override;
    bool StartDetached(const std::string& path) override;
    void CloseWindow() override;
    void RunSolverAside(std::string_view what, LongWork work, LongWorkDone done) override;
    void ShowStageList(std::span<const StageListEntry> entries,
                       std::function<void(int stage)> play) override;
    std::optional<std::string> ReadClearedStages() override;
    bool WriteClearedStages(std::string_view bytes) override;
    void ShowWatching(bool watching) override;
    void CopyText(std::string_view text) override;

    // Where a practice run keeps the bonus stages cleared: in the game's data folder
    // ($XDG_DATA_HOME/tessary), never beside the record file.
    static QByteArray ClearedStagesPath();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildMenus();
    void BuildClientArea();
    void BuildBoard(QWidget* client);
    void BuildHelpPanel(QWidget* client);
    void BuildCounters(QWidget* client);
    void BuildEffectTimer();
    // The keys of a practice run; the built-in run has none of them.
    void BuildPracticeKeys();
    void DescribeControls();
    QAction* ActionOf(MenuItem item) const;
    void ShowHelpText(std::string_view text);
    void FitHelpLines();
    // The help text with `margin` pixels left, right and below it (none below when it goes to
    // the lower edge), the usual margin above, and its lines `closer` pixels closer than the
    // face's own spacing.
    void LayOutHelp(int margin, int closer, bool toLowerEdge);

    GameController controller_;
    // After the controller, so that its thread stops before the controller goes.
    std::unique_ptr<SolverTask> solverTask_;
    // The hint's search: a task of its own, since a custom run's checks may still be running.
    std::unique_ptr<SolverTask> hintTask_;
    QString waitingDetail_;
    bool waiting_ = false;
    QString lockDirectory_;
    std::unique_ptr<SingleInstance> instance_;
    bool opened_ = false;
    bool ending_ = false;
    // The record's last chance is armed while the window is open (see SetLastWords).
    bool lastWordsArmed_ = false;

    BoardView* board_ = nullptr;
    QTextEdit* helpText_ = nullptr;
    QLabel* movesUsed_ = nullptr;
    QLabel* moveLimit_ = nullptr;
    QTimer* effectTimer_ = nullptr;
    QAction* start_ = nullptr;
    QAction* continue_ = nullptr;
    QAction* end_ = nullptr;
    QAction* giveUp_ = nullptr;
    QAction* editor_ = nullptr;
    // Forward, back and play on while a solution is shown; none outside a practice run.
    std::vector<QAction*> watchKeys_;
};

}  // namespace tessary
