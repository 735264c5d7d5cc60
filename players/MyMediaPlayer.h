#pragma once
// The player interface every media back end implements (tPlayer), and the
// chooser that owns the back ends, picks one per song or file and forwards
// the playback calls to it (tMyMediaPlayer).

#include "players/PlayerSettings.h"
#include "players/VideoPanel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

class tVocoraData;
// The drawing surface a back end offers for lyrics straight over its video.
class tOverlaySurface;

using tTranslate = std::function<std::string(std::string_view)>;
std::string NoTranslation(std::string_view text);

// The root ("D:\\") of every CD-ROM drive, in letter order.
std::vector<std::string> CDDriveRoots();
// The drive to play CDs from: `wanted` when it is one of the roots, else the
// first root's letter, else a space (no drive).
char ChooseCDDriveLetter(char wanted, const std::vector<std::string> &roots);

// The name a player goes by in the program's windows ("MCI Player", ...), untranslated.
std::string PlayerName(uint8_t id);

// The two timing flags shared by every chooser in the process: set by each
// construction (true, false) and copied from each song that is opened.
struct tPlayerTimingFlags {
    bool TweakWinamp = true;        // the song's TweakWinampTimings
    bool AdjustOtherPlayers = false; // the song's AdjustWMPTimings
};
tPlayerTimingFlags &PlayerTimingFlags();

// Song time from an engine's time and back, for songs timed on Winamp's clock
// (the other-players adjustment flag); unchanged while the flag is clear.
int32_t SongTimeFromEngine(int32_t engineMs);
int32_t EngineTimeFromSong(int32_t songMs);

class tPlayer {
public:
    explicit tPlayer(std::string_view extensionSetting);
    virtual ~tPlayer() = default;
    tPlayer(const tPlayer &) = delete;
    tPlayer &operator=(const tPlayer &) = delete;

    // The extensions this back end plays, each with its dot.
    const std::vector<std::string> &Extensions() const { return Extensions_; }
    // Case-insensitive, like the list's own search.
    bool PlaysExtension(std::string_view extension) const;

    // The message of the last failed open; empty otherwise.
    std::string LastError;

    virtual void ActivateVideo() = 0;
    virtual bool IsEnabled() = 0;
    virtual uint8_t PlayerID() = 0;
    virtual bool IsAvailable() = 0;
    virtual tOverlaySurface *OverlayDC() = 0;
    virtual int TrackCount() = 0;
    virtual int32_t GetPosition() = 0;
    virtual int32_t GetLength() = 0;
    virtual void SetPosition(int32_t position) = 0;
    virtual void SetVideoRect(const tMyRect &rect) = 0;
    virtual void RefreshVideo() = 0;
    virtual bool CanPlayCDs() = 0;
    virtual bool CanChangeRate() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background) = 0;
    virtual bool OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background) = 0;
    virtual void Close() = 0;
    virtual void SetRate(double rate) = 0;
    virtual double GetRate() = 0;
    virtual void HideCursor() = 0;
    virtual int VideoWidth() = 0;
    virtual int VideoHeight() = 0;
    virtual tColour OverlayColorKey() = 0;

private:
    std::vector<std::string> Extensions_;
};

// What the back ends are built with.
struct tPlayerEnvironment {
    const tPlayerSettings *Settings = &DefaultPlayerSettings(); // lives as long as the players
    tTranslate Translate = NoTranslation;
    tVideoPanelFactory PanelFactory;           // empty: off-screen panels
};

// Every back end this build has, in construction order (Winamp, Windows Media
// Player, MCI, QuickTime, DirectShow; those not built yet are left out).
std::vector<std::unique_ptr<tPlayer>> MakeBackEnds(const tPlayerEnvironment &env);

class tMyMediaPlayer {
public:
    explicit tMyMediaPlayer(const tPlayerEnvironment &env);
    // With the given back ends in place of MakeBackEnds'.
    tMyMediaPlayer(const tPlayerEnvironment &env, std::vector<std::unique_ptr<tPlayer>> players);
    ~tMyMediaPlayer();
    tMyMediaPlayer(const tMyMediaPlayer &) = delete;
    tMyMediaPlayer &operator=(const tMyMediaPlayer &) = delete;

    bool OpenSong(const tVocoraData *song, tVideoParent *parent);
    bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background);
    bool OpenCDTrack(int track, tVideoParent *parent, tColour background);
    std::string TakeLastError();
    void CloseCurrent();
    tPlayer *FindPlayer(uint8_t id) const;
    bool IsPlayerAvailable(uint8_t id) const;
    void RefreshCDDrives();

    // Forwarders to the current back end, neutral without one.
    uint8_t PlayerID();
    int32_t GetPosition();
    int32_t GetLength();
    void SetPosition(int32_t position);
    void Play();
    void Pause();
    void Stop();
    bool IsPlaying();
    bool IsPaused();
    void SetVideoRect(const tMyRect &rect);
    void RefreshVideo();
    void ActivateVideo();
    void HideCursor();
    tOverlaySurface *OverlayDC();
    tColour OverlayColorKey();
    int VideoWidth();
    int VideoHeight();
    bool CanChangeRate();
    void SetRate(double rate);
    double GetRate();

    tPlayer *CurrentPlayer = nullptr;
    tPlayerOrder PlayerOrder{};
    std::string LastError;
    uint8_t PreferredPlayerID = 0;
    std::vector<std::string> CDDrives; // "D:\", ...
    char CDDriveLetter = ' ';

private:
    bool SelectPlayer(uint8_t id);
    template <class Try>
    bool TryCandidates(Try tryOne);

    tPlayerEnvironment Env_;
    std::vector<std::unique_ptr<tPlayer>> Players_;
};

} // namespace vocora
