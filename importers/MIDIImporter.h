#pragma once
// Standard MIDI Files with lyrics (.mid, .midi, .rmi, .kar) into songs: every
// track with lyrics becomes a song part, its text and lyric events become lines
// with timings, and the MIDI file itself becomes the song's embedded media.

#include "importers/ImportTypes.h"
#include "platform/MidiFile.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vocora {

// The song is reset first and again on failure. Without a progress callback
// the import shows nothing; with one (and a form) it shows its messages and the
// result dialog.
tImportResult ImportMidiFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form);

// The same import from bytes already in memory; `fileName` names the file in
// messages.
tImportResult ImportMidiBytes(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                              const tImportProgress &progress, tImportForm *form);

} // namespace vocora
