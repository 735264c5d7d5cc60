#pragma once
// Opens any file the program reads by its extension: songs (.vrd) are loaded,
// MIDI/KAR, LRC and KOK files imported.

#include "importers/ImportTypes.h"

#include <filesystem>

namespace vocora {

enum class tFileType { Unknown, Song, Midi, Lrc, Kok };

// By the extension, in any case: VRD; MID, MIDI, KAR, RMI; LRC; KOK.
tFileType FileTypeOf(const std::filesystem::path &file);

// Resets the song and fills it from the file. Songs are loaded with their media.
tImportResult OpenFileByType(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form);

} // namespace vocora
