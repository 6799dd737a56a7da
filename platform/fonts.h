// The Japanese fonts the windows name, mapped onto the fonts this system has.
#pragma once

#include <QFont>
#include <QString>

namespace tessary {

// The face both windows were drawn for, "ＭＳ Ｐゴシック".
QString DesignedFontFamily();

// A font of the designed face; InstallFontSubstitutes maps it onto an installed one.
QFont DesignedFont();

// Maps the designed face onto the IPA proportional Gothic, or where that is missing onto Noto
// Sans CJK, so that every Japanese caption renders with real glyphs. Call once after the
// application object exists.
void InstallFontSubstitutes();

}  // namespace tessary
