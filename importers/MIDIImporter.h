#pragma once
// Standard MIDI Files with lyrics (.mid, .midi, .rmi, .kar) into songs: every
// track with lyrics becomes a song part, its text and lyric events become lines
// with timings, and the MIDI file itself becomes the song's embedded media.

#include "importers/ImportTypes.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace vocora {

// The reader's error codes.
enum : int { kMidiOk = 0, kMidiCannotOpen = 1, kMidiCorrupt = 2, kMidiNotMidi = 3, kMidiTruncated = 4 };

// The header of a Standard MIDI File and its tracks (views into the file's bytes).
struct MidiType {
    uint16_t Format = 0;
    uint16_t TrackCount = 0;
    int16_t Division = 0; // ticks per quarter note; SMPTE timing when negative
    int Error = kMidiOk;
    std::vector<std::string_view> Tracks;

    bool IsSmpte() const { return Division < 0; }
};

MidiType ReadMidiChunks(std::string_view file);

// A file without a tempo event plays at 120 beats a minute.
inline constexpr uint32_t kDefaultMidiTempo = 500000; // microseconds per quarter note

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
