// The base folders of the XDG rules: a relative path in a variable is ignored, as they say.
#include "base_directories.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>

namespace tessary {
namespace {

QByteArray AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? QByteArray(value) : QByteArray();
}

QByteArray Home() {
    if (const QByteArray home = AbsoluteVariable("HOME"); !home.isEmpty()) return home;
    // Started without HOME (by a service, say): the account's own folder.
    const passwd* account = ::getpwuid(::geteuid());
    return account && account->pw_dir && account->pw_dir[0] == '/' ? QByteArray(account->pw_dir)
                                                                   : QByteArray();
}

QByteArray BaseDirectory(const char* variable, const char* underHome) {
    if (QByteArray named = AbsoluteVariable(variable); !named.isEmpty()) return named;
    const QByteArray home = Home();
    if (home.isEmpty()) return {};
    return (home.endsWith('/') ? home.chopped(1) : home) + underHome;
}

}  // namespace

QByteArray DataHome() { return BaseDirectory("XDG_DATA_HOME", "/.local/share"); }
QByteArray StateHome() { return BaseDirectory("XDG_STATE_HOME", "/.local/state"); }
QByteArray CacheHome() { return BaseDirectory("XDG_CACHE_HOME", "/.cache"); }
QByteArray RuntimeDirectory() { return AbsoluteVariable("XDG_RUNTIME_DIR"); }

}  // namespace tessary
