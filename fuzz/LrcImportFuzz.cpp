// The LRC reader on arbitrary bytes, and the writer on what it read.
#include "importers/LRCImporter.h"

#include <filesystem>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::filesystem::path out =
        std::filesystem::temp_directory_path() / ("vocora-fuzz-" + std::to_string(::getpid()) + ".lrc");
    vocora::tVocoraData song;
    // Writing syncs the file to disk: only one input in 16 goes on to the writer.
    if (vocora::ImportLrcBytes({reinterpret_cast<const char *>(data), size}, "fuzz.lrc", song, {}, nullptr) &&
        size % 16 == 0)
        vocora::ExportLrcFile(out, song, 0, {}, nullptr);
    return 0;
}
