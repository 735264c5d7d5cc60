#pragma once
// Reading a document file that may be damaged or hostile: every read is checked
// against the file's size, and once a block runs past the end every later read
// fails, so the loader keeps what it read before and stops.

#include <cstdint>
#include <cstddef>
#include <cstdio>
#include <filesystem>

namespace vocora {

class tDocumentInput {
public:
    tDocumentInput() = default;
    ~tDocumentInput();
    tDocumentInput(const tDocumentInput &) = delete;
    tDocumentInput &operator=(const tDocumentInput &) = delete;

    // 0 or the errno of opening the file.
    int Open(const std::filesystem::path &path);

    int64_t Size() const { return size_; }
    int64_t Position() const { return position_; }
    int64_t Remaining() const { return failed_ ? 0 : size_ - position_; }
    // True once a read or a seek ran past the end of the file.
    bool Failed() const { return failed_; }

    // Stops reading: a block ran past the end of the file.
    void MarkFailed() { failed_ = true; }

    bool Seek(int64_t position);
    bool Skip(int64_t count) { return Seek(position_ + count); }
    // Reads exactly `size` bytes or fails (and then reads nothing more).
    bool Read(void *data, size_t size);
    // Reads at most `size` bytes without failing; answers how many came.
    size_t ReadSome(void *data, size_t size);
    // Copies at most `size` bytes to the end of the file `fd`; answers how
    // many. Fewer come when the document ends (a damaged file) or on an
    // error, whose errno (a full disk, a failed read) goes to `error`.
    size_t CopyTo(int fd, size_t size, int &error);

    // Bytes of embedded blocks that may still be held in memory: a file can
    // not name more embedded data than it holds, however its positions point.
    bool TakeFromBudget(int64_t bytes);

private:
    size_t CopyThroughBuffer(int fd, size_t size, int &error);
    bool CatchUp();

    std::FILE *file_ = nullptr;
    int64_t size_ = 0;
    int64_t position_ = 0;
    int64_t budget_ = 0;
    bool failed_ = false;
    bool streamBehind_ = false; // the file offset moved under the buffered stream
};

} // namespace vocora
