// Whole-file writes and reads for tests that lay out a folder and look at what is left in it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace tessary::testing {

inline bool Put(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The bytes of a file, or a marker no test writes when it cannot be read.
inline QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

}  // namespace tessary::testing
