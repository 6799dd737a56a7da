// Problem files through the whole-file writer, after the checks on the typed name.
#include "problem_file_writer.h"

#include <QList>
#include <QString>

#include "editor_controller.h"
#include "whole_file_writer.h"

namespace tessary {

namespace {

bool IsBareFileName(const QString& name) {
    if (name.isEmpty()) return false;
#ifdef Q_OS_WIN
    constexpr QLatin1String kRefused("/\\:*?\"<>|");
#else
    constexpr QLatin1String kRefused("/");
#endif
    for (const char32_t c : name.toUcs4()) {
        if (IsInvisibleControl(c)) return false;
        if (c < 0x80 && kRefused.contains(QLatin1Char(static_cast<char>(c)))) return false;
    }
    // A lone surrogate has no character to show and no file name to become.
    return name.isValidUtf16();
}

}  // namespace

WriteFailure WriteProblemFile(const QString& fileName, const QByteArray& bytes) {
    if (!IsBareFileName(fileName)) return WriteFailure::NameRefused;
    // A problem file is made again from the board with one more press, so where the folder
    // refuses the temporary file, rewriting the existing file in place is worth its risk.
    return WriteWholeFile(fileName, bytes, InPlaceFallback::WhenFolderRefusesNewFiles).failure;
}

}  // namespace tessary
