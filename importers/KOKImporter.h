#pragma once
// delMP3 karaoke files (.kok): one lyric line per text line, each a run of
// "syllable;seconds,fraction;" units. The music is the MP3 file of the same
// name beside it.

#include "importers/ImportTypes.h"

#include <filesystem>
#include <string_view>

namespace vocora {

// Resets the song first, and again on failure. The result dialog appears
// whenever a form is given.
tImportResult ImportKokFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                            tImportForm *form);
tImportResult ImportKokBytes(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                             const tImportProgress &progress, tImportForm *form);

} // namespace vocora
