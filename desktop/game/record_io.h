// Reading and replacing the record file on disk, safely against odd files and failed writes.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "write_failure.h"

namespace tessary {

// The bytes of a regular file of at most kRecordFileMaxBytes; nothing for a missing file, a
// directory, a pipe or device (which could block the start), an unreadable or larger file.
std::optional<std::string> ReadRecordBytes(const QString& path);
// The same for any small file of at most `maxBytes`, named by the bytes the system names it by.
std::optional<std::string> ReadSmallFileBytes(const QByteArray& path, std::size_t maxBytes);

// Writes a new file beside the old one and renames it over it only when every byte is on disk,
// so a crash or a full disk leaves the previous record whole; never in place.
WriteResult WriteRecordBytes(const QString& path, std::string_view bytes);
WriteResult WriteRecordBytes(const QByteArray& path, std::string_view bytes);

// Adds the cleared stages `bytes` holds to those of the file at `path` and writes the whole set
// back (making its folder), under a lock of the file's own beside it: another game that cleared
// other stages meanwhile keeps its marks.
WriteResult MergeClearedStagesFile(const QByteArray& path, std::string_view bytes);

}  // namespace tessary
