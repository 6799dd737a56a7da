// The one problem-file reader of all three programs: hostile names get a reason in the same
// words everywhere, and none of them makes the reader wait.
#include "problem_file_reader.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>
#include <string>
#include <variant>

#include "problem_file.h"
#include "scratch_folder.h"

namespace tessary {
namespace {

using testing::ScratchFolder;

std::string ReasonFor(const std::string& path) {
    const auto read = ReadProblemFileBytes(path);
    const auto* failure = std::get_if<ReadFailure>(&read);
    return failure ? failure->reason : "read " + std::to_string(std::get<std::string>(read).size());
}

TEST(ReadProblemFileBytes, RefusesWhatIsNoRegularFileBeforeReadingAndSaysWhat) {
    ScratchFolder folder;
    const std::string pipe = folder.Path("pipe");
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A socket file, as a desktop session leaves them in its folders: it cannot even be opened.
    const std::string socketPath = folder.Path("socket");
    const int socketFile = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(socketFile, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(socketPath.size(), sizeof address.sun_path);
    std::strcpy(address.sun_path, socketPath.c_str());
    ASSERT_EQ(::bind(socketFile, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);

    const std::string largest(kProblemFileMaxBytes, '0');
    const struct {
        const char* name;
        std::string path;
        std::string reason;
    } cases[] = {
        {"missing", folder.Path("missing"), "ファイルが見つかりません。"},
        {"directory", folder.MakeFolder("stages"),
         "普通のファイルではありません (ディレクトリです)。問題ファイルを指定してください。"},
        // Without a writer, an open that waited would never return.
        {"pipe", pipe,
         "普通のファイルではありません (名前付きパイプです)。問題ファイルを指定してください。"},
        {"socket", socketPath,
         "普通のファイルではありません (ソケットです)。問題ファイルを指定してください。"},
        {"device", "/dev/null",
         "普通のファイルではありません (デバイスです)。問題ファイルを指定してください。"},
        {"one byte too many", folder.Write("huge", largest + "0"),
         "ファイルが大きすぎます (4096 バイトを超えています)。問題ファイルは 312 バイトです。"},
        {"the largest read", folder.Write("large", largest), "read 4096"},
        {"empty", folder.Write("empty", ""), "read 0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReasonFor(c.path), c.reason);
    }
    ::close(socketFile);
}

TEST(ReadProblemFileBytes, GivesTheBytesOfAProblemFileAsTheyAre) {
    ScratchFolder folder;
    const std::string bytes = FormatProblemFile(BoardCells{});
    const auto read = ReadProblemFileBytes(folder.Write("stage", bytes));
    ASSERT_TRUE(std::holds_alternative<std::string>(read));
    EXPECT_EQ(std::get<std::string>(read), bytes);
}

}  // namespace
}  // namespace tessary
