#pragma once
// The sound of a song's export: the song's own media (a file decoded with
// FFmpeg, a MIDI file played on FluidSynth, a CD track from the drive or an
// image), the voice suppressor's reduction on request, then the key and the
// tempo changed with Rubber Band, delivered as float stereo at the rate of the
// video file's sound.

#include "document/VocoraData.h"
#include "platform/mci/PcmSource.h"

#include <functional>
#include <memory>
#include <string>

namespace vocora {

struct tSongMedia {
    std::unique_ptr<mci::tPcmSource> Source;
    int64_t StartMs = 0, LengthMs = 0; // the song's span of the medium
    std::string VideoFile;             // the media file when it holds a picture
};

// Opens the song's media. `soundFont` is the SoundFont for MIDI (empty: the
// system's), `cdDrive` the drive letter for CD tracks (0: the first drive).
// Throws tExportError with the user's message.
tSongMedia OpenSongMedia(const tVocoraData &song, const std::string &soundFont, char cdDrive);

struct tSoundSettings {
    int Key = 0;        // semitones up or down, the tempo kept
    double Rate = 1.0;  // speed, the key kept
    bool ReduceVocals = false;
    int OutputRate = 44100;
};

// Reads the song's span of the medium and hands the processed sound to
// `sink` a run at a time. Stops early (answering false) when `stopped` says
// so. Throws tExportError.
bool ProcessSongSound(tSongMedia &media, const tSoundSettings &settings,
                      const std::function<void(const float *frames, size_t count)> &sink,
                      const std::function<bool()> &stopped);

} // namespace vocora
