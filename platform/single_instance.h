// One running copy per program: a lock file in the user's runtime directory.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>

namespace tessary {

class SingleInstance {
public:
    // `programName` names the lock file; `directory` defaults to the user's runtime directory.
    explicit SingleInstance(const QString& programName, const QString& directory = {});

    // False only when another running copy holds the lock. A lock left behind by a copy that
    // crashed is taken over, because its owner is no longer running; a lock file that cannot
    // be made at all lets the program run without one.
    bool acquire();

    QString lockFilePath() const { return path_; }

private:
    QString path_;
    std::unique_ptr<QLockFile> lock_;
};

}  // namespace tessary
