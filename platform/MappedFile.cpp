#include "platform/MappedFile.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vocora {

tMappedFile::~tMappedFile()
{
    Close();
}

tMappedFile::tMappedFile(tMappedFile &&other) noexcept
    : data_(std::exchange(other.data_, nullptr)), size_(std::exchange(other.size_, 0))
{
}

tMappedFile &tMappedFile::operator=(tMappedFile &&other) noexcept
{
    if (this != &other) {
        Close();
        data_ = std::exchange(other.data_, nullptr);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

void tMappedFile::Close()
{
    if (data_)
        ::munmap(data_, size_);
    data_ = nullptr;
    size_ = 0;
}

int tMappedFile::Open(const std::filesystem::path &file, int64_t maxSize)
{
    Close();
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (S_ISDIR(st.st_mode))
        err = EISDIR;
    else if (!S_ISREG(st.st_mode))
        err = EINVAL;
    else if (st.st_size > maxSize)
        err = EFBIG;
    else if (st.st_size > 0) {
        // Populated at once: one call instead of a fault for every page.
        void *data = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (data == MAP_FAILED)
            err = errno;
        else
            data_ = data, size_ = static_cast<size_t>(st.st_size);
    }
    ::close(fd);
    return err;
}

} // namespace vocora
