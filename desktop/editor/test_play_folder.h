// The folder the test play's problem files go in: one per editor, for this user alone.
#pragma once

#include <optional>
#include <set>
#include <string>

namespace tessary {

// The temporary folder as the environment names it ($TMPDIR, else /tmp), in the file system's
// bytes: a name that is not UTF-8 would not survive the toolkit's strings.
std::string TemporaryFolder();

// "LATTICE-test-<pid>-XXXXXX" in the temporary folder, made (0700) on the first write, after
// the folders that killed editors of this user left there are removed. A file is removed once
// the game has read it, and the folder with the last one when the editor goes; a file the game
// has not read yet (an editor closed at once after F5) stays for the game, and the folder with
// it, until the next test play of any editor removes it as left over.
class TestPlayFolder {
public:
    TestPlayFolder() = default;
    ~TestPlayFolder();
    TestPlayFolder(const TestPlayFolder&) = delete;
    TestPlayFolder& operator=(const TestPlayFolder&) = delete;

    // The new file's path, or nothing when it could not be written.
    std::optional<std::string> Write(const std::string& name, const std::string& bytes);

    // The tag of the folders' names, up to the process number.
    static constexpr char kPrefix[] = "LATTICE-test-";

private:
    bool MakeFolder();
    // Takes in what the game has read since it was last asked.
    void NoteReads();
    void RemoveReadFiles();

    std::string folder_;
    int watch_ = -1;  // inotify: who closed a file of the folder after reading it
    std::set<std::string> unread_;
    std::set<std::string> read_;
};

// Removes the test-play folders in `temporaryFolder` of this user whose editor is gone, with the
// files in them; nothing else, and nothing of an editor that still runs.
void RemoveLeftoverTestPlayFolders(const std::string& temporaryFolder);

}  // namespace tessary
