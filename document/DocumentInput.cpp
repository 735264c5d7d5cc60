#include "document/DocumentInput.h"

#include <cerrno>
#include <sys/stat.h>

namespace vocora {

tDocumentInput::~tDocumentInput()
{
    if (file_)
        std::fclose(file_);
}

int tDocumentInput::Open(const std::filesystem::path &path)
{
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
    budget_ = size_;
    return 0;
}

bool tDocumentInput::Seek(int64_t position)
{
    if (failed_ || position < 0 || position > size_) {
        failed_ = true;
        return false;
    }
    if (position != position_ && ::fseeko(file_, position, SEEK_SET) != 0) {
        failed_ = true;
        return false;
    }
    position_ = position;
    return true;
}

bool tDocumentInput::Read(void *data, size_t size)
{
    if (failed_ || static_cast<int64_t>(size) > size_ - position_) {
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
    if (failed_)
        return 0;
    const size_t n = std::fread(data, 1, size, file_);
    position_ += static_cast<int64_t>(n);
    return n;
}

bool tDocumentInput::TakeFromBudget(int64_t bytes)
{
    if (bytes > budget_) {
        failed_ = true;
        return false;
    }
    budget_ -= bytes;
    return true;
}

} // namespace vocora
