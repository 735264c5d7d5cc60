#pragma once
// Readers that take a file name get each input through a file of this
// process's own in the temporary folder.

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace vocora::fuzz {

// The path of this process's file with the given extension.
inline std::filesystem::path InputPath(const std::string &extension)
{
    return std::filesystem::temp_directory_path() /
           ("vocora-fuzz-" + std::to_string(::getpid()) + extension);
}

// Writes the input to that file and answers its path.
inline std::filesystem::path WriteInput(const uint8_t *data, size_t size, const std::string &extension)
{
    const std::filesystem::path path = InputPath(extension);
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    return path;
}

} // namespace vocora::fuzz
