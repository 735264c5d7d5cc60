// The LRC reader on arbitrary bytes, and the writer on what it read.
#include "fuzz/FuzzInputFile.h"
#include "importers/LRCImporter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::filesystem::path out = vocora::fuzz::InputPath(".lrc");
    vocora::tVocoraData song;
    // Writing syncs the file to disk: only one input in 16 goes on to the writer.
    if (vocora::ImportLrcBytes({reinterpret_cast<const char *>(data), size}, "fuzz.lrc", song, {}, nullptr) &&
        size % 16 == 0)
        vocora::ExportLrcFile(out, song, 0, {}, nullptr);
    return 0;
}
