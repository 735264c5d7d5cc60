#pragma once
// The MCI back end (identifier 4): media files and audio-CD tracks through
// the MCI device layer, with the video on a panel of its own and the
// "CD-Reject" filter for drives that report positions badly.

#include "platform/mci/MciDevice.h"
#include "players/Player.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace vocora {

// The element that names a CD track: drive E, track 7 → "E:\track07.cda".
std::string CDTrackFileName(char driveLetter, int track);

// Holds back a CD position that leaps ahead of the time that passed since the
// last accepted one, for up to kMaxHolds readings in a row.
class tCDRejectFilter {
public:
    static constexpr int kMaxHolds = 20;
    void Reset(int32_t acceptedMs, int64_t nowMs);
    void Clear();
    int32_t Filter(int32_t positionMs, bool paused, int64_t nowMs);

private:
    int32_t LastAccepted_ = -1;
    int64_t AcceptedAt_ = 0;
    int Holds_ = 0;
};

// Plays at its own speed only: no rate part. The key part changes the key of
// MIDI songs always, of sound files and CDs where the device has its pitch
// shifter.
class tMCIPlayer : public tPlayer, public tPlayerVideo, public tPlayerCDTracks, public tPlayerKey {
public:
    explicit tMCIPlayer(const tPlayerEnvironment &env);
    ~tMCIPlayer() override;

    bool IsAvailable() override;
    bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int32_t GetPosition() override;
    int32_t GetLength() override;
    void SetPosition(int32_t position) override;
    bool IsPlaying() override;
    bool IsPaused() override;
    tPlayerVideo *Video() override { return this; }
    tPlayerCDTracks *CDTracks() override { return this; }
    tPlayerKey *Key() override { return this; }

    void ActivateVideo() override;
    void SetVideoRect(const tMyRect &rect) override;
    void RefreshVideo() override;
    void HideCursor() override;
    int VideoWidth() override { return VideoWidth_; }
    int VideoHeight() override { return VideoHeight_; }

    bool CanChangeKey() override;
    // Clamped to kMinKey..kMaxKey; a new medium plays in its own key.
    void SetKey(int semitones) override;
    int GetKey() override;

    int TrackCount() override;
    bool OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background) override;

    // The clock of the CD-Reject filter (milliseconds; TickCount by default).
    std::function<int64_t()> Now;
    // What lies beneath, for tests and measurements.
    tVideoPanel &Panel() { return *Panel_; }
    mci::tMciDevice *Device() { return Device_.get(); }

private:
    void AttachPanel(tVideoParent *parent, tColour background);
    void OpenDevice(const std::string &element);
    void Refit();
    mci::tMciMode Mode();
    bool CDRejectApplies() const;

    tPlayerEnvironment Env_;
    std::unique_ptr<tVideoPanel> Panel_;
    std::unique_ptr<mci::tMciDevice> Device_; // the open medium, null when closed
    std::string FileName_;
    int Track_ = 1;
    int VideoWidth_ = 0, VideoHeight_ = 0;
    bool PauseFlag_ = false;
    bool IsOpen_ = false;
    bool IsCDTrack_ = false;
    tCDRejectFilter CDReject_;
};

} // namespace vocora
