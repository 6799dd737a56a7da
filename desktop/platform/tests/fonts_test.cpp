// The designed face mapped onto the Japanese face the system has, whichever of the two the
// package may bring; the ctest entry names the face it expects and the font folders it gives.
#include "fonts.h"

#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QRawFont>
#include <string_view>

namespace tessary {
namespace {

// Empty on the system's own font set-up, where either face will do.
QString ExpectedFamily() { return qEnvironmentVariable("TESSARY_EXPECTED_FACE"); }

const QStringList kJapaneseFaces = {QStringLiteral("IPAPGothic"),
                                    QStringLiteral("Noto Sans CJK JP")};

TEST(FontSubstitutes, TheDesignedFaceBecomesTheInstalledJapaneseFace) {
    const QString expected = ExpectedFamily();
    if (!expected.isEmpty() && !QFontDatabase::hasFamily(expected)) {
        // Under the test command every listed font is installed: a missing one is a fault of the
        // list.
        if (qEnvironmentVariableIsSet("TESSARY_TOOLS_REQUIRED"))
            FAIL() << expected.toStdString() << " is not installed here";
        GTEST_SKIP() << expected.toStdString() << " is not installed here";
    }

    QFont designed = DesignedFont();
    designed.setPointSizeF(9.75);
    const QString family = QFontInfo(designed).family();
    if (expected.isEmpty())
        EXPECT_TRUE(kJapaneseFaces.contains(family)) << family.toStdString();
    else
        EXPECT_EQ(family, expected);
    // The menus, captions and the line printed on the board use the same face.
    EXPECT_EQ(QFontInfo(QGuiApplication::font()).family(), family);

    const QRawFont raw = QRawFont::fromFont(designed);
    ASSERT_TRUE(raw.isValid());
    for (const char32_t character : std::u32string_view(U"目標地点ゴシック《橋》？１ＭＳ")) {
        EXPECT_TRUE(raw.supportsCharacter(character))
            << "U+" << std::hex << static_cast<unsigned>(character);
    }
}

TEST(FontSubstitutes, PrefersTheIpaFaceAndTakesNotoWithoutIt) {
    struct Case {
        QStringList installed;
        QString chosen;
    };
    const QString ipa = QStringLiteral("IPAPGothic");
    const QString noto = QStringLiteral("Noto Sans CJK JP");
    const QString dejaVu = QStringLiteral("DejaVu Sans");
    for (const Case& c : {Case{{dejaVu, noto, ipa}, ipa}, Case{{dejaVu, noto}, noto},
                          Case{{QStringLiteral("ipapgothic")}, ipa}, Case{{dejaVu}, QString()},
                          Case{{}, QString()}}) {
        EXPECT_EQ(ChooseStandIn(c.installed), c.chosen) << c.installed.join(u',').toStdString();
    }
}

}  // namespace
}  // namespace tessary
