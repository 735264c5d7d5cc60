// A playlist (.vpl) on arbitrary bytes: the reader, the entries as batch play
// takes them apart, and the writer on what was read.
#include "fuzz/FuzzInputFile.h"
#include "playback/BatchKaraokeFile.h"
#include "playback/BatchMode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto path = vocora::fuzz::WriteInput(data, size, ".vpl");
    vocora::tBatchKaraokeFile list;
    if (!list.LoadPlaylist(path))
        return 0;
    for (const std::string &entry : list.Entries) {
        vocora::tBatchKaraokeFile::AsksForMedia(entry);
        vocora::tBatchKaraokeFile::EntryPath(entry);
    }
    int draws = 0;
    vocora::BatchRunOrder(list, [&draws](int high) { return high <= 0 ? 0 : ++draws % (high + 1); });
    // Writing syncs the file to disk: only one input in 16 goes on to the writer.
    if (size % 16 == 0)
        list.SavePlaylist(vocora::fuzz::InputPath("-out.vpl"));
    return 0;
}
