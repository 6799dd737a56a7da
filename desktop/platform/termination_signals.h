// Ending through the event loop when the session ends the program: SIGTERM at log-out and
// shutdown, SIGHUP when the terminal goes, SIGINT for Ctrl+C.
#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace tessary {

// While one exists, those signals no longer end the process at once: each becomes `received`
// in the event loop, where the program can close as it does when the user closes it. The
// handler only writes a byte into a socket pair, the one thing a signal handler may safely do.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signalNumber);

private:
    QSocketNotifier* notifier_ = nullptr;
};

// What to do when the process ends by exit() without its window closing (the toolkit does that
// when the connection to the display breaks); nothing runs once it is cleared again. Runs on the
// thread that called exit().
void SetLastWords(std::function<void()> lastWords);

}  // namespace tessary
