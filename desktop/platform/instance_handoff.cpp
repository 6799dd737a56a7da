// The local socket beside the lock: what a second start sends, and how the running copy answers.
#include "instance_handoff.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>
#include <cerrno>
#include <cstring>
#include <string>

#include "single_instance.h"

namespace tessary {
namespace {

// Version 2 answers every request it takes, so a second start knows its file opens.
constexpr char kGreeting[] = "tessary-handoff 2";
constexpr char kTaken[] = "taken\n";
// A request is a few lines; anything longer is not one of ours.
constexpr qsizetype kLargestRequest = 64 * 1024;
// A caller that neither finishes nor hangs up is dropped after this long, so a stuck second start
// cannot hold the running copy's descriptors.
constexpr int kCallerPatienceMs = 5000;
// How often files waiting for a box to close look again.
constexpr int kBoxWatchMs = 100;
// Names tried for the socket when a file of the user's stands at the first ones.
constexpr int kSocketNames = 4;

bool FitsSocketAddress(const QByteArray& path) {
    return !path.isEmpty() &&
           static_cast<std::size_t>(path.size()) < sizeof(sockaddr_un{}.sun_path);
}

sockaddr_un SocketAddress(const QByteArray& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return address;
}

// The name as the system would find it from this start's directory, byte for byte.
QByteArray AbsoluteName(const QByteArray& file) {
    if (file.startsWith('/')) return file;
    std::string directory(4096, '\0');
    if (::getcwd(directory.data(), directory.size()) == nullptr)
        return QFile::encodeName(QDir::currentPath()) + '/' + file;
    directory.resize(std::strlen(directory.c_str()));
    return QByteArray::fromStdString(directory == "/" ? directory : directory + '/') + file;
}

bool IsSocket(const QByteArray& path) {
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Sends all of `bytes`; false when the peer is gone or the wait set on `fd` runs out.
bool SendAll(int fd, const QByteArray& bytes) {
    for (qsizetype done = 0; done < bytes.size();) {
        const ssize_t written = ::send(fd, bytes.constData() + done,
                                       static_cast<std::size_t>(bytes.size() - done), MSG_NOSIGNAL);
        if (written > 0) {
            done += written;
        } else if (written < 0 && errno == EINTR) {
            continue;
        } else {
            return false;
        }
    }
    return true;
}

// Whether the running copy on `fd` says it took the request before the wait on `fd` runs out.
bool HearsTaken(int fd) {
    QByteArray answer;
    char buffer[16];
    while (answer.size() < qsizetype(sizeof kTaken - 1)) {
        const ssize_t count = ::recv(fd, buffer, sizeof buffer, 0);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) break;
        answer.append(buffer, count);
    }
    return answer == kTaken;
}

bool HandOverAt(const QByteArray& path, const QByteArray& message, int patienceMs) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const timeval patience{patienceMs / 1000, (patienceMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
    const sockaddr_un address = SocketAddress(path);
    // The running copy reads up to the end of the request, then answers.
    const bool taken =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        SendAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0 && HearsTaken(fd);
    ::close(fd);
    return taken;
}

}  // namespace

QByteArray EncodeHandoffRequest(const HandoffRequest& request) {
    QByteArray bytes = QByteArray(kGreeting) + '\n';
    if (!request.startupToken.isEmpty())
        bytes += "token " + request.startupToken.toUtf8().toPercentEncoding() + '\n';
    // A file name may hold any byte but the null, a line break among them.
    for (const QByteArray& file : request.files) bytes += "open " + file.toPercentEncoding() + '\n';
    return bytes + "end\n";
}

std::optional<HandoffRequest> DecodeHandoffRequest(const QByteArray& bytes) {
    if (bytes.size() > kLargestRequest || !bytes.endsWith('\n')) return std::nullopt;
    QList<QByteArray> lines = bytes.chopped(1).split('\n');
    if (lines.size() < 2 || lines.front() != kGreeting || lines.back() != "end")
        return std::nullopt;
    HandoffRequest request;
    for (qsizetype i = 1; i + 1 < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        if (line.startsWith("token ") && request.startupToken.isEmpty()) {
            request.startupToken = QString::fromUtf8(QByteArray::fromPercentEncoding(line.mid(6)));
        } else if (line.startsWith("open ") && line.size() > 5) {
            const QByteArray name = QByteArray::fromPercentEncoding(line.mid(5));
            if (name.contains('\0')) return std::nullopt;
            request.files.push_back(name);
        } else {
            return std::nullopt;
        }
    }
    return request;
}

QList<QByteArray> HandoffSocketPaths(const QByteArray& lockFilePath) {
    if (!lockFilePath.endsWith(".lock")) return {};
    const QByteArray stem = lockFilePath.chopped(5) + ".handoff";
    QList<QByteArray> paths;
    for (int name = 1; name <= kSocketNames; ++name) {
        const QByteArray path = name == 1 ? stem : stem + '-' + QByteArray::number(name);
        if (FitsSocketAddress(path)) paths.push_back(path);
    }
    return paths;
}

bool HandOverToRunningCopy(const QByteArray& lockFilePath, const QString& startupToken,
                           const QList<QByteArray>& files, int patienceMs) {
    HandoffRequest request{startupToken, {}};
    // The running copy has a working directory of its own.
    for (const QByteArray& file : files) request.files.push_back(AbsoluteName(file));
    const QByteArray message = EncodeHandoffRequest(request);
    // The running copy listens at the first of the names that held no file of the user's.
    for (const QByteArray& path : HandoffSocketPaths(lockFilePath)) {
        if (IsSocket(path)) return HandOverAt(path, message, patienceMs);
    }
    return false;
}

Handover EndLaterStart(const QByteArray& lockFilePath, const LaterStart& start,
                       const QList<QByteArray>& files) {
    Handover handover = Handover::NotAsked;
    if (start.fromLauncher || !files.isEmpty()) {
        // On Wayland the running copy takes the focus with this start's token, which ends the
        // launch; X11 ends it by the message below.
        const QByteArray& token = start.token.activationToken.isEmpty()
                                      ? start.token.startupId
                                      : start.token.activationToken;
        handover = HandOverToRunningCopy(lockFilePath, QString::fromUtf8(token), files)
                       ? Handover::Taken
                       : Handover::NotTaken;
    }
    EndStartupNotification(start.token);
    return handover;
}

void BringForward(QWidget* window, const QString& startupToken) {
    if (!window) return;
    // Taken by the toolkit's next activation on Wayland; X11 ignores it.
    if (!startupToken.isEmpty() && !startupToken.contains(QLatin1String("_TIME")))
        qputenv("XDG_ACTIVATION_TOKEN", startupToken.toUtf8());
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
    // A box the window waits on stays above it and keeps the keyboard.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
        modal->raise();
        modal->activateWindow();
    }
}

struct InstanceHandoff::Caller {
    int fd = -1;
    QByteArray received;
    QSocketNotifier* readable = nullptr;
    QTimer* deadline = nullptr;
};

InstanceHandoff::InstanceHandoff(const QByteArray& lockFilePath, QWidget* window)
    : window_(window) {
    // Only the lock's holder comes here, so a socket already in the folder is a crashed copy's.
    // Anything else at a name (a file of the user's) is not ours to remove: the next name is
    // taken, and a second start looks past it the same way.
    for (const QByteArray& path : HandoffSocketPaths(lockFilePath)) {
        struct stat info {};
        if (::lstat(path.constData(), &info) == 0 &&
            (!S_ISSOCK(info.st_mode) || ::unlink(path.constData()) != 0))
            continue;
        path_ = path;
        break;
    }
    if (path_.isEmpty()) return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    const sockaddr_un address = SocketAddress(path_);
    // Every request waiting at once is taken in turn; the backlog only bounds how many wait.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, SOMAXCONN) != 0) {
        ::close(fd);
        return;
    }
    listener_ = fd;
    accepting_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(accepting_, &QSocketNotifier::activated, this, &InstanceHandoff::Accept);
}

InstanceHandoff::~InstanceHandoff() {
    for (const auto& caller : callers_) ::close(caller->fd);
    if (listener_ < 0) return;
    ::unlink(path_.constData());
    ::close(listener_);
}

void InstanceHandoff::Accept() {
    for (;;) {
        const int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        // The folder is the user's alone; the caller's own id is checked all the same.
        ucred peer{};
        socklen_t size = sizeof peer;
        if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 ||
            peer.uid != ::geteuid()) {
            ::close(fd);
            continue;
        }
        auto caller = std::make_unique<Caller>();
        Caller* raw = caller.get();
        raw->fd = fd;
        raw->readable = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(raw->readable, &QSocketNotifier::activated, this, [this, raw] { ReadFrom(raw); });
        raw->deadline = new QTimer(this);
        raw->deadline->setSingleShot(true);
        connect(raw->deadline, &QTimer::timeout, this, [this, raw] { Finish(raw); });
        raw->deadline->start(kCallerPatienceMs);
        callers_.push_back(std::move(caller));
    }
}

void InstanceHandoff::ReadFrom(Caller* caller) {
    char buffer[4096];
    for (;;) {
        const ssize_t count = ::read(caller->fd, buffer, sizeof buffer);
        if (count > 0) {
            caller->received.append(buffer, count);
            if (caller->received.size() > kLargestRequest) break;
            continue;
        }
        if (count < 0 && errno == EINTR) continue;
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break;  // the caller hung up (or failed): its request is complete
    }
    const std::optional<HandoffRequest> request = DecodeHandoffRequest(caller->received);
    // Taken: its files open here, now or once a box closes. The caller is waiting to hear so.
    if (request) {
        [[maybe_unused]] const ssize_t sent =
            ::send(caller->fd, kTaken, sizeof kTaken - 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    }
    Finish(caller);
    if (!request) return;
    BringForward(window_, request->startupToken);
    waitingFiles_ += request->files;
    PassOnFiles();
}

void InstanceHandoff::PassOnFiles() {
    if (waitingFiles_.isEmpty()) return;
    if (QApplication::activeModalWidget()) {
        if (!boxWatch_) {
            boxWatch_ = new QTimer(this);
            boxWatch_->setInterval(kBoxWatchMs);
            connect(boxWatch_, &QTimer::timeout, this, &InstanceHandoff::PassOnFiles);
        }
        boxWatch_->start();
        return;
    }
    if (boxWatch_) boxWatch_->stop();
    // Each file's own warning box may open in between; what is left waits for it to close.
    while (!waitingFiles_.isEmpty() && !QApplication::activeModalWidget())
        emit fileHandedOver(waitingFiles_.takeFirst());
    if (!waitingFiles_.isEmpty()) PassOnFiles();
}

void InstanceHandoff::Finish(Caller* caller) {
    for (auto it = callers_.begin(); it != callers_.end(); ++it) {
        if (it->get() != caller) continue;
        caller->readable->setEnabled(false);
        caller->readable->deleteLater();
        caller->deadline->stop();
        caller->deadline->deleteLater();
        ::close(caller->fd);
        callers_.erase(it);
        return;
    }
}

std::unique_ptr<InstanceHandoff> ListenForLaterStarts(const SingleInstance* lock, QWidget* window) {
    if (!lock || !lock->held()) return nullptr;
    return std::make_unique<InstanceHandoff>(lock->lockFilePath(), window);
}

}  // namespace tessary
