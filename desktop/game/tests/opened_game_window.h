// The real game window in a folder of its own, opened after a game closed before (so that no
// first-start notice waits for an answer), shown and exposed.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

#include "mform.h"

namespace tessary {

class OpenedGameWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        previous = QDir::currentPath();
        QDir::setCurrent(home.path());
        QFile record(QStringLiteral("tessary.yen"));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(" 77 \r\n 5 \r\n");
        record.close();
        window = std::make_unique<Mform>(home.path());
        ASSERT_TRUE(window->OpenGame());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        window.reset();
        if (!previous.isEmpty()) QDir::setCurrent(previous);
    }

    QTemporaryDir home;
    QString previous;
    std::unique_ptr<Mform> window;
};

}  // namespace tessary
