// Replacing a file's whole content at once, and only ever a regular file of the user's.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "write_failure.h"

namespace tessary {

enum class InPlaceFallback : bool {
    // A write that cannot be made beside the file fails, and the file keeps its bytes.
    Never,
    // An existing, writable file in a folder that refuses new files is written in place: the
    // write is no longer all-or-nothing, so this is only for files that can be made again.
    WhenFolderRefusesNewFiles,
};

// Makes `bytes` the whole content of `path`: a temporary file is written and synced beside the
// file and renamed over it, so every failure leaves the earlier file whole. Only a regular file
// is ever replaced, or a missing one created. A symlink is followed only when it belongs to the
// user running the program and its final target is a regular file; a device, a pipe, a socket,
// a link of another user and a dangling link are refused and left exactly as they are.
//
// Temporary files are named "<name>.tessary-tmp.<pid>.<6 letters>". Those that a killed copy
// left (regular, the user's, older than this process, their process gone) are removed the next
// time the same file is written.
WriteResult WriteWholeFile(const QString& path, QByteArrayView bytes,
                           InPlaceFallback fallback = InPlaceFallback::Never);
// The same for a path given as the bytes the system names the file by, which need not be UTF-8.
WriteResult WriteWholeFile(const QByteArray& path, QByteArrayView bytes,
                           InPlaceFallback fallback = InPlaceFallback::Never);

// Makes `folder` and every missing folder above it, as `mkdir -p` does, by the bytes that name
// them; the new ones only the user may enter (0700). True when a folder stands there at the end.
bool MakeFolderPath(const QByteArray& folder);

// The part of a temporary file's name after the target's own name, up to the process id.
inline constexpr char kTemporaryFileTag[] = ".tessary-tmp.";

}  // namespace tessary
