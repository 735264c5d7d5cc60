// The song reader on arbitrary bytes, with and without embedded data.
#include "document/VocoraData.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

// Each run writes the input to one file and reads it back twice, once with the full loader and
// once with the quick record reader, so both parsers see the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The process id in the name keeps parallel fuzzing processes apart; within one process the
    // file is overwritten on every run.
    static const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vocora-fuzz-" + std::to_string(::getpid()) + ".vrd");
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    vocora::tVocoraData doc;
    // The flag follows the size's parity, so both ways of loading are reached.
    doc.LoadFromFile(path, size % 2 == 0);
    vocora::tSongRecord record;
    vocora::QuickReadSongRecord(path, record);
    return 0;
}
