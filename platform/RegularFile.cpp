/*
 * Opens files for reading only when they are regular files, and reads whole files under a size
 * limit. tRegularFile owns one descriptor together with the size fstat gave at open. Moves hand
 * both over, Release gives the descriptor to the caller, and Close or the destructor closes it.
 * ReadWhole opens through tRegularFile and fills a std::string or a byte vector, growing it when
 * the file proves longer than its opened size.
 */
#include "platform/RegularFile.h"

#include "platform/SystemInfo.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

namespace vocora {

tRegularFile::~tRegularFile()
{
    Close();
}

tRegularFile::tRegularFile(tRegularFile &&other) noexcept
    : fd_(std::exchange(other.fd_, -1)), size_(std::exchange(other.size_, 0))
{
}

tRegularFile &tRegularFile::operator=(tRegularFile &&other) noexcept
{
    if (this != &other) {
        Close();
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void tRegularFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    size_ = 0;
}

// The size is cleared along with the descriptor, so a released object looks closed.
int tRegularFile::Release()
{
    size_ = 0;
    return std::exchange(fd_, -1);
}

int tRegularFile::Open(const std::filesystem::path &path)
{
    return OpenAt(AT_FDCWD, path.c_str());
}

int tRegularFile::OpenAt(int folderFd, const char *name)
{
    // Any descriptor held before is closed first, even when the new open then fails.
    Close();
    // Without O_NONBLOCK opening a FIFO waits for a writer; O_NOCTTY keeps a
    // terminal named by mistake from becoming ours.
    const int fd = ::openat(folderFd, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return errno;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = kErrorNotRegularFile;
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        err = errno;
    // On any refusal the new descriptor is closed and the object stays closed.
    if (err) {
        ::close(fd);
        return err;
    }
    fd_ = fd;
    size_ = st.st_size;
    return 0;
}

namespace {

template <typename tBytes>
int ReadWhole(const std::filesystem::path &path, int64_t maxSize, tBytes &bytes)
{
    bytes.clear();
    tRegularFile file;
    if (const int err = file.Open(path))
        return err;
    if (file.Size() > maxSize)
        return EFBIG;
    // One byte more than the file held when opened shows whether it grew.
    bytes.resize(static_cast<size_t>(file.Size()) + 1);
    size_t have = 0;
    for (;;) {
        // A full buffer means the file was longer than at open. Past maxSize it is refused;
        // otherwise the buffer grows to twice plus 4096, capped at maxSize + 1 so that one extra
        // byte still reveals a file over the limit. Example: opened at 100 bytes with maxSize
        // 1000, the buffer is 101; when full it grows to min(4298, 1001) = 1001, and filling that
        // gives EFBIG.
        if (have == bytes.size()) {
            if (static_cast<int64_t>(have) > maxSize) {
                bytes.clear();
                return EFBIG;
            }
            bytes.resize(std::min<size_t>(have * 2 + 4096, static_cast<size_t>(maxSize) + 1));
        }
        const ssize_t n = ::read(file.Fd(), bytes.data() + have, bytes.size() - have);
        // An interrupted read is retried, not reported.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int err = errno;
            bytes.clear();
            return err;
        }
        if (n == 0)
            break;
        have += static_cast<size_t>(n);
    }
    // The buffer shrinks to the bytes actually read.
    bytes.resize(have);
    return 0;
}

} // namespace

int ReadRegularFile(const std::filesystem::path &path, int64_t maxSize, std::string &bytes)
{
    return ReadWhole(path, maxSize, bytes);
}

int ReadRegularFile(const std::filesystem::path &path, int64_t maxSize, std::vector<uint8_t> &bytes)
{
    return ReadWhole(path, maxSize, bytes);
}

} // namespace vocora
