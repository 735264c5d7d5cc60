#include "platform/WriteTarget.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {

tWriteTarget ExamineWriteTarget(const std::filesystem::path &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        // A name not yet taken is made new; a dangling link is replaced, as
        // before. Whether the folder takes a new file shows when it is made.
        if (errno == ENOENT)
            return {tWriteTargetKind::Absent, 0};
        return {tWriteTargetKind::Refused, errno};
    }
    if (S_ISREG(st.st_mode)) {
        if ((st.st_mode & S_IWUSR) == 0)
            return {tWriteTargetKind::RegularFile, EACCES};
        if (::access(path.c_str(), W_OK) != 0)
            return {tWriteTargetKind::RegularFile, errno};
        return {tWriteTargetKind::RegularFile, 0};
    }
    if (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))
        return {tWriteTargetKind::Stream, 0};
    if (S_ISDIR(st.st_mode))
        return {tWriteTargetKind::Refused, EISDIR};
    // A song written over a disk or into a socket is never what was meant.
    return {tWriteTargetKind::Refused, ENOTSUP};
}

} // namespace vocora
