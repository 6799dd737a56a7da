// Carrying the programs' UTF-8 texts into Qt's strings and text controls.
#pragma once

#include <QString>
#include <string_view>

namespace tessary {

QString FromUtf8(std::string_view text);

// The texts join their lines with CR LF, as the record and the boxes were written for; Qt's
// controls break lines at LF, and a CR left in would show as a stray glyph or take up room.
QString DisplayLines(std::string_view text);

}  // namespace tessary
