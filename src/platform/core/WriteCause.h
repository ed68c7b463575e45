#pragma once

// Why something could not be written to the disk, as far as the user can act on it.
// It travels with a failure from the system call or the store to the words shown.
namespace platform {

enum class WriteCause {
    Unknown,   // any other failure: the log has its own words
    NoSpace,   // the disk (or the user's quota) is full
    ReadOnly,  // the folder, the file or the whole disk refuses writes
};

// The cause behind a system error number (errno) of a write, a create or a rename.
WriteCause writeCauseForErrno(int error);

}  // namespace platform
