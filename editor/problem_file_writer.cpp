// Problem files through QSaveFile, with the reason for each kind of failure.
#include "problem_file_writer.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QSaveFile>

namespace tessary {

namespace {

bool IsBareFileName(const QString& name) {
    if (name.isEmpty()) return false;
#ifdef Q_OS_WIN
    constexpr QLatin1String kRefused("/\\:*?\"<>|");
#else
    constexpr QLatin1String kRefused("/");
#endif
    for (const QChar c : name) {
        if (c.unicode() == 0 || kRefused.contains(c)) return false;
#ifdef Q_OS_WIN
        if (c.unicode() < 0x20) return false;
#endif
    }
    return true;
}

bool MarkedReadOnly(const QFileInfo& info) {
    // A file whose write bits are all clear is read-only on purpose, even for a user (root) whom
    // the permissions would not stop.
    // WriteUser is left out: it says what access() allows, which is everything for root.
    constexpr QFile::Permissions kAnyWrite =
        QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    return !info.isWritable() || !(info.permissions() & kAnyWrite);
}

}  // namespace

WriteFailure WriteProblemFile(const QString& fileName, const QByteArray& bytes) {
    if (!IsBareFileName(fileName)) return WriteFailure::NameRefused;
    const QFileInfo existing(fileName);
    if (existing.isDir()) return WriteFailure::IsDirectory;
    if (existing.exists()) {
        if (!existing.isFile()) return WriteFailure::CannotCreate;
        if (MarkedReadOnly(existing)) return WriteFailure::WriteProtected;
    }

    QSaveFile file(fileName);
    // Writing in place would empty the old file before the new bytes are safe.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a short write (a full disk) shows in write()'s count: with a buffer, Qt 6.4
    // loses the error of the final flush and commit() would put a cut-off file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return WriteFailure::CannotCreate;
    if (file.write(bytes) != bytes.size() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        file.commit();  // discards the new file; the old one stays
        return WriteFailure::WriteFailed;
    }
    if (!file.commit()) return WriteFailure::WriteFailed;
    return WriteFailure::None;
}

}  // namespace tessary
