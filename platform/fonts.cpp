// Font substitution for the Japanese face the windows are designed with.
#include "fonts.h"

#include <QFont>
#include <QStringList>

namespace tessary {

void InstallFontSubstitutes() {
    const QStringList substitutes = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                     QStringLiteral("IPAGothic"),
                                     QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"), substitutes);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), substitutes);
}

}  // namespace tessary
