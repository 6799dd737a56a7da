// The Japanese fonts the windows name, mapped onto the fonts this system has.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace tessary {

// The face both windows were drawn for, "ＭＳ Ｐゴシック".
QString DesignedFontFamily();

// A font of the designed face: after InstallFontSubstitutes, of the installed face standing in
// for it.
QFont DesignedFont();

// The installed faces that may stand in for the designed one, the preferred first: the IPA
// proportional Gothic (fonts-ipafont-gothic), then Noto Sans CJK (fonts-noto-cjk).
QStringList JapaneseStandIns();

// The first of JapaneseStandIns() among `installed` families; empty when none is.
QString ChooseStandIn(const QStringList& installed);

// Maps the designed face onto the IPA proportional Gothic, or where that is missing onto Noto
// Sans CJK, so that every Japanese caption renders with real glyphs. Call once after the
// application object exists.
void InstallFontSubstitutes();

}  // namespace tessary
