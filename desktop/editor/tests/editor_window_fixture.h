// The real editor window, opened and active offscreen in a working folder of its own, for one
// test, with its controls at hand by name.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "editor_window.h"
#include "surface_view.h"

namespace tessary::testing {

class EditorWindowFixture : public ::testing::Test {
protected:
    static constexpr char kAddress[] = "stages@tessary.example";

    QTemporaryDir lockDirectory;
    QTemporaryDir workDirectory;
    QString previousDirectory = QDir::currentPath();
    std::unique_ptr<EditorWindow> window;

    void SetUp() override {
        ASSERT_TRUE(lockDirectory.isValid() && workDirectory.isValid());
        ASSERT_TRUE(QDir::setCurrent(workDirectory.path()));
        window = std::make_unique<EditorWindow>(kAddress, lockDirectory.path());
        ASSERT_TRUE(window->Open());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(previousDirectory);
    }

    template <typename T>
    T* Control(const char* name) {
        T* control = window->findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }
    // A press and release at (x, y) of a surface's drawing area, in logical pixels.
    void Press(const char* surface, int x, int y, Qt::MouseButton button = Qt::LeftButton) {
        QTest::mouseClick(Control<SurfaceView>(surface), button, {}, QPoint(x + 2, y + 2));
    }
};

}  // namespace tessary::testing
