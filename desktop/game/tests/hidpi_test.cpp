// The game window on a screen of higher density (QT_SCALE_FACTOR): the same layout in logical
// pixels, the board's pixel art grown square by square, and the start-up line drawn sharp.
#include <gtest/gtest.h>

#include <QAction>
#include <QGroupBox>
#include <QMenuBar>
#include <QTest>
#include <cmath>

#include "board_cursor.h"
#include "board_view.h"
#include "mform.h"
#include "opened_game_window.h"
#include "scaled_pixels.h"

namespace tessary {
namespace {

using testing::PixelsNotFromASquareBeneath;
using testing::ScaleFactor;

class DenseScreenGame : public OpenedGameWindow {
protected:
    void SetUp() override {
        OpenedGameWindow::SetUp();
        if (HasFatalFailure()) return;
        // Without the scale the test would pass on any screen and prove nothing.
        ASSERT_GT(ScaleFactor(), 1.0);
        ASSERT_DOUBLE_EQ(window->devicePixelRatioF(), ScaleFactor());
    }

    BoardView* Board() const { return window->findChild<BoardView*>(QStringLiteral("Mpic")); }
    QImage Shown() const {
        const QImage image = Board()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ScaleFactor());
        return image;
    }
    const Surface& Pixels() const { return window->controller().board(); }
};

TEST_F(DenseScreenGame, KeepsTheLayoutInLogicalPixels) {
    EXPECT_EQ(window->centralWidget()->size(), QSize(554, 421));
    EXPECT_EQ(window->size(), QSize(554, 421 + window->menuBar()->height()));
    EXPECT_EQ(window->centralWidget()->y(), window->menuBar()->geometry().bottom() + 1);
    const std::pair<const char*, QRect> controls[] = {
        {"Mpic", {8, 8, 404, 404}},     {"Frame1", {424, 40, 121, 129}},
        {"HelpTxt", {8, 16, 105, 105}}, {"TeLab", {416, 256, 97, 49}},
        {"Mtelab", {456, 320, 97, 49}}, {"Line1", {424, 272, 113, 97}},
        {"Line2", {425, 272, 113, 97}},
    };
    for (const auto& [name, geometry] : controls) {
        const auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), geometry) << name;
    }
    EXPECT_EQ(Board()->contentsRect(), QRect(2, 2, 400, 400));
    const QImage shown = Shown();
    EXPECT_EQ(shown.size(), QSize(404, 404) * ScaleFactor());
}

TEST_F(DenseScreenGame, DrawsTheStartUpLineAtTheScreensResolution) {
    // The line is printed into the board at one pixel per board pixel, as on any screen.
    int inkedRows = 0;
    for (int y = 0; y < 400; ++y) {
        bool inked = false;
        for (int x = 0; x < 400; ++x) inked |= Pixels().pixel(x, y) != kWhite;
        if (!inked) continue;
        inkedRows = y + 1;
    }
    ASSERT_GT(inkedRows, 5);
    ASSERT_LT(inkedRows, 30);

    const QImage shown = Shown();
    // Below the line the board is its own pixels, grown.
    EXPECT_EQ(PixelsNotFromASquareBeneath(shown, {2, 2}, Pixels(), 2 * inkedRows, 400), 0);
    // The line itself is drawn anew: finer than the printed pixels, but dark ink all the same.
    const int redrawn = PixelsNotFromASquareBeneath(shown, {2, 2}, Pixels(), 0, inkedRows);
    EXPECT_GT(redrawn, 200);
    int dark = 0;
    for (int dy = 0; dy < inkedRows * ScaleFactor(); ++dy)
        for (int dx = 0; dx < 400 * ScaleFactor(); ++dx)
            dark += qGray(shown.pixel(static_cast<int>(2 * ScaleFactor()) + dx,
                                      static_cast<int>(2 * ScaleFactor()) + dy)) < 96;
    EXPECT_GT(dark, 300);
}

TEST_F(DenseScreenGame, GrowsEveryBoardPixelIntoABlockOfOneColour) {
    window->findChild<QAction*>(QStringLiteral("menu_start"))->trigger();
    // A chosen piece: its square and the squares it may move to are inverted.
    const int centre = static_cast<int>(2 + 5 * 40 + 20);
    QTest::mouseClick(Board(), Qt::LeftButton, {}, QPoint(centre, centre));
    ASSERT_EQ(window->controller().state().InputMode, 2);
    // The start-up line is gone with the stage drawn over it; nothing is drawn but the surface.
    EXPECT_EQ(PixelsNotFromASquareBeneath(Shown(), {2, 2}, Pixels(), 0, 400), 0);
}

// The keyboard cursor's frame grows with the board and stays on its square: every pixel outside
// the square's rows is the board's own, and the frame's bright ring lies inside the square.
TEST_F(DenseScreenGame, DrawsTheCursorFrameOnItsSquareAtTheScreensResolution) {
    window->findChild<QAction*>(QStringLiteral("menu_start"))->trigger();
    window->controller().BoardKey(CursorKey::Up);
    ASSERT_EQ(window->controller().cursor().cell(), (GridCell{15, 15}));
    const QImage shown = Shown();
    EXPECT_EQ(PixelsNotFromASquareBeneath(shown, {2, 2}, Pixels(), 0, 200), 0);
    EXPECT_EQ(PixelsNotFromASquareBeneath(shown, {2, 2}, Pixels(), 240, 400), 0);
    const double scale = ScaleFactor();
    const QRect square(static_cast<int>(std::lround((2 + 200) * scale)),
                       static_cast<int>(std::lround((2 + 200) * scale)),
                       static_cast<int>(std::lround(40 * scale)),
                       static_cast<int>(std::lround(40 * scale)));
    int bright = 0;
    int strayBright = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (shown.pixel(x, y) != qRgb(255, 216, 0)) continue;
            ++bright;
            strayBright += !square.contains(x, y);
        }
    }
    EXPECT_EQ(strayBright, 0);
    // The two-pixel bright ring, 36 board pixels on a side outside and 32 inside, grown.
    EXPECT_NEAR(bright, (36 * 36 - 32 * 32) * scale * scale, 36 * 4 * scale);
}

}  // namespace
}  // namespace tessary
