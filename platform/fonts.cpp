// Font substitution for the Japanese face the windows are designed with.
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace tessary {

QString DesignedFontFamily() { return QStringLiteral("ＭＳ Ｐゴシック"); }

QFont DesignedFont() { return QFont(DesignedFontFamily()); }

void InstallFontSubstitutes() {
    const QStringList substitutes = {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
                                     QStringLiteral("IPAGothic"),
                                     QStringLiteral("Noto Sans CJK JP")};
    QFont::insertSubstitutions(DesignedFontFamily(), substitutes);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), substitutes);

    // The windows speak Japanese throughout, as they would on a Japanese desktop, whose default
    // face has the glyphs. Giving the default font the same Gothic face keeps every caption,
    // menu and printed line in one face, instead of searching a fallback for each script.
    for (const QString& family : substitutes) {
        if (QFontDatabase::hasFamily(family)) {
            QFont font = QGuiApplication::font();
            font.setFamilies({family});
            QGuiApplication::setFont(font);
            return;
        }
    }
}

}  // namespace tessary
