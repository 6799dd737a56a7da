// Writing a problem file so that a failed write never damages a file already on disk.
#pragma once

#include <QByteArray>
#include <QString>

#include "editor_view.h"

namespace tessary {

// Makes `bytes` the whole content of `fileName` in the current directory: a new file is written
// and then renamed over any old one, so the old file survives every failure. A name that is not
// a bare file name (a separator, a NUL) is refused, as are folders and read-only files.
WriteFailure WriteProblemFile(const QString& fileName, const QByteArray& bytes);

}  // namespace tessary
