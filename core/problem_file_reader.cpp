// The size-capped read of a problem file through the C library.
#include "problem_file_reader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "problem_file.h"

namespace tessary {

std::variant<std::string, ReadFailure> ReadProblemFileBytes(const std::string& path) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return ReadFailure{"ファイルが見つかりません。"};
    }
    if (status.type() == std::filesystem::file_type::directory) {
        return ReadFailure{"フォルダーです。問題ファイルを指定してください。"};
    }
    if (!error && status.type() != std::filesystem::file_type::regular) {
        // Opening a pipe for reading would wait for a writer that may never come.
        return ReadFailure{"普通のファイルではありません。問題ファイルを指定してください。"};
    }
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        const int cause = errno;
        if (cause == ENOENT) return ReadFailure{"ファイルが見つかりません。"};
        if (cause == EACCES) return ReadFailure{"読む権限がありません。"};
        return ReadFailure{"開けません (" + std::string(std::strerror(cause)) + ")。"};
    }
    // One byte past the cap tells a file too long to be a problem file.
    std::string bytes(kProblemFileMaxBytes + 1, '\0');
    const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) return ReadFailure{"読み込みの途中で失敗しました。"};
    if (got > kProblemFileMaxBytes) {
        return ReadFailure{"ファイルが大きすぎます。問題ファイルは " +
                           std::to_string(kProblemFileBytes) + " バイトです。"};
    }
    bytes.resize(got);
    return bytes;
}

}  // namespace tessary
