// The help panel shows every text it is given whole: each explanation, each stage hint, each
// effect's text, also with the best-score lines added, at every scale the test runs at.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <string>
#include <vector>

#include "fonts.h"
#include "help_texts.h"
#include "mform.h"
#include "opened_game_window.h"
#include "record_file.h"
#include "stage_catalogue.h"
#include "window_port.h"

namespace tessary {
namespace {

struct HelpCase {
    std::string name;
    std::string text;
};

// What the finale appends to the panel's text when a run beats the best score; the score is
// wider than any run can reach, so that the last line is never the short one.
std::string WithBestScoreLines(std::string_view text) {
    return std::string(text) + "\r\nYou get Hiscore !\r\n" + SignedNumberText(99999) + " Pts.";
}

std::vector<HelpCase> EveryHelpText() {
    std::vector<HelpCase> cases = {{"initial", std::string(kInitialHelpText)},
                                   {"failure", std::string(kFailureHelpText)}};
    for (CellCode code = Target; code <= StarPiece; ++code) {
        const std::string_view text = ExplanationOf(code, "");
        if (!text.empty()) cases.push_back({"cell " + std::to_string(code), std::string(text)});
    }
    BuildStageTable();
    for (std::int16_t stage = 1; stage <= kStageCount; ++stage) {
        GameState state;
        GameWindowPort headless;
        SetUpStage(state, headless, stage);
        cases.push_back({"stage " + std::to_string(stage), std::string(state.StageHint)});
    }
    const std::size_t plain = cases.size();
    for (std::size_t i = 0; i < plain; ++i)
        cases.push_back(
            {cases[i].name + " with the best score", WithBestScoreLines(cases[i].text)});
    return cases;
}

class HelpPanel : public OpenedGameWindow {
protected:
    void SetUp() override {
        // Run on a system given only one of the Japanese faces, and that one is not installed.
        const QString face = qEnvironmentVariable("TESSARY_EXPECTED_FACE");
        if (!face.isEmpty() && !QFontDatabase::hasFamily(face))
            GTEST_SKIP() << face.toStdString() << " is not installed here";
        OpenedGameWindow::SetUp();
        if (HasFatalFailure()) return;
        help = window->findChild<QTextEdit*>(QStringLiteral("HelpTxt"));
        ASSERT_NE(help, nullptr);
    }

    // Shows `text` the way the controller does and lets the panel lay it out and paint.
    void Show(const std::string& text) {
        static_cast<GameView&>(*window).SetHelpText(text);
        help->repaint();
        QCoreApplication::processEvents();
    }

    QTextEdit* help = nullptr;
};

TEST_F(HelpPanel, ShowsEveryTextWholeWithoutScrolling) {
    const int viewport = help->viewport()->height();
    ASSERT_EQ(help->size(), QSize(105, 105));
    for (const HelpCase& c : EveryHelpText()) {
        SCOPED_TRACE(c.name);
        Show(c.text);
        QTextDocument* document = help->document();
        const qreal height = document->documentLayout()->documentSize().height();
        int lines = 0;
        // The top of the highest and the bottom of the lowest line's glyphs, at the face's own
        // height, whatever the spacing of the lines.
        qreal highest = viewport;
        qreal lowest = 0;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const qreal top = layout->position().y() + line.y();
                highest = std::min(highest, top);
                lowest = std::max(lowest, top + line.height());
            }
            lines += layout->lineCount();
        }
        EXPECT_LE(height, viewport) << lines << " lines";
        EXPECT_LE(lowest, viewport) << lines << " lines";
        EXPECT_GE(highest, 0) << lines << " lines";
        // Where the panel itself puts the end of the text, and whether it would scroll.
        QTextCursor end(document);
        end.movePosition(QTextCursor::End);
        EXPECT_LT(help->cursorRect(end).bottom(), viewport);
        EXPECT_EQ(help->verticalScrollBar()->maximum(), 0) << lines << " lines";
        // Whatever the panel does for the display, its text is the one it was given.
        EXPECT_EQ(help->toPlainText(), QString::fromStdString(c.text).replace(
                                           QStringLiteral("\r\n"), QStringLiteral("\n")));
    }
}

TEST_F(HelpPanel, KeepsTheBestScoreLineOnOneLine) {
    Show(WithBestScoreLines(kFailureHelpText));
    const QTextBlock line = help->document()->findBlockByNumber(2);
    ASSERT_TRUE(line.text().startsWith(QStringLiteral("You get Hiscore")));
    EXPECT_EQ(line.layout()->lineCount(), 1);
}

}  // namespace
}  // namespace tessary
