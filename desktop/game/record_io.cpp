// The record file: read without ever blocking, written through the whole-file writer.
#include "record_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>

#include "record_file.h"
#include "whole_file_writer.h"

namespace tessary {

std::optional<std::string> ReadRecordBytes(const QString& path) {
    return ReadSmallFileBytes(path, kRecordFileMaxBytes);
}

std::optional<std::string> ReadSmallFileBytes(const QString& path, std::size_t maxBytes) {
    // Opened without blocking and checked on the open file: a pipe put in the file's place
    // between a check by name and the open would make the start wait for a writer for ever.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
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
    // Writing in place would lose the old record if the write broke off half-way.
    return WriteWholeFile(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())),
                          InPlaceFallback::Never);
}

}  // namespace tessary
