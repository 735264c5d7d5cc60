#pragma once
// A whole file's bytes, read-only, mapped rather than copied: the pages the
// system already caches are shared with the program, so reading a file costs
// neither a copy nor fresh memory (on a virtual machine each fresh page of
// memory costs more than reading it). A file another program cuts short
// while it is mapped fails hard on reading past its new end; the readers
// that use this hold a file for the moments one import takes.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace vocora {

class tMappedFile {
public:
    tMappedFile() = default;
    ~tMappedFile();
    tMappedFile(tMappedFile &&other) noexcept;
    tMappedFile &operator=(tMappedFile &&other) noexcept;

    // Maps the regular file; 0 or the errno (EISDIR for a folder,
    // kErrorNotRegularFile for what is not a regular file, EFBIG past
    // maxSize). An empty file maps to no bytes.
    int Open(const std::filesystem::path &file, int64_t maxSize);
    std::string_view Bytes() const { return {static_cast<const char *>(data_), size_}; }

private:
    void Close();

    void *data_ = nullptr;
    size_t size_ = 0;
};

} // namespace vocora
