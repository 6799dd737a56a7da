// Taking the per-program lock file, and taking over one left behind by a crashed copy.
#include "single_instance.h"

#include <QDir>
#include <QStandardPaths>

namespace tessary {

SingleInstance::SingleInstance(const QString& programName, const QString& directory) {
    QString folder = directory;
    if (folder.isEmpty())
        folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) folder = QDir::tempPath();
    path_ = QDir(folder).filePath(programName + QStringLiteral(".lock"));
    lock_ = std::make_unique<QLockFile>(path_);
    // Only a dead owner makes a lock stale: a game left open for hours still holds its lock.
    lock_->setStaleLockTime(0);
}

bool SingleInstance::acquire() {
    if (lock_->isLocked()) return true;
    if (lock_->tryLock(0)) return true;
    // Only a lock held by a live copy keeps this one out. A lock that cannot be made at all (a
    // runtime directory that is missing or not writable) says nothing about other copies, and
    // ending silently then would look to the player as if the program never started.
    return lock_->error() != QLockFile::LockFailedError;
}

}  // namespace tessary
