#pragma once
// A karaoke video of a song: the karaoke screen as the playback window shows
// it (the title, the background or slide show, the lyrics of every part with
// the ball and the instrumental animations, the song's video under them),
// composed frame by frame by the same screen classes, with the song's own
// sound, written as an MP4 file of H.264 and AAC. The pictures are encoded on
// a thread beside the composition; the file takes the target's name only when
// complete, so a stopped or failed export leaves nothing under that name.

#include "document/VocoraData.h"
#include "playback/PlaybackSession.h"
#include "render/RenderOptions.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>

namespace vocora {

// The tempo as a percentage of the recording's speed, in the karaoke
// window's range.
inline constexpr int kMinExportTempo = static_cast<int>(kMinRate * 100 + 0.5);
inline constexpr int kMaxExportTempo = static_cast<int>(kMaxRate * 100 + 0.5);
inline constexpr int kMinExportFps = 1, kMaxExportFps = 60;
inline constexpr int32_t kMinExportSide = 16;

struct tExportOptions {
    std::filesystem::path Output;
    int32_t Width = 1280, Height = 720;
    int Fps = 30;
    bool Title = true;      // the title screen first (else video time is media time)
    int Key = 0;            // semitones, kMinSongKey..kMaxSongKey
    int Tempo = 100;        // percent of the recording's speed
    bool ReduceVocals = false;
    std::string SoundFont;  // for MIDI media; empty: the system's
    char CDDrive = 0;       // for CD tracks; 0: the first drive
    tRenderOptions Render;  // the user's lyric settings (the program's defaults unless filled)
};

// Why the options cannot be used (English, for the user), or empty.
std::string CheckExportOptions(const tExportOptions &options);

enum class tExportOutcome { Written, Stopped, Failed };

struct tExportResult {
    tExportOutcome Outcome = tExportOutcome::Failed;
    std::string Text;   // the message (English; the caller translates it)
    std::string Detail; // what the system said, shown after it
};

struct tExportProgress {
    int64_t Done = 0, Total = 0; // video frames
};

class tVideoExporter {
public:
    tVideoExporter(const tVocoraData &song, tExportOptions options) : song_(song), options_(std::move(options)) {}

    // The whole export, on the caller's thread. Progress is called from it.
    tExportResult Run();
    // Asks a running export to stop (from any thread, or a signal handler).
    void Stop() { stop_.store(true); }

    std::function<void(const tExportProgress &)> Progress;

private:
    bool Stopped() const { return stop_.load(); }

    const tVocoraData &song_;
    tExportOptions options_;
    std::atomic<bool> stop_{false};
};

} // namespace vocora
