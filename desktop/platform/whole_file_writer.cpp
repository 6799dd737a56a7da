// The all-or-nothing file replace: where the bytes go, what is refused, and what is tidied up.
#include "whole_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <QFile>
#include <QRandomGenerator>
#include <cerrno>
#include <charconv>
#include <string>
#include <string_view>

namespace tessary {
namespace {

// Taken when the program loads: a leftover temporary file older than this cannot be one that
// this process is still writing.
const timespec kProcessStart = [] {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return now;
}();

// The kernel's own limit on links followed in one lookup.
constexpr int kMaxLinkHops = 40;

std::string DirectoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

WriteFailure FailureOfErrno(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return WriteFailure::DiskFull;
        case EACCES:
        case EPERM:
        case EROFS:
        case ENOENT:
        case ENOTDIR:
            return WriteFailure::CannotCreate;
        case EISDIR:
            return WriteFailure::IsDirectory;
        case ENAMETOOLONG:
            return WriteFailure::NameTooLong;
        default:
            return WriteFailure::WriteFailed;
    }
}

struct Target {
    WriteFailure refused = WriteFailure::None;
    std::string path;     // the regular file to replace, or the missing name to create
    bool exists = false;  // a file is there; `info` describes it unless the name is refused
    struct stat info {};
};

// Follows the name through the links the user may follow, to the file that is to be replaced.
Target ResolveTarget(std::string path) {
    Target target;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0) {
            const int error = errno;
            if (error == ENOENT && hop > 0) {
                // A dangling link: creating its target would write outside the folder.
                target.refused = WriteFailure::UnsafeLink;
            } else if (error != ENOENT) {
                target.refused = FailureOfErrno(error);
            }
            target.path = path;
            return target;
        }
        if (S_ISLNK(info.st_mode)) {
            // In a shared folder a link planted by someone else would aim our write anywhere.
            if (info.st_uid != ::geteuid()) {
                target.refused = WriteFailure::UnsafeLink;
                // Looked at, never written: what the link leads to still holds what it held,
                // and the user is told so.
                struct stat reached {};
                target.exists = ::stat(path.c_str(), &reached) == 0 && S_ISREG(reached.st_mode);
                return target;
            }
            std::string destination(static_cast<std::size_t>(info.st_size) + 256, '\0');
            const ssize_t length = ::readlink(path.c_str(), destination.data(), destination.size());
            if (length <= 0 || static_cast<std::size_t>(length) >= destination.size()) {
                target.refused = WriteFailure::UnsafeLink;
                return target;
            }
            destination.resize(static_cast<std::size_t>(length));
            path = destination.front() == '/' ? destination : DirectoryOf(path) + "/" + destination;
            continue;
        }
        if (S_ISDIR(info.st_mode)) {
            // Through a link or not, to the user the name stands for a folder.
            target.refused = WriteFailure::IsDirectory;
            return target;
        }
        if (!S_ISREG(info.st_mode)) {
            target.refused = WriteFailure::SpecialFile;
            return target;
        }
        target.path = path;
        target.exists = true;
        target.info = info;
        return target;
    }
    target.refused = WriteFailure::UnsafeLink;  // a loop of links
    return target;
}

bool MarkedReadOnly(const Target& target) {
    // A file whose write bits are all clear is read-only on purpose, even for the superuser,
    // whom access() would let write anything.
    constexpr mode_t kAnyWrite = S_IWUSR | S_IWGRP | S_IWOTH;
    return (target.info.st_mode & kAnyWrite) == 0 || ::access(target.path.c_str(), W_OK) != 0;
}

bool Older(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

// Removes what a copy killed between creating and renaming its temporary file left behind.
void RemoveLeftovers(const std::string& directory, const std::string& name) {
    DIR* folder = ::opendir(directory.c_str());
    if (!folder) return;
    const std::string prefix = name + kTemporaryFileTag;
    while (const dirent* entry = ::readdir(folder)) {
        const std::string_view entryName(entry->d_name);
        if (entryName.substr(0, prefix.size()) != prefix) continue;
        // What follows is "<pid>.<6 letters>" and nothing else.
        const std::string_view rest = entryName.substr(prefix.size());
        long pid = 0;
        const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
        if (error != std::errc{} || pid <= 0 || stop == rest.data()) continue;
        const std::string_view suffix(stop,
                                      static_cast<std::size_t>(rest.data() + rest.size() - stop));
        if (suffix.size() != 7 || suffix.front() != '.') continue;
        const std::string leftover = directory + "/" + std::string(entryName);
        struct stat info {};
        if (::lstat(leftover.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            info.st_uid != ::geteuid() || !Older(info.st_mtim, kProcessStart))
            continue;
        // A live process of that number may be another copy in the middle of its own write.
        const bool ownerGone =
            pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH);
        if (ownerGone) ::unlink(leftover.c_str());
    }
    ::closedir(folder);
}

// Writes every byte or says why not; a short write is retried, so a full disk shows as ENOSPC.
int WriteAll(int fd, QByteArrayView bytes) {
    const char* data = bytes.data();
    std::size_t left = static_cast<std::size_t>(bytes.size());
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

std::string RandomLetters() {
    static constexpr char kLetters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string letters(6, 'a');
    for (char& letter : letters)
        letter = kLetters[QRandomGenerator::global()->bounded(int(sizeof kLetters - 1))];
    return letters;
}

// Used only where the folder refuses the temporary file: the old bytes are overwritten, and a
// failure half-way leaves a damaged file, which the caller can make again.
WriteResult WriteInPlace(const Target& target, QByteArrayView bytes) {
    const int fd =
        ::open(target.path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return {FailureOfErrno(errno), true};
    struct stat info {};
    // The name must still be the very file that was checked, not something put there since.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != target.info.st_dev ||
        info.st_ino != target.info.st_ino) {
        ::close(fd);
        return {WriteFailure::SpecialFile, true};
    }
    int error = WriteAll(fd, bytes);
    if (error == 0 && ::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) return {FailureOfErrno(error), false};
    return {};
}

}  // namespace

bool MakeFolderPath(const QByteArray& folder) {
    if (folder.isEmpty()) return false;
    struct stat info {};
    if (::stat(folder.constData(), &info) == 0) return S_ISDIR(info.st_mode);
    const qsizetype slash = folder.lastIndexOf('/');
    if (slash > 0 && !MakeFolderPath(folder.left(slash))) return false;
    return ::mkdir(folder.constData(), 0700) == 0 || errno == EEXIST;
}

WriteResult WriteWholeFile(const QString& path, QByteArrayView bytes, InPlaceFallback fallback) {
    return WriteWholeFile(QFile::encodeName(path), bytes, fallback);
}

WriteResult WriteWholeFile(const QByteArray& encoded, QByteArrayView bytes,
                           InPlaceFallback fallback) {
    if (encoded.isEmpty() || encoded.contains('\0')) return {WriteFailure::NameRefused, false};
    Target target = ResolveTarget(encoded.toStdString());
    if (target.refused != WriteFailure::None) return {target.refused, target.exists};
    if (target.exists && MarkedReadOnly(target)) return {WriteFailure::WriteProtected, true};

    const std::string directory = DirectoryOf(target.path);
    const std::string name = NameOf(target.path);
    RemoveLeftovers(directory, name);

    // A replaced file keeps its permissions; a new one gets the usual ones under the umask.
    const mode_t mode = target.exists ? (target.info.st_mode & 07777) : 0666;
    const std::string stem =
        directory + "/" + name + kTemporaryFileTag + std::to_string(::getpid()) + ".";
    std::string temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temporary = stem + RandomLetters();
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno != EEXIST) break;
    }
    if (fd < 0) {
        const int error = errno;
        if (fallback == InPlaceFallback::WhenFolderRefusesNewFiles && target.exists &&
            (error == EACCES || error == EPERM))
            return WriteInPlace(target, bytes);
        return {FailureOfErrno(error), target.exists};
    }
    if (target.exists) ::fchmod(fd, mode);

    int error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temporary.c_str(), target.path.c_str()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        return {FailureOfErrno(error), target.exists};
    }
    // The rename itself reaches the disk only with the folder.
    const int folder = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

}  // namespace tessary
