// One running copy per program: a lock held by the running copy, in a folder only the user can
// write.
#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

namespace tessary {

// Where the locks live: `runtimeDirectory` when it is the user's own folder of mode 0700, else
// "<cacheDirectory>/tessary", made with mode 0700 when missing and used only while it is the
// user's own and nobody else's to write. Never a shared folder such as the temporary one, where
// another user could plant a lock. Empty when neither can be had. Paths are the bytes the system
// names the folders by.
QByteArray PrivateLockDirectory(const QByteArray& runtimeDirectory,
                                const QByteArray& cacheDirectory);

class SingleInstance {
public:
    // `programName` names the lock file; `directory` defaults to PrivateLockDirectory() of the
    // user's runtime and cache folders ($XDG_RUNTIME_DIR, $XDG_CACHE_HOME or ~/.cache).
    // `fallbackDirectory` is where the lock goes when it cannot be had in `directory` for any
    // reason but another copy holding it; it defaults to the private folder in the cache.
    explicit SingleInstance(const QString& programName, const QString& directory = {},
                            const QString& fallbackDirectory = {});
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False only when a live process holds the lock: the kernel lets go of it when its holder
    // ends, however it ends. Whatever a lock file holds (nothing, garbage, another machine's
    // name) and whatever stands in its place (a link, another user's file, one we may not even
    // open) is taken over; what cannot be removed or locked (a folder in the lock's place, a
    // file system without locks) sends the lock to the fallback folder. A lock that cannot be
    // made at all, there either, lets the program run without one.
    bool acquire();

    // The lock the program holds, or tries first until it holds one.
    QByteArray lockFilePath() const { return path_; }
    // Whether this copy holds the lock; acquire() also lets a copy run that could make none.
    bool held() const { return fd_ >= 0; }

private:
    enum class Attempt { Held, HeldByAnother, Unavailable };
    Attempt TryLock();

    QByteArray lockName_;
    QByteArray path_;
    std::function<QByteArray()> fallbackFolder_;
    int fd_ = -1;
};

}  // namespace tessary
