// The worker thread, the hand-over of its results to the window's thread, and the busy box.
#include "solver_task.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <utility>

namespace tessary {
namespace {

// Below what a user notices as a wait, above what a quick check takes.
constexpr int kBoxDelayMs = 200;

}  // namespace

// A small raised panel inside the window rather than a window of its own: the keyboard stays
// where it was, so the window's keys (and the palette's clicks) keep working while it shows.
class BusyBox : public QFrame {
public:
    explicit BusyBox(QWidget* parent) : QFrame(parent) {
        setObjectName(QStringLiteral("busyBox"));
        setFrameShape(QFrame::Panel);
        setFrameShadow(QFrame::Raised);
        setLineWidth(2);
        setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(12, 8, 12, 8);
        layout->setSpacing(4);
        auto* title = new QLabel(QStringLiteral("確かめています…"), this);
        title->setObjectName(QStringLiteral("busyTitle"));
        title->setAlignment(Qt::AlignCenter);
        detail_ = new QLabel(this);
        detail_->setObjectName(QStringLiteral("busyDetail"));
        detail_->setAlignment(Qt::AlignCenter);
        button_ = new QPushButton(QStringLiteral("やめる (Esc)"), this);
        button_->setObjectName(QStringLiteral("busyCancel"));
        // A click cancels; the keyboard stays with the window, where Escape does the same.
        button_->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(title);
        layout->addWidget(detail_);
        layout->addWidget(button_, 0, Qt::AlignCenter);
        setAccessibleName(QStringLiteral("確かめています"));
        hide();
    }

    void Show(const QString& detail) {
        detail_->setText(detail);
        detail_->setVisible(!detail.isEmpty());
        adjustSize();
        const QWidget* window = parentWidget();
        move((window->width() - width()) / 2, (window->height() - height()) / 2);
        raise();
        show();
    }
    QPushButton* button() const { return button_; }

private:
    QLabel* detail_ = nullptr;
    QPushButton* button_ = nullptr;
};

SolverTask::SolverTask(QWidget* window)
    : QObject(window), window_(window), box_(new BusyBox(window)), boxDelay_(new QTimer(this)) {
    connect(box_->button(), &QPushButton::clicked, this, &SolverTask::Cancel);
    boxDelay_->setSingleShot(true);
    boxDelay_->setInterval(kBoxDelayMs);
    connect(boxDelay_, &QTimer::timeout, this, [this] {
        if (busy_) box_->Show(detail_);
    });
}

SolverTask::~SolverTask() {
    if (cancel_) *cancel_ = true;
    if (thread_.joinable()) thread_.join();
}

void SolverTask::Joined() {
    if (thread_.joinable()) thread_.join();
}

bool SolverTask::Start(Work work, std::function<void(bool completed)> finished) {
    if (running_) return false;
    // A cancelled work may still be leaving its search; it stops within a few positions.
    Joined();
    running_ = true;
    finished_ = std::move(finished);
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const unsigned generation = ++generation_;
    // Runs on the worker: hands a function to the window's thread, where it runs only if this
    // work is still the current one and not cancelled.
    Post post = [this, generation, cancel = cancel_](std::function<void()> toWindowThread) {
        if (*cancel) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation, toWindowThread = std::move(toWindowThread)] {
                if (generation == generation_ && running_) toWindowThread();
            },
            Qt::QueuedConnection);
    };
    thread_ = std::thread([this, generation, cancel = cancel_, work = std::move(work), post] {
        work(*cancel, post);
        if (*cancel) return;
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                if (generation != generation_ || !running_) return;
                Joined();
                running_ = false;
                HideBusy();
                if (auto finished = std::exchange(finished_, nullptr)) finished(true);
            },
            Qt::QueuedConnection);
    });
    return true;
}

void SolverTask::Cancel() {
    if (!running_) return;
    *cancel_ = true;
    running_ = false;
    HideBusy();
    emit cancelled();
    if (auto finished = std::exchange(finished_, nullptr)) finished(false);
}

void SolverTask::ShowBusy(const QString& detail) {
    detail_ = detail;
    if (!box_->isHidden()) {
        box_->Show(detail);
        return;
    }
    if (busy_) return;
    busy_ = true;
    if (window_) window_->setCursor(Qt::BusyCursor);
    boxDelay_->start();
}

void SolverTask::HideBusy() {
    if (!busy_) return;
    busy_ = false;
    boxDelay_->stop();
    box_->hide();
    if (window_) window_->unsetCursor();
}

bool SolverTask::BusyShown() const { return busy_; }

}  // namespace tessary
