/*
 * Reads a document from a regular file through a buffered stdio stream. It keeps its own position,
 * size and read budget, and stays failed after any error. Open must succeed before anything else
 * is called. CopyTo sends bytes to another descriptor with copy_file_range, which bypasses the
 * stream, so it marks the stream as behind; the next Seek, Read or ReadSome first seeks the stream
 * to the tracked position. Once failed_ is set, Seek, Read, ReadSome and CopyTo do no more work.
 */
#include "document/DocumentInput.h"

#include <algorithm>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {

tDocumentInput::~tDocumentInput()
{
    if (file_)
        std::fclose(file_);
}

int tDocumentInput::Open(const std::filesystem::path &path)
{
    // The "e" mode flag opens the file close-on-exec.
    file_ = std::fopen(path.c_str(), "rbe");
    if (!file_)
        return errno ? errno : ENOENT;
    struct stat st {};
    if (::fstat(::fileno(file_), &st) != 0)
        return errno;
    if (S_ISDIR(st.st_mode))
        return EISDIR;
    // Only regular files have a size to check reads against.
    if (!S_ISREG(st.st_mode))
        return EINVAL;
    size_ = st.st_size;
    // The budget starts at the file size, so TakeFromBudget can grant no more bytes in all than
    // the file holds.
    budget_ = size_;
    return 0;
}

bool tDocumentInput::Seek(int64_t position)
{
    if (failed_ || position < 0 || position > size_) {
        failed_ = true;
        return false;
    }
    // The stream is only moved when the position changes or CopyTo has left it behind.
    if ((position != position_ || streamBehind_) && ::fseeko(file_, position, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    position_ = position;
    streamBehind_ = false;
    return true;
}

bool tDocumentInput::CatchUp()
{
    // A copy in the kernel moved past what the buffered stream knows.
    if (streamBehind_ && !Seek(position_))
        return false;
    return true;
}

bool tDocumentInput::Read(void *data, size_t size)
{
    // All or nothing: a read that would pass the end of the file fails without touching the file
    // and sets failed_.
    if (failed_ || !CatchUp() || static_cast<int64_t>(size) > size_ - position_) {
        failed_ = true;
        return false;
    }
    if (std::fread(data, 1, size, file_) != size) {
        failed_ = true;
        return false;
    }
    position_ += static_cast<int64_t>(size);
    return true;
}

size_t tDocumentInput::ReadSome(void *data, size_t size)
{
    if (failed_ || !CatchUp())
        return 0;
    // May return fewer bytes than asked, or 0 at the end or on an error, and unlike Read it does
    // not set failed_.
    const size_t n = std::fread(data, 1, size, file_);
    position_ += static_cast<int64_t>(n);
    return n;
}

size_t tDocumentInput::CopyTo(int fd, size_t size, int &error)
{
    if (failed_)
        return 0;
    // The stream's buffer may hold bytes already: start from the real position.
    loff_t from = position_;
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::copy_file_range(::fileno(file_), &from, fd, nullptr, size - done, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // Some file systems can not copy between files: go through memory.
            if (done == 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP))
                return CopyThroughBuffer(fd, size, error);
            error = errno;
        }
        // A return of 0 means the end of the file was reached, which ends the copy short.
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    position_ += static_cast<int64_t>(done);
    // Set even when nothing was copied; the next read then costs a single seek.
    streamBehind_ = true;
    return done;
}

// Copies through a 4096-byte buffer. ReadSome advances position_, and each chunk is written out in
// full, retrying after EINTR and after short writes.
size_t tDocumentInput::CopyThroughBuffer(int fd, size_t size, int &error)
{
    char buffer[4096];
    size_t done = 0;
    while (done < size) {
        const size_t got = ReadSome(buffer, std::min(size - done, sizeof buffer));
        if (got == 0) {
            if (std::ferror(file_))
                error = EIO;
            break;
        }
        for (size_t written = 0; written < got;) {
            const ssize_t n = ::write(fd, buffer + written, got - written);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                error = n < 0 ? errno : EIO;
                // Returns the bytes actually written, including the part of the current chunk that
                // got out before the error.
                return done + written;
            }
            written += static_cast<size_t>(n);
        }
        done += got;
    }
    return done;
}

bool tDocumentInput::TakeFromBudget(int64_t bytes)
{
    // Asking for more than remains sets failed_. For example, a budget of 100 with a request for
    // 150 fails and leaves the budget at 100.
    if (bytes > budget_) {
        failed_ = true;
        return false;
    }
    budget_ -= bytes;
    return true;
}

} // namespace vocora
