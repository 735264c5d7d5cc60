#include "platform/AtomicFile.h"

#include "platform/SystemInfo.h"
#include "platform/TempFiles.h"
#include "platform/WriteTarget.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {
namespace {
constexpr size_t kBufferSize = 1 << 16;

bool WriteAll(int fd, const uint8_t *data, size_t size, int64_t offset, int &err)
{
    while (size > 0) {
        const ssize_t n = offset < 0 ? ::write(fd, data, size) : ::pwrite(fd, data, size, offset);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            err = errno;
            return false;
        }
        if (n == 0) {
            err = EIO;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
        if (offset >= 0)
            offset += n;
    }
    return true;
}

std::filesystem::path FolderOf(const std::filesystem::path &target)
{
    return target.parent_path().empty() ? std::filesystem::path(".") : target.parent_path();
}

std::string ProcFdPath(int fd)
{
    return "/proc/self/fd/" + std::to_string(fd);
}

// Six letters or digits, as mkstemp puts in place of its XXXXXX.
std::string RandomSuffix()
{
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    uint8_t bytes[6];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != sizeof bytes)
        for (uint8_t &b : bytes)
            b = static_cast<uint8_t>(std::rand());
    std::string suffix;
    for (uint8_t b : bytes)
        suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

} // namespace

tAtomicFile::~tAtomicFile()
{
    Abort();
}

int tAtomicFile::Open(const std::filesystem::path &target)
{
    Abort();
    error_ = 0;
    position_ = 0;
    buffer_.clear();
    buffer_.reserve(kBufferSize);

    const tWriteTarget kind = ExamineWriteTarget(target);
    if (kind.Error) {
        error_ = kind.Error;
        return error_;
    }
    if (kind.Kind == tWriteTargetKind::Stream) {
        if (const int err = OpenStream(target); err >= 0)
            return err;
        // It became a regular file meanwhile: replace it as one.
    }

    // Write beside the file a link points to, so that the link stays a link.
    std::error_code ec;
    target_ = target;
    if (std::filesystem::is_symlink(target, ec)) {
        auto real = std::filesystem::canonical(target, ec);
        if (!ec)
            target_ = real;
    }

    if (const int err = CreateTemp()) {
        error_ = err;
        return error_;
    }

    // Keep the permissions of the file being replaced, else the usual ones.
    struct stat st {};
    mode_t mode;
    if (::stat(target_.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd_, mode);
    return 0;
}

int tAtomicFile::CreateTemp()
{
    const std::filesystem::path folder = FolderOf(target_);
    // Unnamed until Commit, where possible: a write cut short, even by
    // SIGKILL, then leaves nothing beside the target.
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ >= 0) {
        if (::access(ProcFdPath(fd_).c_str(), F_OK) == 0)
            return 0;
        ::close(fd_); // no /proc to give it a name through
    }
    // Elsewhere a hidden name beside the target, removed if a signal ends us.
    std::string name = (folder / ("." + target_.filename().string() + ".XXXXXX")).string();
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0)
        return errno;
    temp_ = name;
    RemoveOnSignal(temp_);
    return 0;
}

int tAtomicFile::NameTemp()
{
    if (!temp_.empty())
        return 0;
    // An unnamed file can not be renamed over the target: it gets a hidden
    // name of its own first, for the moment until the rename.
    const std::filesystem::path folder = FolderOf(target_);
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::filesystem::path name = folder / ("." + target_.filename().string() + "." + RandomSuffix());
        RemoveOnSignal(name);
        if (::linkat(AT_FDCWD, ProcFdPath(fd_).c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
            temp_ = name;
            return 0;
        }
        const int err = errno;
        ForgetOnSignal(name);
        if (err != EEXIST)
            return err;
    }
    return EEXIST;
}

int tAtomicFile::OpenStream(const std::filesystem::path &target)
{
    // Opened now, as a shell opens a redirection: a FIFO waits here for its
    // reader, and a device the user may not write is refused before any work.
    streamFd_ = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    if (streamFd_ < 0) {
        error_ = errno;
        return error_;
    }
    struct stat st {};
    if (::fstat(streamFd_, &st) != 0 || !(S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode))) {
        ::close(streamFd_);
        streamFd_ = -1;
        return -1;
    }
    // Writers patch their header at the end and a pipe can not go back, and a
    // failed save must put nothing into the pipe: the bytes are built in an
    // unnamed file and copied in at Commit. On disk rather than in memory (a
    // song with its media or a video runs to hundreds of megabytes), and
    // unnamed, so a save that is killed leaves nothing behind.
    const std::filesystem::path folder = TempFolder();
    fd_ = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd_ < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a named one, unlinked at once.
        std::string pattern = (folder / ".vocora-spool.XXXXXX").string();
        fd_ = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd_ >= 0)
            ::unlink(pattern.c_str());
    }
    if (fd_ < 0) {
        error_ = errno;
        ::close(streamFd_);
        streamFd_ = -1;
        return error_;
    }
    target_ = target;
    return 0;
}

int tAtomicFile::CommitStream()
{
    int err = 0;
    if (::lseek(fd_, 0, SEEK_SET) != 0)
        err = errno;
    buffer_.resize(kBufferSize);
    while (err == 0) {
        const ssize_t n = ::read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            err = errno;
        if (n <= 0)
            break;
        WriteAll(streamFd_, buffer_.data(), static_cast<size_t>(n), -1, err);
    }
    buffer_.clear();
    if (::close(streamFd_) != 0 && err == 0)
        err = errno;
    streamFd_ = -1;
    error_ = err;
    Abort();
    return err;
}

bool tAtomicFile::Fail(int err)
{
    if (error_ == 0)
        error_ = err;
    return false;
}

bool tAtomicFile::Flush()
{
    if (error_)
        return false;
    if (buffer_.empty())
        return true;
    int err = 0;
    if (!WriteAll(fd_, buffer_.data(), buffer_.size(), -1, err))
        return Fail(err);
    buffer_.clear();
    return true;
}

bool tAtomicFile::Write(const void *data, size_t size)
{
    if (fd_ < 0)
        return Fail(EBADF);
    if (error_)
        return false;
    const auto *bytes = static_cast<const uint8_t *>(data);
    if (buffer_.size() + size > kBufferSize) {
        if (!Flush())
            return false;
        if (size >= kBufferSize) {
            int err = 0;
            if (!WriteAll(fd_, bytes, size, -1, err))
                return Fail(err);
            position_ += static_cast<int64_t>(size);
            return true;
        }
    }
    buffer_.insert(buffer_.end(), bytes, bytes + size);
    position_ += static_cast<int64_t>(size);
    return true;
}

size_t tAtomicFile::CopyFrom(int fd, size_t size)
{
    if (fd_ < 0 || !Flush())
        return 0;
    size_t done = 0;
    bool inKernel = true;
    uint8_t buffer[1 << 16];
    while (done < size) {
        ssize_t n = -1;
        if (inKernel) {
            n = ::copy_file_range(fd, nullptr, fd_, nullptr, size - done, 0);
            if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                inKernel = false; // this pair of file systems can not copy in the kernel
                continue;
            }
        } else {
            n = ::read(fd, buffer, std::min(size - done, sizeof buffer));
            int err = 0;
            if (n > 0 && !WriteAll(fd_, buffer, static_cast<size_t>(n), -1, err)) {
                Fail(err);
                break;
            }
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            Fail(errno);
            break;
        }
        if (n == 0)
            break;
        done += static_cast<size_t>(n);
    }
    position_ += static_cast<int64_t>(done);
    return done;
}

bool tAtomicFile::WriteAt(int64_t offset, const void *data, size_t size)
{
    if (fd_ < 0)
        return Fail(EBADF);
    if (!Flush())
        return false;
    int err = 0;
    if (!WriteAll(fd_, static_cast<const uint8_t *>(data), size, offset, err))
        return Fail(err);
    return true;
}

int tAtomicFile::Commit()
{
    if (fd_ < 0)
        return error_ ? error_ : EBADF;
    if (streamFd_ >= 0) {
        if (!Flush()) {
            Abort();
            return error_;
        }
        return CommitStream();
    }
    if (!Flush() || (sync_ && ::fsync(fd_) != 0)) {
        if (!error_)
            error_ = errno;
        Abort();
        return error_;
    }
    if (const int err = NameTemp()) {
        error_ = err;
        Abort();
        return error_;
    }
    if (::close(fd_) != 0) {
        fd_ = -1;
        error_ = errno;
        Abort();
        return error_;
    }
    fd_ = -1;
    if (::rename(temp_.c_str(), target_.c_str()) != 0) {
        error_ = errno;
        Abort();
        return error_;
    }
    ForgetOnSignal(temp_);
    temp_.clear();
    if (!sync_)
        return 0;
    // Make the rename itself durable.
    const auto dir = target_.parent_path().empty() ? std::filesystem::path(".") : target_.parent_path();
    const int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return 0;
}

void tAtomicFile::Abort()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (streamFd_ >= 0) {
        ::close(streamFd_);
        streamFd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        ForgetOnSignal(temp_);
        temp_.clear();
    }
    buffer_.clear();
}

int WriteFileAtomically(const std::filesystem::path &target, std::string_view bytes)
{
    tAtomicFile file;
    if (const int error = file.Open(target))
        return error;
    if (!file.Write(bytes.data(), bytes.size()))
        return file.LastError();
    return file.Commit();
}

} // namespace vocora
