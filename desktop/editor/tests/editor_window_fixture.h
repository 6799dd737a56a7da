// The real editor window, opened and active offscreen in a working folder of its own, for one
// test, with its controls at hand by name.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

#include "editor_window.h"
#include "surface_view.h"

namespace tessary::testing {

class EditorWindowFixture : public ::testing::Test {
protected:
    static constexpr char kAddress[] = "stages@tessary.example";

    QTemporaryDir lockDirectory;
    QTemporaryDir workDirectory;
    // The kept boards go to $XDG_STATE_HOME/tessary/boards: here, never the user's own.
    QTemporaryDir stateDirectory;
    std::optional<QByteArray> previousStateHome =
        qEnvironmentVariableIsSet("XDG_STATE_HOME")
            ? std::optional<QByteArray>(qgetenv("XDG_STATE_HOME"))
            : std::nullopt;
    QString previousDirectory = QDir::currentPath();
    std::unique_ptr<EditorWindow> window;

    void SetUp() override {
        ASSERT_TRUE(lockDirectory.isValid() && workDirectory.isValid() && stateDirectory.isValid());
        qputenv("XDG_STATE_HOME", QFile::encodeName(stateDirectory.path()));
        ASSERT_TRUE(QDir::setCurrent(workDirectory.path()));
        Start();
    }
    // A new window in place of the one there, as the next start of the editor.
    void Restart() {
        window.reset();
        Start();
    }
    void Start() {
        window = std::make_unique<EditorWindow>(kAddress, lockDirectory.path());
        ASSERT_TRUE(window->Open());
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(previousDirectory);
        if (previousStateHome)
            qputenv("XDG_STATE_HOME", *previousStateHome);
        else
            qunsetenv("XDG_STATE_HOME");
    }

    // A key as the user presses it, to whatever has the keyboard.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
        // A closed box leaves the offscreen window inactive, and its shortcuts with it.
        if (!window->isActiveWindow()) {
            window->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        }
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : window.get(), key, modifiers);
        QCoreApplication::processEvents();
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
