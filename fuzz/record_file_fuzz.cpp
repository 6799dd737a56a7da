// Fuzz target for the record-file reader: any bytes give two numbers the game can use as read.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "record_file.h"

namespace {

[[noreturn]] void Broken(const char* what, std::string_view text) {
    std::fprintf(stderr, "record file: %s for %zu bytes of input\n", what, text.size());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tessary;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const RecordValues read = ParseRecordFile(text);
    // A negative best score would be beaten by a run worth nothing, and the notice test only
    // asks for 0 or not 0: what the reader hands on is always 0..32767.
    if (read.RecordFlag < 0 || read.HiScore < 0) Broken("a negative number came out", text);

    // What the game writes back at close reads back as the same two numbers, and whatever
    // follows the two written lines never changes them.
    const std::string written = FormatRecordFile(read.RecordFlag, read.HiScore);
    if (ParseRecordFile(written) != read) Broken("the written form did not read back", text);
    if (ParseRecordFile(written + std::string(text)) != read) {
        Broken("bytes after the two written lines changed what was read", text);
    }

    // Any pair the game can hold survives a close and the next start.
    if (size >= 4) {
        const auto flag = static_cast<std::int16_t>((data[0] | data[1] << 8) & 0x7FFF);
        const auto score = static_cast<std::int16_t>((data[2] | data[3] << 8) & 0x7FFF);
        if (ParseRecordFile(FormatRecordFile(flag, score)) != RecordValues{flag, score}) {
            Broken("a pair of 0..32767 did not survive its written form", text);
        }
    }
    return 0;
}
