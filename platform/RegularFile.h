#pragma once
// Opening a file the user named, for reading, only when it is a regular file.
// A FIFO where a song, a playlist or a settings file is expected would block
// the open, and then every read, until some other program writes into it; a
// device may never end. The open itself never waits: what is not a regular
// file is refused before a single byte is read.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vocora {

class tRegularFile {
public:
    tRegularFile() = default;
    ~tRegularFile();
    tRegularFile(tRegularFile &&other) noexcept;
    tRegularFile &operator=(tRegularFile &&other) noexcept;

    // 0, the errno of opening, EISDIR for a folder, or kErrorNotRegularFile
    // for a FIFO, a device or a socket. The descriptor reads blocking as usual.
    int Open(const std::filesystem::path &path);
    // The same for `name` inside the open folder `folderFd` (AT_FDCWD: a path).
    int OpenAt(int folderFd, const char *name);

    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    // The size when it was opened.
    int64_t Size() const { return size_; }
    // Hands the descriptor over; the caller closes it.
    int Release();
    void Close();

private:
    int fd_ = -1;
    int64_t size_ = 0;
};

// Reads a whole regular file of at most `maxSize` bytes into `bytes`. Answers
// 0, an error of Open, the errno of a failed read, or EFBIG for a file larger
// than `maxSize` (checked before reading, and again should it grow meanwhile).
int ReadRegularFile(const std::filesystem::path &path, int64_t maxSize, std::string &bytes);
int ReadRegularFile(const std::filesystem::path &path, int64_t maxSize, std::vector<uint8_t> &bytes);

} // namespace vocora
