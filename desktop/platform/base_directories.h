// The user's base folders as the environment names them, as bytes: a folder whose name is no
// UTF-8 is still the folder it names, where text would turn it into another one.
#pragma once

#include <QByteArray>

namespace tessary {

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share.
QByteArray DataHome();
// $XDG_STATE_HOME when it is an absolute path, else $HOME/.local/state.
QByteArray StateHome();
// $XDG_CACHE_HOME when it is an absolute path, else $HOME/.cache.
QByteArray CacheHome();
// $XDG_RUNTIME_DIR when it is an absolute path, else empty: there is no stand-in for it.
QByteArray RuntimeDirectory();

}  // namespace tessary
