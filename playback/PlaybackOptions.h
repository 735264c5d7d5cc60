#pragma once
// What playback reads from the user's settings. The application fills this
// record from its settings and installs where the few values that playback
// changes itself (the controls' size) are saved.

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vocora {

inline constexpr int kExternalEventCount = 4;

struct tSoundEffect {
    std::string Filename;
    uint16_t Shortkey = 0; // key code
    bool operator==(const tSoundEffect &) const = default;
};

// ExternalControls: the port and the message of each of the four events.
struct tExternalControlOptions {
    bool EnableControls = false;
    std::string EnablePort = "LPT1";
    std::array<std::string, kExternalEventCount> SendData{"0F", "FF", "0F", "00"};
    std::array<bool, kExternalEventCount> Enable{true, false, false, true};
    bool operator==(const tExternalControlOptions &) const = default;
};

// How the black screen behind the karaoke window is filled.
enum : int { kBgCentre = 0, kBgTile = 1, kBgStretch = 2 };

struct tPlaybackBGOptions {
    std::string FileName;       // MiscSettings\BgScreenFileName; empty: the artwork
    int StretchMode = kBgCentre; // MiscSettings\ScreenStretchMode
    bool MaintainAspect = true; // MiscSettings\BgMaintainAspect, for stretching
    bool operator==(const tPlaybackBGOptions &) const = default;
};

struct tPlaybackOptions {
    bool FullScreen = true;              // eMultiMon\FullScreen: the black screen behind the window
    bool DelayWait = false;              // MiscSettings\DelayWait
    bool TitleClickWait = false;         // Playback\TitleClickWait
    bool Framerate = false;              // Playback\Framerate
    bool ShrinkPlaybackControls = false; // MiscSettings\ShrinkPlaybackControls
    // Playback\AudioLatency: how long the sound takes from the media position
    // to the singer's ears (a Bluetooth speaker, a receiver, a mixing desk);
    // lyrics, ball and line changes are drawn that much later.
    int AudioLatencyMs = 0;
    tPlaybackBGOptions Background;
    tExternalControlOptions ExternalControls;
    std::vector<tSoundEffect> SoundEffects;
    bool operator==(const tPlaybackOptions &) const = default;
};

inline constexpr int kMinAudioLatencyMs = -500;
inline constexpr int kMaxAudioLatencyMs = 500;

tPlaybackOptions &PlaybackOptions();

// Keeps a change that playback made to its options (the application writes
// it into its settings and saves them). Nothing is kept until one is set.
using tPlaybackOptionsSaver = std::function<void(const tPlaybackOptions &)>;
void SetPlaybackOptionsSaver(tPlaybackOptionsSaver saver);
void SavePlaybackOptions();

// The key each song was last played in, kept by the application (in the
// settings, not in the song file) under a name made from the song's titles
// and media. Without a store every song plays in its own key.
class tVocoraData;
std::string SongKeyName(const tVocoraData &song);
using tSongKeyReader = std::function<int(const std::string &name)>;
using tSongKeyWriter = std::function<void(const std::string &name, int key)>;
void SetSongKeyStore(tSongKeyReader read, tSongKeyWriter write);
int StoredSongKey(const std::string &name);
void StoreSongKey(const std::string &name, int key);

} // namespace vocora
