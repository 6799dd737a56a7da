// The record file through QFile and QSaveFile.
#include "record_io.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "record_file.h"

namespace tessary {

std::optional<std::string> ReadRecordBytes(const QString& path) {
    const QFileInfo info(path);
    // Opening a pipe for reading waits for a writer; only a regular file is opened at all.
    if (!info.isFile()) return std::nullopt;
    const auto cap = static_cast<qint64>(kRecordFileMaxBytes);
    if (info.size() > cap) return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    // One byte past the cap tells a file that grew since it was measured.
    const QByteArray bytes = file.read(cap + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > cap) return std::nullopt;
    return bytes.toStdString();
}

bool WriteRecordBytes(const QString& path, std::string_view bytes) {
    QSaveFile file(path);
    // Writing in place would lose the old record if the write broke off half-way.
    file.setDirectWriteFallback(false);
    // Unbuffered, so that a short write (a full disk) shows in the count below; through the
    // buffer it would surface only at commit, which renames the truncated file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return false;
    const auto size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        file.cancelWriting();
        file.commit();
        return false;
    }
    return file.commit();
}

}  // namespace tessary
