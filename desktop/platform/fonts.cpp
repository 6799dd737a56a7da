// Font substitution for the Japanese face the windows are designed with.
#include "fonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace tessary {
namespace {

// The installed face that stands in for the designed one; empty until InstallFontSubstitutes
// found one.
QString& StandIn() {
    static QString family;
    return family;
}

}  // namespace

QString DesignedFontFamily() { return QStringLiteral("ＭＳ Ｐゴシック"); }

QStringList JapaneseStandIns() {
    return {QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック"),
            QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans CJK JP")};
}

QString ChooseStandIn(const QStringList& installed) {
    for (const QString& family : JapaneseStandIns())
        if (installed.contains(family, Qt::CaseInsensitive)) return family;
    return {};
}

QFont DesignedFont() {
    // Naming the installed face itself spares the toolkit's search for the designed one: a
    // family it does not know makes it ask fontconfig for aliases and for a fallback list for
    // every script of every text, which took a good part of the start-up.
    return QFont(StandIn().isEmpty() ? DesignedFontFamily() : StandIn());
}

void InstallFontSubstitutes() {
    // The plain list of families, not hasFamily(): that resolves each name through fontconfig's
    // whole configuration.
    StandIn() = ChooseStandIn(QFontDatabase::families());
    // Whatever still names the designed face gets the same one, or tries them all.
    const QStringList substitutes =
        StandIn().isEmpty() ? JapaneseStandIns() : QStringList{StandIn()};
    QFont::insertSubstitutions(DesignedFontFamily(), substitutes);
    QFont::insertSubstitutions(QStringLiteral("MS PGothic"), substitutes);
    if (StandIn().isEmpty()) return;

    // The windows speak Japanese throughout, as they would on a Japanese desktop, whose default
    // face has the glyphs. Giving the default font the same Gothic face keeps every caption,
    // menu and printed line in one face, instead of searching a fallback for each script.
    QFont font = QGuiApplication::font();
    font.setFamilies({StandIn()});
    QGuiApplication::setFont(font);
}

}  // namespace tessary
