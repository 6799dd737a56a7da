// A second start that asks for it (from the desktop's launcher, or with a file) hands over to
// the running copy: its window comes forward, a file it was given opens there. A plain second
// start asks nothing and ends silently.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "startup_notification.h"

class QSocketNotifier;
class QTimer;
class QWidget;

namespace tessary {

class SingleInstance;

// What a second start asks of the running copy.
struct HandoffRequest {
    // The desktop's token of the start (a startup-notification id or an activation token), which
    // lets the running copy take the focus that the new start was granted.
    QString startupToken;
    // Absolute paths of the files to open, in order, as the bytes the system names them by: a
    // name need not be UTF-8, and text would lose what is not.
    QList<QByteArray> files;
};

// The bytes of a request on the socket, and back. A message that is damaged, cut short or from
// another program reads as nothing.
QByteArray EncodeHandoffRequest(const HandoffRequest& request);
std::optional<HandoffRequest> DecodeHandoffRequest(const QByteArray& bytes);

// Where the running copy may listen: beside its lock, under the lock's name, and under other
// names after it, for a file of the user's that stands in the first one's place (only a socket
// is ever removed there). Empty when the lock has no file, or when the path is too long for a
// local socket.
QList<QByteArray> HandoffSocketPaths(const QByteArray& lockFilePath);

// How long a second start waits for the running copy to take its request: a copy that answers
// its window answers within a moment.
inline constexpr int kHandoffPatienceMs = 5000;

// The second copy's side: the request with `startupToken` and `files` made absolute. True when
// a running copy has taken it; false when none listens (an older copy, or one that could not
// make its socket) or none took it within `patienceMs`, so the caller can say that its file
// did not open.
bool HandOverToRunningCopy(const QByteArray& lockFilePath, const QString& startupToken = {},
                           const QList<QByteArray>& files = {},
                           int patienceMs = kHandoffPatienceMs);

// How a start that found a running copy goes on.
struct LaterStart {
    StartupToken token;
    // Started by the desktop's menu entry (its Exec line names --from-launcher): the user asked
    // for the window, so the running one comes forward.
    bool fromLauncher = false;
};
enum class Handover { NotAsked, Taken, NotTaken };

// Ends a second start: a start from the launcher or with `files` hands them to the running copy,
// which comes forward; a plain one asks nothing of it, and nothing is raised. Every one ends the
// launcher's startup notification.
Handover EndLaterStart(const QByteArray& lockFilePath, const LaterStart& start,
                       const QList<QByteArray>& files = {});

// Brings a top-level window forward and gives it the keyboard: out of the task bar when it was
// minimised, and with a box it has open on top.
void BringForward(QWidget* window, const QString& startupToken = {});

// The running copy's side. Listens only for the copy that holds the lock (the caller says so):
// a copy that runs without it, such as a custom run of the game, is nobody's first copy.
class InstanceHandoff : public QObject {
    Q_OBJECT
public:
    // Brings `window` forward on every request, and passes on any files it names.
    InstanceHandoff(const QByteArray& lockFilePath, QWidget* window);
    ~InstanceHandoff() override;
    InstanceHandoff(const InstanceHandoff&) = delete;
    InstanceHandoff& operator=(const InstanceHandoff&) = delete;

    bool listening() const { return listener_ >= 0; }

signals:
    // Held back while the window waits on a box, as a key press would be, and sent when it
    // closes: a file never opens under a box that asks about the board.
    void fileHandedOver(const QByteArray& path);

private:
    struct Caller;
    void Accept();
    void ReadFrom(Caller* caller);
    void Finish(Caller* caller);
    void PassOnFiles();

    QWidget* window_;
    QByteArray path_;
    int listener_ = -1;
    QSocketNotifier* accepting_ = nullptr;
    std::vector<std::unique_ptr<Caller>> callers_;
    QList<QByteArray> waitingFiles_;
    QTimer* boxWatch_ = nullptr;
};

// The running copy's side for a program's lock: nothing (null) unless `lock` is held, so that
// only the first copy answers. Make it once the window is shown; a request brings it forward.
std::unique_ptr<InstanceHandoff> ListenForLaterStarts(const SingleInstance* lock, QWidget* window);

}  // namespace tessary
