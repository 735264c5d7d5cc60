#pragma once
// Writes a file the user cares about without ever leaving it half written:
// the bytes go to a new file beside the target, which replaces the target only
// after a complete, flushed write. Until Commit succeeds the old file stays as
// it was; a writer destroyed without Commit removes its temporary file.
//
// Only a regular file (or a new name) is replaced. A character device or a
// FIFO (/dev/null, /dev/stdout, a pipe) is written into at Commit, never
// replaced by a file; what ExamineWriteTarget refuses (a read-only file, a
// folder, a socket) fails Open.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vocora {

class tAtomicFile {
public:
    tAtomicFile() = default;
    ~tAtomicFile();
    tAtomicFile(const tAtomicFile &) = delete;
    tAtomicFile &operator=(const tAtomicFile &) = delete;

    // Creates the temporary file beside `target` (for a device or a FIFO:
    // opens it, and an unnamed file in the temporary folder to build the
    // bytes in). Answers 0 or the errno (see ExamineWriteTarget).
    int Open(const std::filesystem::path &target);

    // Sequential writes go through a buffer. Answer false after any error;
    // once a write failed every later call fails too.
    bool Write(const void *data, size_t size);
    int64_t Position() const { return position_; }
    // Appends at most `size` bytes read from the file `fd` at its current
    // offset; answers how many came (fewer when that file ends or on error).
    size_t CopyFrom(int fd, size_t size);

    // Overwrites bytes already written (the final header), then goes on at the end.
    bool WriteAt(int64_t offset, const void *data, size_t size);

    // Flushes, syncs and renames over the target (copies into a device or a
    // FIFO). Answers 0 or the errno.
    int Commit();
    // Whether Commit waits for the bytes to reach the disk (it does unless
    // told otherwise). A file that can be made again from its sources may
    // skip the wait; it still replaces the target only when complete.
    void SetSyncOnCommit(bool sync) { sync_ = sync; }
    // Removes the temporary file; the target is untouched.
    void Abort();

    int LastError() const { return error_; }

private:
    // 0 or the errno; -1 when the target turned out a regular file after all.
    int OpenStream(const std::filesystem::path &target);
    int CommitStream();
    // The file written until Commit (unnamed where the file system allows),
    // and the hidden name it takes beside the target to be renamed over it.
    int CreateTemp();
    int NameTemp();
    bool Flush();
    bool Fail(int err);

    int fd_ = -1;
    int streamFd_ = -1; // the device or FIFO written into at Commit
    int error_ = 0;
    int64_t position_ = 0;
    bool sync_ = true;
    std::vector<uint8_t> buffer_;
    std::filesystem::path target_;
    std::filesystem::path temp_;
};

// The whole of `bytes` as the new content of `target`, through a tAtomicFile.
// Answers 0 or the errno.
int WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes);

} // namespace vocora
