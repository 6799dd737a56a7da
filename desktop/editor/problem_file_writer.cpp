// Problem files through the whole-file writer, after the checks on the typed name.
#include "problem_file_writer.h"

#include <QList>
#include <QString>

#include "whole_file_writer.h"

namespace tessary {

namespace {

// Characters that would make the file's name differ from what the name box shows: line
// breaks, escapes and the other C0 and C1 controls, DEL, and the bidirectional controls that
// reorder what is drawn ("abc" + U+202E + "txt.exe"); the separators that break lines in a box
// (U+2028, U+2029), and the characters nobody sees: the zero-width space and the soft hyphen.
bool IsInvisibleControl(char32_t c) {
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
    return c == 0x00AD || c == 0x061C || c == 0x200B || c == 0x200E || c == 0x200F || c == 0x2028 ||
           c == 0x2029 || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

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
