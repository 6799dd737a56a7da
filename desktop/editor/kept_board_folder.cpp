// The kept boards' folder: made private, checked against links and other users, written whole.
#include "kept_board_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "base_directories.h"
#include "whole_file_writer.h"

namespace tessary {
namespace {

void Say(const std::string& line) { std::fprintf(stderr, "LATTICE: %s\n", line.c_str()); }

// Makes each missing folder of `path`, only for the user, as the base directory rules ask.
bool MakeFolders(const std::string& path) {
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) return true;
    }
}

// A folder of this user's, itself and not a link to one, that nobody else may write into: no
// one else can put a link or a file of theirs where a board is written or read.
bool IsOwnFolder(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
}

}  // namespace

std::optional<std::string> KeptBoardFolder::Folder() {
    const std::string state = StateHome().toStdString();
    const std::string tessary = state + "/tessary";
    const std::string boards = tessary + "/boards";
    const char* why = nullptr;
    if (state.empty()) {
        why = "ホームフォルダーがわかりません";
    } else if (!MakeFolders(state)) {
        why = "フォルダーを作成できません";
    } else {
        // One level at a time, each checked before anything is made inside it: nothing is ever
        // made through a link.
        for (const std::string& folder : {tessary, boards}) {
            if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
                why = "フォルダーを作成できません";
                break;
            }
            if (!IsOwnFolder(folder)) {
                why = "自分のフォルダーではないか、リンクか、ほかの人も書き込めるフォルダーです";
                break;
            }
        }
    }
    if (why) {
        if (!told_) Say("盤面を残すフォルダー " + boards + " を使えません (" + why + ")。");
        told_ = true;
        return std::nullopt;
    }
    // Made before under a looser umask, or loosened since: the boards are nobody else's.
    ::chmod(boards.c_str(), 0700);
    return boards + "/";
}

std::vector<std::string> KeptBoardFolder::Keys() {
    std::vector<std::string> keys;
    const std::optional<std::string> folder = Folder();
    if (!folder) return keys;
    DIR* entries = ::opendir(folder->c_str());
    if (!entries) return keys;
    while (const dirent* entry = ::readdir(entries)) keys.emplace_back(entry->d_name);
    ::closedir(entries);
    return keys;
}

std::optional<std::string> KeptBoardFolder::Read(const std::string& key) {
    const std::optional<std::string> folder = Folder();
    if (!folder) return std::nullopt;
    // Never through a link, never waiting on a pipe, never more than a problem file holds.
    const int fd = ::open((*folder + key).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> bytes;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) &&
        info.st_size <= static_cast<off_t>(kProblemFileMaxBytes)) {
        std::string read(static_cast<std::size_t>(info.st_size), '\0');
        if (::read(fd, read.data(), read.size()) == static_cast<ssize_t>(read.size()))
            bytes = std::move(read);
    }
    ::close(fd);
    return bytes;
}

bool KeptBoardFolder::Write(const std::string& key, std::string_view bytes) {
    const std::optional<std::string> folder = Folder();
    if (!folder) return false;
    const WriteResult result =
        WriteWholeFile(QByteArray::fromStdString(*folder + key),
                       QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (result.failure == WriteFailure::None) return true;
    Say("盤面を " + *folder + key + " に残せませんでした (" +
        (result.failure == WriteFailure::DiskFull ? "ディスクに空きがありません"
                                                  : "書き込めません") +
        ")。");
    return false;
}

void KeptBoardFolder::Remove(const std::string& key) {
    if (const std::optional<std::string> folder = Folder()) ::unlink((*folder + key).c_str());
}

KeptTime KeptBoardFolder::Now() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    return {utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec};
}

}  // namespace tessary
