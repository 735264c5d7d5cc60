/*
 * Maps a regular file whole, read-only and private: Open checks it through tRegularFile and
 * refuses sizes past maxSize. Close unmaps, and Open, the destructor and move assignment all call
 * it first. A move hands the mapping over and leaves the source empty.
 */
#include "platform/MappedFile.h"

#include "platform/RegularFile.h"

#include <sys/mman.h>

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
    tRegularFile in;
    if (const int err = in.Open(file))
        return err;
    if (in.Size() > maxSize)
        return EFBIG;
    // mmap refuses a length of 0, so an empty file keeps no mapping and Bytes is an empty view.
    if (in.Size() == 0)
        return 0;
    // Populated at once: one call instead of a fault for every page.
    const auto size = static_cast<size_t>(in.Size());
    void *data = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, in.Fd(), 0);
    if (data == MAP_FAILED)
        return errno;
    data_ = data;
    size_ = size;
    return 0;
}

} // namespace vocora
