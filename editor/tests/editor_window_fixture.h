// The real editor window, opened and active offscreen in a working folder of its own, for one
// test.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "editor_window.h"

namespace tessary::testing {

// Opens the window for real in SetUp(), so a test body starts with it shown and active.
class EditorWindowFixture : public ::testing::Test {
protected:
    static constexpr char kAddress[] = "stages@tessary.example";

    // A lock folder per test keeps an editor already running on the desktop from making Open()
    // return false.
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
        // The window goes first, while its lock and working folders still exist; after a failed
        // SetUp() it may be null, which reset() accepts.
        window.reset();
        QDir::setCurrent(previousDirectory);
    }
};

}  // namespace tessary::testing
