// Why a whole-file write did not happen, in terms both programs word for their users.
#pragma once

#include <cstdint>

namespace tessary {

enum class WriteFailure : std::uint8_t {
    None,            // written and in place
    NameRefused,     // the name holds a character no file name of ours may hold
    NameTooLong,     // the file system refuses a name of that length (in bytes, not letters)
    IsDirectory,     // a folder of that name (or the user's link to one) is in the way
    SpecialFile,     // a device, a named pipe or a socket has the name (or a link ends at one)
    UnsafeLink,      // the name is a link of another user, or one that leads nowhere
    WriteProtected,  // a file of that name exists and is marked read-only
    CannotCreate,    // the folder does not let a new file be made (no permission, read-only)
    DiskFull,        // the disk or the user's quota ran out before every byte was written
    WriteFailed,     // any other failure of the write itself (a device error)
};

struct WriteResult {
    WriteFailure failure = WriteFailure::None;
    // On a failure: whether a file that was there before still holds its earlier bytes.
    bool earlierFileKept = false;

    bool ok() const { return failure == WriteFailure::None; }
};

}  // namespace tessary
