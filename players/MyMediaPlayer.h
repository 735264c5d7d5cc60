#pragma once
// The chooser that owns the back ends, picks one per song or file and
// forwards the playback calls to it (tMyMediaPlayer), answering for the
// optional parts a back end leaves out.

#include "players/Player.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vocora {

class tVocoraData;

// The root ("D:\\") of every CD-ROM drive, in letter order (none when the
// module that reads drives is missing).
std::vector<std::string> CDDriveRoots();
// The drive to play CDs from: `wanted` when it is one of the roots, else the
// first root's letter, else a space (no drive).
char ChooseCDDriveLetter(char wanted, const std::vector<std::string> &roots);

class tMyMediaPlayer {
public:
    // Every back end of BackEndTable(), each made on its first use.
    explicit tMyMediaPlayer(const tPlayerEnvironment &env);
    // With the given back ends in place of the table's.
    tMyMediaPlayer(const tPlayerEnvironment &env, std::vector<std::unique_ptr<tPlayer>> players);
    ~tMyMediaPlayer();
    tMyMediaPlayer(const tMyMediaPlayer &) = delete;
    tMyMediaPlayer &operator=(const tMyMediaPlayer &) = delete;

    bool OpenSong(const tVocoraData *song, tVideoParent *parent);
    bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background);
    bool OpenCDTrack(int track, tVideoParent *parent, tColour background);
    std::string TakeLastError();
    void CloseCurrent();
    // Makes the back end if it is not made yet; null when it cannot be.
    tPlayer *FindPlayer(uint8_t id) const;
    bool IsPlayerAvailable(uint8_t id) const;
    // The Windows Media Player back end uses its newer control (the windows
    // label it " 9/10" then, " 6" otherwise).
    bool UsesNewerWMPControl() const;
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
    // The key in semitones, where the current back end can change it; the
    // others play the recording's own key (0).
    bool CanChangeKey();
    void SetKey(int semitones);
    int GetKey();

    tPlayer *CurrentPlayer = nullptr;
    tPlayerOrder PlayerOrder{};
    std::string LastError;
    uint8_t PreferredPlayerID = 0;
    std::vector<std::string> CDDrives; // "D:\", ...
    char CDDriveLetter = ' ';

private:
    bool SelectPlayer(uint8_t id);
    bool MayPlay(uint8_t id, const std::string &extension, bool cd) const;
    tPlayerVideo *Video();
    tPlayerRate *Rate();
    tPlayerKey *Key();
    template <class Try>
    bool TryCandidates(Try tryOne);

    // One per back end; the player is made when first asked for.
    struct tSlot {
        uint8_t Id = kPlayerNone;
        const tBackEndDescriptor *Descriptor = nullptr; // null for a given player
        bool Tried = false;
        std::unique_ptr<tPlayer> Player;
    };
    tPlayerEnvironment Env_;
    mutable std::vector<tSlot> Slots_;
};

} // namespace vocora
