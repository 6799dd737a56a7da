// The record file: read without ever blocking, written through the whole-file writer.
#include "record_io.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <chrono>
#include <thread>

#include "cleared_stages.h"
#include "record_file.h"
#include "whole_file_writer.h"

namespace tessary {
namespace {

// Another game holds the marks' lock only for one read and one write; one that holds it far
// longer is stuck, and the marks are merged without it rather than the window waiting.
constexpr int kLockTries = 50;
constexpr std::chrono::milliseconds kLockRetry{20};

// The lock of the file at `path`: a file of its own beside it, locked; -1 when none can be had.
int LockBeside(const QByteArray& path) {
    const int fd = ::open((path + ".lock").constData(),
                          O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) return -1;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return fd;
        std::this_thread::sleep_for(kLockRetry);
    }
    ::close(fd);
    return -1;
}

}  // namespace

std::optional<std::string> ReadRecordBytes(const QString& path) {
    return ReadSmallFileBytes(QFile::encodeName(path), kRecordFileMaxBytes);
}

std::optional<std::string> ReadSmallFileBytes(const QByteArray& path, std::size_t maxBytes) {
    // Opened without blocking and checked on the open file: a pipe put in the file's place
    // between a check by name and the open would make the start wait for a writer for ever.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    const auto cap = static_cast<qint64>(maxBytes);
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size <= cap) {
        QFile file;
        // One byte past the cap tells a file that grew since it was measured.
        if (file.open(fd, QIODevice::ReadOnly)) {
            const QByteArray read = file.read(cap + 1);
            if (file.error() == QFileDevice::NoError && read.size() <= cap)
                bytes = read.toStdString();
        }
    }
    ::close(fd);
    return bytes;
}

WriteResult WriteRecordBytes(const QString& path, std::string_view bytes) {
    return WriteRecordBytes(QFile::encodeName(path), bytes);
}

WriteResult WriteRecordBytes(const QByteArray& path, std::string_view bytes) {
    // Writing in place would lose the old record if the write broke off half-way.
    return WriteWholeFile(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                          InPlaceFallback::Never);
}

WriteResult MergeClearedStagesFile(const QByteArray& path, std::string_view bytes) {
    const qsizetype slash = path.lastIndexOf('/');
    if (slash > 0 && !MakeFolderPath(path.left(slash))) return {WriteFailure::CannotCreate, false};
    const int lock = LockBeside(path);
    std::set<std::string> keys = ParseClearedStages(bytes);
    // A damaged file on disk adds nothing, and is written anew.
    if (const std::optional<std::string> onDisk = ReadSmallFileBytes(path, kClearedStagesMaxBytes))
        keys.merge(ParseClearedStages(*onDisk));
    const WriteResult written = WriteRecordBytes(path, FormatClearedStages(keys));
    if (lock >= 0) ::close(lock);
    return written;
}

}  // namespace tessary
