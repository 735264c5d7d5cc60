#pragma once
// What a save would write to, and whether it may. Every writer of a file the
// user names asks this before it writes (tAtomicFile does on Open), and the
// song editor asks it to decide whether Save must ask for a new name, so a
// file counts as read-only in one way everywhere.

#include <filesystem>

namespace vocora {

enum class tWriteTargetKind {
    Absent,      // nothing of that name yet: a new file is made
    RegularFile, // replaced by a complete new file
    Stream,      // a character device or a FIFO: written into, never replaced
    Refused,     // a folder, a socket, a block device
};

struct tWriteTarget {
    tWriteTargetKind Kind = tWriteTargetKind::Absent;
    // 0 when a save may write there, else why not: EACCES for a file the user
    // may not write or that is marked read-only (it carries no write
    // permission for its owner: even root leaves it alone, as the desktop
    // leaves a file with the read-only attribute), EROFS on a read-only file
    // system, EISDIR for a folder, ENOTSUP for a socket or a block device,
    // or the errno of looking at the name.
    int Error = 0;
};

// Looks at `path` through links, as the writer will.
tWriteTarget ExamineWriteTarget(const std::filesystem::path &path);

// 0 when a save may write `path`, else the errno (as above).
inline int CheckWriteTarget(const std::filesystem::path &path)
{
    return ExamineWriteTarget(path).Error;
}

} // namespace vocora
