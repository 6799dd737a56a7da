// The test play's files through the real window: where they go, what outlives the editor, and
// what a killed editor left behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <optional>
#include <string>

#include "editor_window_fixture.h"
#include "file_contents.h"
#include "unprivileged.h"

namespace tessary {
namespace {

// Runs the editor window's test-play writer against a private scratch folder and checks which
// files and folders remain on disk. SetUp points TMPDIR at the scratch folder, and TearDown puts
// back the earlier value or unsets it. Each test writes a stage through the window and plays the
// game's part by reading the file. Most then destroy the window to see what its end removes, while
// one plants leftovers first and looks at them after the next write.
class TestPlayFiles : public testing::EditorWindowFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(scratch.isValid());
        temporary = QFile::encodeName(scratch.path()).toStdString();
        const char* saved = std::getenv("TMPDIR");
        if (saved) savedTemporary = saved;
        // Set before the base fixture's SetUp, so everything that creates already sees the scratch
        // folder.
        UseTemporaryFolder(temporary);
        EditorWindowFixture::SetUp();
    }
    void TearDown() override {
        EditorWindowFixture::TearDown();
        if (savedTemporary) {
            ::setenv("TMPDIR", savedTemporary->c_str(), 1);
        } else {
            ::unsetenv("TMPDIR");
        }
    }
    static void UseTemporaryFolder(const std::string& folder) {
        ::setenv("TMPDIR", folder.c_str(), 1);
    }
    std::optional<std::string> WriteStage(const std::string& name) {
        return window->WriteTestPlayFile(name, "the board\r\n");
    }
    static bool Exists(const std::string& path) {
        struct stat info {};
        // lstat does not follow links, so a dangling link still counts as existing.
        return ::lstat(path.c_str(), &info) == 0;
    }
    // What the game does first: it reads the whole file.
    static void ReadAsTheGameDoes(const std::string& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0) << path;
        char bytes[64];
        const ssize_t length = ::read(fd, bytes, sizeof bytes);
        ::close(fd);
        // A failed read returns -1; clamped to 0 it gives an empty string and a plain mismatch
        // instead of a huge length.
        EXPECT_EQ(std::string(bytes, static_cast<std::size_t>(std::max<ssize_t>(length, 0))),
                  "the board\r\n");
    }
    // Waiting for the child reaps it, so its number is no longer held even by a zombie. _exit
    // keeps the child from running the test program's exit handlers.
    static pid_t DeadProcess() {
        const pid_t child = ::fork();
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }

    QTemporaryDir scratch;
    std::string temporary;
    std::optional<std::string> savedTemporary;
};

TEST_F(TestPlayFiles, AFileTheGameHasReadGoesAndOneItHasNotOutlivesTheEditor) {
    const std::optional<std::string> first = WriteStage("first");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->rfind(temporary + "/LATTICE-test-", 0), 0u) << *first;
    ReadAsTheGameDoes(*first);
    const std::optional<std::string> second = WriteStage("second");
    ASSERT_TRUE(second);
    // Looked at only after the second write, so the first file may go at any moment up to then.
    EXPECT_FALSE(Exists(*first));
    // The editor closes before the game it just started has read its board.
    window.reset();
    EXPECT_TRUE(Exists(*second));
    ReadAsTheGameDoes(*second);
}

TEST_F(TestPlayFiles, TheFolderGoesWithTheEditorOnceTheGameHasReadEverything) {
    const std::optional<std::string> path = WriteStage("stage");
    ASSERT_TRUE(path);
    ReadAsTheGameDoes(*path);
    window.reset();
    // Hidden entries are listed too, and an empty list means the LATTICE-test folder itself is
    // gone, not just its file.
    EXPECT_EQ(
        QDir(scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
        QStringList());
}

TEST_F(TestPlayFiles, WhatKilledEditorsLeftIsRemovedAtTheNextTestPlay) {
    const QString stem = scratch.path() + "/LATTICE-test-";
    const QString dead = QString::number(DeadProcess());
    const QString left = stem + dead + "-Ab3dEf";
    const QStringList kept = {
        stem + "1-Ab3dEf",          // process 1 is alive
        stem + dead + "-Ab3dE",     // not our pattern
        stem + dead + "x-Ab3dEf",   // not our pattern
        scratch.path() + "/other",  // not ours at all
    };
    ASSERT_TRUE(QDir().mkdir(left) && testing::Put(left + "/stage", "old board"));
    for (const QString& folder : kept) ASSERT_TRUE(QDir().mkdir(folder));
    // The ending has six characters like the one in left, and the process is dead, so only the
    // owner differs.
    const QString othersFolder = stem + dead + "-others";
    // Giving a folder to another user takes root's rights, so other runs skip this case.
    if (::geteuid() == 0) {
        ASSERT_TRUE(QDir().mkdir(othersFolder) && testing::GiveToUnprivileged(othersFolder));
    }
    // Again a dead process and six characters: being a link is what must spare it, and its target
    // is checked among the kept folders.
    const QString linked = stem + dead + "-link12";
    ASSERT_TRUE(QFile::link(scratch.path() + "/other", linked));

    ASSERT_TRUE(WriteStage("stage"));
    EXPECT_FALSE(QFileInfo::exists(left));
    for (const QString& folder : kept)
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    if (::geteuid() == 0) {
        EXPECT_TRUE(QFileInfo(othersFolder).isDir());
    }
    EXPECT_TRUE(QFileInfo(linked).isSymLink());
}

// A temporary folder whose name is not UTF-8 is still the folder the test play uses.
TEST_F(TestPlayFiles, ATemporaryFolderWhoseNameIsNotUtf8IsUsed) {
    // The byte 0xFF never occurs in valid UTF-8.
    const std::string folder = temporary + "/t\xff";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    // The window is already up here, so the write must go by the current TMPDIR.
    UseTemporaryFolder(folder);
    const std::optional<std::string> path = WriteStage("stage");
    ASSERT_TRUE(path);
    EXPECT_EQ(path->rfind(folder + "/LATTICE-test-", 0), 0u) << *path;
    ReadAsTheGameDoes(*path);
    // The window goes first because rmdir succeeds only on an empty folder.
    window.reset();
    // The toolkit's own removal of the scratch folder cannot name this one.
    EXPECT_EQ(::rmdir(folder.c_str()), 0) << "the test play's folder is still in it";
}

}  // namespace
}  // namespace tessary
