// The help panel shows every text it is given whole: each explanation, each stage hint, each
// effect's text, also with the best-score lines added, at every scale the test runs at.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontDatabase>
#include <QImage>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "fonts.h"
#include "help_texts.h"
#include "mform.h"
#include "opened_game_window.h"
#include "record_file.h"
#include "stage_catalogue.h"
#include "text_helpers.h"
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
        if (!face.isEmpty() && !QFontDatabase::hasFamily(face)) {
            // Under the test command every listed font is installed: a missing one is a fault of
            // the list.
            if (qEnvironmentVariableIsSet("TESSARY_TOOLS_REQUIRED"))
                FAIL() << face.toStdString() << " is not installed here";
            GTEST_SKIP() << face.toStdString() << " is not installed here";
        }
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

// The panel as it was before it learned to fit long texts: a plain text box with its default
// margin and spacing. Every text that fitted it then must look exactly as it did.
class EarlierPanel {
public:
    explicit EarlierPanel(const QTextEdit& now) {
        box.setGeometry(0, 0, 105, 105);
        box.setReadOnly(true);
        box.setFrameShape(QFrame::NoFrame);
        box.setLineWrapMode(QPlainTextEdit::WidgetWidth);
        box.setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        box.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        box.setFont(now.font());
        box.setPalette(now.palette());
        box.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&box));
    }
    // Whether `text` showed whole, and what it looked like.
    bool Show(const std::string& text) {
        box.setPlainText(DisplayLines(text));
        QCoreApplication::processEvents();
        QTextCursor end(box.document());
        end.movePosition(QTextCursor::End);
        return box.verticalScrollBar()->maximum() == 0 &&
               box.cursorRect(end).bottom() < box.viewport()->height();
    }
    QImage Pixels() { return box.grab().toImage().convertToFormat(QImage::Format_RGB32); }

private:
    QPlainTextEdit box;
};

TEST_F(HelpPanel, EveryTextThatFittedBeforeLooksExactlyAsBeforeAndTheOthersKeepTheirFirstLines) {
    EarlierPanel earlier(*help);
    int fitted = 0;
    for (const HelpCase& c : EveryHelpText()) {
        SCOPED_TRACE(c.name);
        const bool fits = earlier.Show(c.text);
        Show(c.text);
        const QImage now = help->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage before = earlier.Pixels();
        ASSERT_EQ(now.size(), before.size());
        if (fits) {
            ++fitted;
            EXPECT_EQ(now, before) << "moved or rewrapped";
            continue;
        }
        if (const char* folder = std::getenv("TESSARY_SCREENSHOTS")) {
            now.save(QString(folder) + "/help-" + QString::fromStdString(c.name) + "-now.png");
            before.save(QString(folder) + "/help-" + QString::fromStdString(c.name) +
                        "-before.png");
        }
        // A text that was cut keeps its first line where it was, above where the second one
        // now begins; only the spacing changes. Only the longest, with the best-score lines
        // below them, take the box's whole width instead.
        if (help->document()->rootFrame()->frameFormat().leftMargin() == 0) {
            EXPECT_NE(c.name.find("with the best score"), std::string::npos);
            continue;
        }
        const QTextBlock first = help->document()->begin();
        const QTextLayout* layout = first.layout();
        const qreal second = layout->lineCount() > 1
                                 ? layout->position().y() + layout->lineAt(1).y()
                                 : first.next().layout()->position().y();
        // Less the pixel row that the second line's smoothed edges may reach into.
        const int rows = static_cast<int>(std::floor(second)) - 1;
        ASSERT_GT(rows, 4 + 6);
        EXPECT_EQ(now.copy(0, 0, 105, rows), before.copy(0, 0, 105, rows))
            << "the first line moved above row " << rows;
    }
    EXPECT_GT(fitted, 20) << "nearly every text fitted";
}

}  // namespace
}  // namespace tessary
