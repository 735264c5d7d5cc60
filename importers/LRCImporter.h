#pragma once
// LRC lyrics files: "[mm:ss.xx]" time tags before each line's text and header
// tags for the title and artist. Import makes one song part whose lines start
// at the tagged times; export writes one part of a song.

#include "importers/ImportTypes.h"

#include <filesystem>
#include <string_view>

namespace vocora {

// Resets the song first, and again on failure. The result dialog appears
// whenever a form is given.
tImportResult ImportLrcFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                            tImportForm *form);
tImportResult ImportLrcBytes(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                             const tImportProgress &progress, tImportForm *form);

// Writes part `partIndex` of the song. Answers 0, or the errno of a failed
// write (ERANGE for a part the song does not have). The callback is not called.
int ExportLrcFile(const std::filesystem::path &file, const tVocoraData &song, int partIndex,
                  const tImportProgress &progress, tImportForm *form);

} // namespace vocora
