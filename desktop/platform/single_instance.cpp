// Choosing the lock's folder, taking the lock, and taking over whatever a crashed copy left.
#include "single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QSysInfo>
#include <cerrno>

#include "base_directories.h"
#include "whole_file_writer.h"

namespace tessary {
namespace {

// A folder, not a link to one, of this user, that no one else may write or even list.
bool IsPrivateFolder(const QByteArray& folder) {
    struct stat info {};
    return !folder.isEmpty() && ::lstat(folder.constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

QByteArray Child(const QByteArray& folder, const QByteArray& name) {
    return folder.endsWith('/') ? folder + name : folder + '/' + name;
}

// A lock this many tries in a row finds replaced under it is contested by something odd; the
// program then runs without one rather than never starting.
constexpr int kTakeOverAttempts = 5;

}  // namespace

QByteArray PrivateLockDirectory(const QByteArray& runtimeDirectory,
                                const QByteArray& cacheDirectory) {
    if (IsPrivateFolder(runtimeDirectory)) return runtimeDirectory;
    if (cacheDirectory.isEmpty() || !MakeFolderPath(cacheDirectory)) return {};
    const QByteArray folder = Child(cacheDirectory, "tessary");
    ::mkdir(folder.constData(), 0700);
    struct stat info {};
    if (::lstat(folder.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::geteuid())
        return {};
    // Our own folder with looser bits (made by hand, or by an older copy) is tightened.
    if ((info.st_mode & 077) != 0 && ::chmod(folder.constData(), 0700) != 0) return {};
    return folder;
}

SingleInstance::SingleInstance(const QString& programName, const QString& directory,
                               const QString& fallbackDirectory)
    : lockName_(QFile::encodeName(programName) + ".lock") {
    QByteArray folder = QFile::encodeName(directory);
    if (folder.isEmpty()) {
        const QByteArray cache = CacheHome();
        folder = PrivateLockDirectory(RuntimeDirectory(), cache);
        // Made only when needed: most starts never look there.
        fallbackFolder_ = [cache] { return PrivateLockDirectory({}, cache); };
    }
    if (!fallbackDirectory.isEmpty()) {
        fallbackFolder_ = [fallback = QFile::encodeName(fallbackDirectory)] { return fallback; };
    }
    if (!folder.isEmpty()) path_ = Child(folder, lockName_);
}

SingleInstance::~SingleInstance() {
    if (fd_ < 0) return;
    // Removed while still held, so a copy that opened it meanwhile sees it gone and starts over.
    ::unlink(path_.constData());
    ::close(fd_);
}

bool SingleInstance::acquire() {
    if (fd_ >= 0) return true;
    // Without a private folder there is nowhere safe to look for another copy; not starting at
    // all would look to the player as if the program were broken.
    if (path_.isEmpty()) return true;
    Attempt attempt = TryLock();
    // Whatever keeps the lock from being had here (a file that cannot be removed, a folder in
    // its place, a file system without locks) keeps every copy from it alike, so every copy
    // meets in the fallback folder instead. Running without a lock here would let two copies
    // play at once.
    if (attempt == Attempt::Unavailable && fallbackFolder_) {
        const QByteArray fallback = fallbackFolder_();
        const QByteArray fallbackPath =
            fallback.isEmpty() ? QByteArray() : Child(fallback, lockName_);
        if (!fallbackPath.isEmpty() && fallbackPath != path_) {
            path_ = fallbackPath;
            attempt = TryLock();
        }
    }
    return attempt != Attempt::HeldByAnother;
}

SingleInstance::Attempt SingleInstance::TryLock() {
    const QByteArray path = path_;
    for (int attempt = 0; attempt < kTakeOverAttempts; ++attempt) {
        const int fd =
            ::open(path.constData(),
                   O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) {
            const int error = errno;
            // A link in the lock's place (ELOOP) is removed, never followed; so is a file we may
            // not open, another user's: in our own folder we may remove what we cannot read.
            if ((error == ELOOP || error == EACCES || error == EPERM) &&
                ::unlink(path.constData()) == 0)
                continue;
            // A lock that cannot be made (a folder in its place among the reasons) says nothing
            // about other copies.
            return Attempt::Unavailable;
        }
        struct stat opened {};
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_uid != ::geteuid()) {
            // Not a lock of ours: something put in its place. Removed and made anew.
            ::close(fd);
            if (::unlink(path.constData()) == 0) continue;
            return Attempt::Unavailable;
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            ::close(fd);
            // Held by a running copy. A file system without locks cannot say.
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
        const QByteArray holder = QByteArray::number(::getpid()) + '\n' + lockName_.chopped(5) +
                                  '\n' + QSysInfo::machineHostName().toUtf8() + '\n';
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
