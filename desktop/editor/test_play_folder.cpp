// Making the test play's folder, knowing which of its files the game has read, and tidying up.
#include "test_play_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace tessary {
namespace {

// Removes a folder of ours and what is in it, never following a link inside.
void RemoveFolder(const std::string& folder) {
    if (DIR* entries = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(entries)) {
            const std::string_view name(entry->d_name);
            if (name != "." && name != "..") ::unlink((folder + "/" + std::string(name)).c_str());
        }
        ::closedir(entries);
    }
    ::rmdir(folder.c_str());
}

// The process number in "<pid>-XXXXXX", or nothing when the name is not one of ours.
std::optional<long> OwnerOf(std::string_view rest) {
    long pid = 0;
    const auto [stop, error] = std::from_chars(rest.data(), rest.data() + rest.size(), pid);
    if (error != std::errc{} || pid <= 0) return std::nullopt;
    const std::string_view suffix(stop, static_cast<std::size_t>(rest.data() + rest.size() - stop));
    if (suffix.size() != 7 || suffix.front() != '-') return std::nullopt;
    return pid;
}

}  // namespace

std::string TemporaryFolder() {
    const char* given = std::getenv("TMPDIR");
    std::string folder = given && given[0] == '/' ? given : "/tmp";
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

void RemoveLeftoverTestPlayFolders(const std::string& temporaryFolder) {
    DIR* entries = ::opendir(temporaryFolder.c_str());
    if (!entries) return;
    const std::string_view prefix = TestPlayFolder::kPrefix;
    while (const dirent* entry = ::readdir(entries)) {
        const std::string_view name(entry->d_name);
        if (!name.starts_with(prefix)) continue;
        const std::optional<long> pid = OwnerOf(name.substr(prefix.size()));
        // This process's own number on an old folder: an editor before a restart.
        if (!pid ||
            (*pid != ::getpid() && !(::kill(static_cast<pid_t>(*pid), 0) != 0 && errno == ESRCH)))
            continue;
        const std::string folder = temporaryFolder + "/" + std::string(name);
        struct stat info {};
        if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != ::geteuid())
            continue;
        RemoveFolder(folder);
    }
    ::closedir(entries);
}

TestPlayFolder::~TestPlayFolder() {
    if (folder_.empty()) return;
    NoteReads();
    RemoveReadFiles();
    if (unread_.empty()) RemoveFolder(folder_);
    if (watch_ >= 0) ::close(watch_);
}

bool TestPlayFolder::MakeFolder() {
    const std::string temporary = TemporaryFolder();
    RemoveLeftoverTestPlayFolders(temporary);
    std::string pattern = temporary + "/" + kPrefix + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) return false;
    folder_ = pattern;
    watch_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (watch_ >= 0 && ::inotify_add_watch(watch_, folder_.c_str(), IN_CLOSE_NOWRITE) < 0) {
        ::close(watch_);
        watch_ = -1;
    }
    return true;
}

void TestPlayFolder::NoteReads() {
    if (watch_ < 0) return;
    alignas(inotify_event) char buffer[4096];
    for (;;) {
        const ssize_t length = ::read(watch_, buffer, sizeof buffer);
        if (length <= 0) return;
        for (ssize_t at = 0; at < length;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0) {
                const std::string name(event->name);
                if (unread_.erase(name) > 0) read_.insert(name);
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
}

void TestPlayFolder::RemoveReadFiles() {
    for (const std::string& name : read_) ::unlink((folder_ + "/" + name).c_str());
    read_.clear();
}

std::optional<std::string> TestPlayFolder::Write(const std::string& name,
                                                 const std::string& bytes) {
    if (folder_.empty() && !MakeFolder()) return std::nullopt;
    NoteReads();
    // Without a way to know what the game has read, every earlier file is taken as read, as
    // the game reads it the moment it starts.
    if (watch_ < 0) {
        read_.merge(unread_);
        unread_.clear();
    }
    RemoveReadFiles();
    // Made whole under another name first: a game started a moment ago that has not read its
    // file of the same name yet reads either board whole, never half of one.
    const std::string path = folder_ + "/" + name;
    const std::string making = folder_ + "/." + name + ".new";
    const int fd =
        ::open(making.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return std::nullopt;
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t step = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (step < 0 && errno == EINTR) continue;
        if (step <= 0) break;
        written += static_cast<std::size_t>(step);
    }
    if (::close(fd) != 0 || written != bytes.size() ||
        ::rename(making.c_str(), path.c_str()) != 0) {
        ::unlink(making.c_str());
        return std::nullopt;
    }
    unread_.insert(name);
    return path;
}

}  // namespace tessary
