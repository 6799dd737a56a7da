// Solver work that a window must not wait for: run on a thread of its own, with the busy box.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QPushButton;
class QTimer;
class QWidget;

namespace tessary {

class BusyBox;

// One piece of work at a time for one window. The work gets the flag to hand to the solver
// (SolveOptions::cancel) and a way to have functions run on the window's thread; the window
// keeps painting and answering meanwhile. While the busy box is up the window shows the busy
// cursor; its button, and whatever the window binds to Cancel (Escape in both programs), cancel.
class SolverTask : public QObject {
    Q_OBJECT
public:
    // Runs `toWindowThread` later on the window's thread, unless the work was cancelled first.
    using Post = std::function<void(std::function<void()> toWindowThread)>;
    using Work = std::function<void(const std::atomic<bool>& cancel, const Post& post)>;

    explicit SolverTask(QWidget* window);
    // Cancels what runs and waits for its thread, which stops within a few positions.
    ~SolverTask() override;

    // Starts `work`; `finished(true)` runs on the window's thread once it has returned, or
    // `finished(false)` at once when it is cancelled. False, starting nothing, while another
    // work runs.
    bool Start(Work work, std::function<void(bool completed)> finished);
    bool Running() const { return running_; }
    void Cancel();

    // The box 「確かめています…」 over the middle of the window, with `detail` (what is being
    // checked) below it, and the busy cursor; showing it again only changes the detail. The
    // cursor changes at once, the box only when the work takes long enough to be seen waiting
    // for, so that a check of a few milliseconds does not flash it.
    void ShowBusy(const QString& detail);
    void HideBusy();
    // Busy, whether or not the box has come up yet.
    bool BusyShown() const;

signals:
    // The box's button was pressed (or Cancel called) while work ran.
    void cancelled();

private:
    void Joined();

    QPointer<QWidget> window_;
    BusyBox* box_ = nullptr;
    QTimer* boxDelay_ = nullptr;
    bool busy_ = false;
    QString detail_;
    std::thread thread_;
    std::shared_ptr<std::atomic<bool>> cancel_;
    std::function<void(bool)> finished_;
    bool running_ = false;
    // Which Start a posted function belongs to: one of an earlier, cancelled work is dropped.
    unsigned generation_ = 0;
};

}  // namespace tessary
