// Choosing the lock's folder, taking the lock, and taking over whatever a crashed copy left.
#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QSysInfo>
#include <cerrno>

namespace tessary {
namespace {

QByteArray Encoded(const QString& path) { return QFile::encodeName(path); }

// A folder, not a link to one, of this user, that no one else may write or even list.
bool IsPrivateFolder(const QString& folder) {
    struct stat info {};
    return !folder.isEmpty() && ::lstat(Encoded(folder).constData(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

// A lock this many tries in a row finds replaced under it is contested by something odd; the
// program then runs without one rather than never starting.
constexpr int kTakeOverAttempts = 5;

}  // namespace

QString PrivateLockDirectory(const QString& runtimeDirectory, const QString& cacheDirectory) {
    if (IsPrivateFolder(runtimeDirectory)) return runtimeDirectory;
    if (cacheDirectory.isEmpty() || !QDir().mkpath(cacheDirectory)) return {};
    const QString folder = QDir(cacheDirectory).filePath(QStringLiteral("tessary"));
    const QByteArray encoded = Encoded(folder);
    ::mkdir(encoded.constData(), 0700);
    struct stat info {};
    if (::lstat(encoded.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return {};
    // Our own folder with looser bits (made by hand, or by an older copy) is tightened.
    if ((info.st_mode & 077) != 0 && ::chmod(encoded.constData(), 0700) != 0) return {};
    return folder;
}

SingleInstance::SingleInstance(const QString& programName, const QString& directory,
                               const QString& fallbackDirectory)
    : lockName_(programName + QStringLiteral(".lock")) {
    QString folder = directory;
    if (folder.isEmpty()) {
        const QString cache =
            QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        folder = PrivateLockDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), cache);
        // Made only when needed: most starts never look there.
        fallbackFolder_ = [cache] { return PrivateLockDirectory({}, cache); };
    }
    if (!fallbackDirectory.isEmpty())
        fallbackFolder_ = [fallbackDirectory] { return fallbackDirectory; };
    if (!folder.isEmpty()) path_ = QDir(folder).filePath(lockName_);
}

SingleInstance::~SingleInstance() {
    if (fd_ < 0) return;
    // Removed while still held, so a copy that opened it meanwhile sees it gone and starts over.
    ::unlink(Encoded(path_).constData());
    ::close(fd_);
}

bool SingleInstance::acquire() {
    if (fd_ >= 0) return true;
    // Without a private folder there is nowhere safe to look for another copy; not starting at
    // all would look to the player as if the program were broken.
    if (path_.isEmpty()) return true;
    Attempt attempt = TryLock();
    if (attempt == Attempt::Blocked && fallbackFolder_) {
        // Every copy meets the same file it cannot remove, so every copy meets here instead.
        const QString fallback = fallbackFolder_();
        const QString fallbackPath =
            fallback.isEmpty() ? QString() : QDir(fallback).filePath(lockName_);
        if (!fallbackPath.isEmpty() && fallbackPath != path_) {
            path_ = fallbackPath;
            attempt = TryLock();
        }
    }
    return attempt != Attempt::HeldByAnother;
}

SingleInstance::Attempt SingleInstance::TryLock() {
    const QByteArray path = Encoded(path_);
    for (int attempt = 0; attempt < kTakeOverAttempts; ++attempt) {
        const int fd =
            ::open(path.constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            const int error = errno;
            // A link in the lock's place (ELOOP) is removed, never followed; so is a file we may
            // not open, another user's: in our own folder we may remove what we cannot read.
            if (error == ELOOP || error == EACCES || error == EPERM) {
                if (::unlink(path.constData()) == 0) continue;
                return Attempt::Blocked;
            }
            // A lock that cannot be made for any other reason says nothing about other copies.
            return Attempt::Unavailable;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            // Not a lock of ours: something put in its place. Removed and made anew.
            ::close(fd);
            if (::unlink(path.constData()) == 0) continue;
            return Attempt::Blocked;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            // Held by a running copy. A file system without locks cannot say; run without one.
            return error == EWOULDBLOCK ? Attempt::HeldByAnother : Attempt::Unavailable;
        }
        // The holder before us may have removed the file between our open and our lock.
        struct stat named {};
        if (::stat(path.constData(), &named) != 0 || named.st_dev != opened.st_dev ||
            named.st_ino != opened.st_ino) {
            ::close(fd);
            continue;
        }
        // Who holds it, for a person who looks; the lock itself is the kernel's.
        const QByteArray holder = QByteArray::number(::getpid()) + '\n' +
                                  Encoded(QFileInfo(path_).completeBaseName()) + '\n' +
                                  QSysInfo::machineHostName().toUtf8() + '\n';
        if (::ftruncate(fd, 0) == 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, holder.constData(), holder.size());
        }
        fd_ = fd;
        return Attempt::Held;
    }
    // Contested by something odd that keeps coming back.
    return Attempt::Unavailable;
}

}  // namespace tessary
