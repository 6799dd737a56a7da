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
    // A lock whose owner is gone is removed by tryLock itself; anything else that keeps us from
    // taking it (another live copy, or an unreadable lock) counts as a running copy.
    return false;
}

}  // namespace tessary
