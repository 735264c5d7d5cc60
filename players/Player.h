#pragma once
// The player interface every media back end implements (tPlayer): a small
// core that every back end has, and optional parts (video, rate, CD tracks)
// that a back end offers or leaves out. Where a part is left out, the
// chooser (MyMediaPlayer.h) gives the neutral answers.

#include "players/BackEndTable.h"
#include "players/PlayerSettings.h"
#include "players/VideoPanel.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// The drawing surface a back end offers for lyrics straight over its video.
class tOverlaySurface;

using tTranslate = std::function<std::string(std::string_view)>;
std::string NoTranslation(std::string_view text);

// Case-insensitive, like the string list's own search.
bool ExtensionListHas(const std::vector<std::string> &list, std::string_view extension);


// The two timing flags shared by every chooser in the process: set by each
// construction (true, false) and copied from each song that is opened.
struct tPlayerTimingFlags {
    bool TweakWinamp = true;        // the song's TweakWinampTimings
    bool AdjustOtherPlayers = false; // the song's AdjustWMPTimings
};
tPlayerTimingFlags &PlayerTimingFlags();

// Song time from an engine's time and back, for songs timed on Winamp's clock
// (the other-players adjustment flag); unchanged while the flag is clear.
int32_t SongTimeFromEngine(int32_t engineMs, const tPlayerTimingFlags &flags = PlayerTimingFlags());
int32_t EngineTimeFromSong(int32_t songMs, const tPlayerTimingFlags &flags = PlayerTimingFlags());

// What the back ends are built with. A back end loaded from a module reads
// the program's settings and timing flags through these pointers (the
// module has copies of its own that nobody fills).
struct tPlayerEnvironment {
    const tPlayerSettings *Settings = &DefaultPlayerSettings(); // lives as long as the players
    tTranslate Translate = NoTranslation;
    tVideoPanelFactory PanelFactory;           // empty: off-screen panels
    const tPlayerTimingFlags *Timing = &PlayerTimingFlags();
};

// The part of a back end that shows pictures.
class tPlayerVideo {
public:
    virtual ~tPlayerVideo() = default;
    virtual void ActivateVideo() {}
    virtual void SetVideoRect(const tMyRect &rect) = 0;
    virtual void RefreshVideo() = 0;
    virtual void HideCursor() = 0;
    virtual int VideoWidth() = 0;
    virtual int VideoHeight() = 0;
    virtual tOverlaySurface *OverlayDC() { return nullptr; }
    virtual tColour OverlayColorKey() { return 0; }
};

// The part of a back end that plays at other speeds.
class tPlayerRate {
public:
    virtual ~tPlayerRate() = default;
    virtual bool CanChangeRate() = 0;
    virtual void SetRate(double rate) = 0;
    virtual double GetRate() = 0;
};

// The part of a back end that plays in another key at the same tempo, in
// semitones from the recording's own (kMinKey to kMaxKey).
inline constexpr int kMinKey = -6;
inline constexpr int kMaxKey = 6;
class tPlayerKey {
public:
    virtual ~tPlayerKey() = default;
    virtual bool CanChangeKey() = 0;
    virtual void SetKey(int semitones) = 0;
    virtual int GetKey() = 0;
};
// The pitch factor of a key: 2^(semitones / 12).
double KeyPitchFactor(int semitones);

// The part of a back end that plays audio-CD tracks.
class tPlayerCDTracks {
public:
    virtual ~tPlayerCDTracks() = default;
    virtual int TrackCount() = 0;
    virtual bool OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background) = 0;
};

class tPlayer {
public:
    // Takes its extension list from the settings of back end `id`.
    tPlayer(uint8_t id, const tPlayerEnvironment &env);
    virtual ~tPlayer() = default;
    tPlayer(const tPlayer &) = delete;
    tPlayer &operator=(const tPlayer &) = delete;

    uint8_t PlayerID() const { return Id_; }
    // The extensions this back end plays, each with its dot.
    const std::vector<std::string> &Extensions() const { return Extensions_; }
    // Case-insensitive, like the list's own search.
    bool PlaysExtension(std::string_view extension) const;
    // The user's switch for this back end.
    bool IsEnabled() const;
    // It has the CD part and the user lets it play CDs.
    bool CanPlayCDs();

    // The message of the last failed open; empty otherwise.
    std::string LastError;

    // The engine exists.
    virtual bool IsAvailable() = 0;
    // Closes whatever is open first; on failure sets LastError.
    virtual bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background) = 0;
    // Safe to call when nothing is open.
    virtual void Close() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    // In song time (ms); 0 with nothing open.
    virtual int32_t GetPosition() = 0;
    virtual int32_t GetLength() = 0;
    virtual void SetPosition(int32_t position) = 0;
    // A medium is playing or paused.
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;

    // The Windows Media Player back end answers which generation of its
    // control is in use (the windows show " 9/10" or " 6"); the others never
    // have one.
    virtual bool UsesNewerControl() { return false; }

    // The optional parts; null where the back end leaves one out.
    virtual tPlayerVideo *Video() { return nullptr; }
    virtual tPlayerRate *Rate() { return nullptr; }
    virtual tPlayerKey *Key() { return nullptr; }
    virtual tPlayerCDTracks *CDTracks() { return nullptr; }

protected:
    int32_t SongTime(int32_t engineMs) const { return SongTimeFromEngine(engineMs, *Timing_); }
    int32_t EngineTime(int32_t songMs) const { return EngineTimeFromSong(songMs, *Timing_); }

private:
    uint8_t Id_;
    const tPlayerSettings *Settings_;
    const tPlayerTimingFlags *Timing_;
    std::vector<std::string> Extensions_;
};

} // namespace vocora
