// The editor on a screen of higher density (QT_SCALE_FACTOR): the same layout in logical pixels,
// and the board, palette and preview grown square by square, never blurred.
#include <gtest/gtest.h>

#include <QImage>

#include "cell_codes.h"
#include "editor_window_fixture.h"
#include "scaled_pixels.h"
#include "surface_view.h"

namespace tessary {
namespace {

using testing::PixelsNotFromASquareBeneath;
using testing::ScaleFactor;

class DenseScreenEditor : public testing::EditorWindowFixture {
protected:
    void SetUp() override {
        EditorWindowFixture::SetUp();
        if (HasFatalFailure()) return;
        // Without the scale the test would pass on any screen and prove nothing.
        ASSERT_GT(ScaleFactor(), 1.0);
        ASSERT_DOUBLE_EQ(window->devicePixelRatioF(), ScaleFactor());
    }
};

TEST_F(DenseScreenEditor, KeepsTheLayoutInLogicalPixels) {
    EXPECT_EQ(window->size(), QSize(505, 419));
    const std::pair<const char*, QRect> controls[] = {
        {"Mpic", {8, 8, 404, 404}},      {"Tpic", {416, 8, 84, 204}},
        {"labPal", {416, 216, 89, 17}},  {"picMove", {424, 240, 74, 74}},
        {"Filetxt", {416, 360, 81, 18}}, {"cmdOut", {416, 384, 81, 25}},
    };
    for (const auto& [name, geometry] : controls) {
        const auto* control = window->findChild<QWidget*>(QString::fromLatin1(name));
        ASSERT_NE(control, nullptr) << name;
        EXPECT_EQ(control->geometry(), geometry) << name;
    }
}

TEST_F(DenseScreenEditor, GrowsEverySurfacePixelIntoABlockOfOneColour) {
    // A chosen part shows in the preview and is framed in the palette; two painted cells.
    Press("Tpic", 50, 130);  // YellowPiece
    Press("Mpic", 130, 250);
    Press("Tpic", 10, 90);  // Hole
    Press("Mpic", 0, 0);
    const EditorController& editor = window->controller();
    ASSERT_EQ(editor.editGrid().at(3, 6), YellowPiece);
    const std::pair<const char*, const Surface*> surfaces[] = {
        {"Mpic", &editor.boardSurface()},
        {"Tpic", &editor.paletteSurface()},
        {"picMove", &editor.previewSurface()},
    };
    for (const auto& [name, surface] : surfaces) {
        const QImage shown =
            Control<SurfaceView>(name)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_DOUBLE_EQ(shown.devicePixelRatio(), ScaleFactor()) << name;
        EXPECT_EQ(PixelsNotFromASquareBeneath(shown, {2, 2}, *surface, 0, surface->height()), 0)
            << name;
    }
}

}  // namespace
}  // namespace tessary
