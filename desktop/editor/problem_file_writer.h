// Writing a problem file so that a failed write never damages a file already on disk.
#pragma once

#include <QByteArray>
#include <QString>

#include "editor_view.h"

namespace tessary {

// Makes `bytes` the whole content of `fileName` in the current directory: a new file is written
// and then renamed over any old one, so the old file survives every failure. Only in a folder
// that refuses new files is an existing, writable file rewritten in place. A name that is not a
// bare file name (a separator, a control character, a lone surrogate) is refused, as are
// folders, read-only files, special files and links the writer does not follow.
WriteFailure WriteProblemFile(const QString& fileName, const QByteArray& bytes);

}  // namespace tessary
