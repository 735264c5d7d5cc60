/*
 * Drives one MCI device per open medium and shows its video in a panel the player owns from
 * construction. Refit letter-boxes the picture whenever the panel resizes or SetVideoRect runs.
 * Positions are read relative to the current track's start and pass through SongTime, while seeks
 * pass through EngineTime; for CD tracks with the CDReject setting on, readings also go through
 * tCDRejectFilter. Pause state combines the device mode with PauseFlag_, because a seek leaves the
 * device stopped. Most calls swallow tMciError and fall back to 0, false or no change; only the
 * two open methods report it in LastError.
 */
#include "players/backends/mci/MCIPlayer.h"

#include "platform/SystemInfo.h"

#include <algorithm>

namespace vocora {
namespace {

// Until the caller places it, the panel waits just off the parent's corner.
constexpr tMyRect kOffScreen = {-10, -10, -5, -5};

} // namespace

std::string CDTrackFileName(char driveLetter, int track)
{
    // Numbers up to 9 get a leading zero and larger ones are written as they are: 7 gives 07, 11
    // gives 11.
    const std::string number = track > 9 ? std::to_string(track) : "0" + std::to_string(track);
    return std::string(1, driveLetter) + ":\\track" + number + ".cda";
}

void tCDRejectFilter::Reset(int32_t acceptedMs, int64_t nowMs)
{
    LastAccepted_ = acceptedMs;
    AcceptedAt_ = nowMs;
    Holds_ = 0;
}

void tCDRejectFilter::Clear()
{
    // −1 means nothing has been accepted yet, so a paused reading returns −1.
    LastAccepted_ = -1;
    Holds_ = 0;
}

int32_t tCDRejectFilter::Filter(int32_t positionMs, bool paused, int64_t nowMs)
{
    // While paused, the last accepted position comes back and nothing changes.
    if (paused)
        return LastAccepted_;
    const int64_t jump = int64_t(positionMs) - LastAccepted_;
    // A reading may run ahead by up to twice the time since the last acceptance. From 1000
    // accepted at 50000, a reading of 6000 at 51000 jumps 5000 against 2000 and is held. Held
    // readings keep AcceptedAt_, so the allowance grows, and after kMaxHolds holds the next
    // reading is taken. A backward jump is negative and is accepted.
    const int64_t allowance = 2 * (nowMs - AcceptedAt_);
    if (jump > allowance && Holds_ < kMaxHolds) {
        ++Holds_;
        return LastAccepted_;
    }
    Reset(positionMs, nowMs);
    return positionMs;
}

tMCIPlayer::tMCIPlayer(const tPlayerEnvironment &env)
    : tPlayer(kPlayerMCI, env), Now([] { return int64_t(TickCount()); }), Env_(env)
{
    // Without a panel factory the player draws into an offscreen panel; OnResize keeps the picture
    // fitted to it.
    Panel_ = Env_.PanelFactory ? Env_.PanelFactory() : std::make_unique<tOffscreenVideoPanel>();
    Panel_->SetColour(0); // black
    Panel_->SetBounds({});
    Panel_->OnResize = [this] { Refit(); };
}

tMCIPlayer::~tMCIPlayer()
{
    Close();
}

// The device layer needs nothing that can be missing before a medium opens.
bool tMCIPlayer::IsAvailable()
{
    return Panel_ != nullptr;
}

bool tMCIPlayer::CDRejectApplies() const
{
    // Only CD tracks are filtered, and only with the CDReject setting on.
    return Env_.Settings->CDReject && IsCDTrack_;
}

mci::tMciMode tMCIPlayer::Mode()
{
    return Device_ ? Device_->Mode() : mci::tMciMode::NotReady;
}

void tMCIPlayer::ActivateVideo()
{
    Panel_->Repaint();
}

void tMCIPlayer::RefreshVideo()
{
    Panel_->Repaint();
}

void tMCIPlayer::HideCursor()
{
    Panel_->SetHiddenCursor();
}

bool tMCIPlayer::CanChangeKey()
{
    // IsOpen_ is tested first, so Device_ is only read while a medium is open.
    return IsOpen_ && Device_->CanChangeKey();
}

void tMCIPlayer::SetKey(int semitones)
{
    // Does nothing when the key can't change; 9 becomes kMaxKey.
    if (CanChangeKey())
        Device_->SetKey(std::clamp(semitones, kMinKey, kMaxKey));
}

int tMCIPlayer::GetKey()
{
    return IsOpen_ ? Device_->Key() : 0;
}

int tMCIPlayer::TrackCount()
{
    try {
        return Device_ ? Device_->NumberOfTracks() : 0;
    } catch (const mci::tMciError &) {
        return 0;
    }
}

int32_t tMCIPlayer::GetPosition()
{
    if (!IsOpen_)
        return 0;
    try {
        // Device time counts from the start of the medium; subtracting the track's start gives
        // time within the track, 0 at its beginning.
        int32_t p = int32_t(Device_->Position() - Device_->TrackPosition(Track_));
        if (CDRejectApplies())
            p = CDReject_.Filter(p, IsPaused(), Now());
        return SongTime(p);
    } catch (const mci::tMciError &) {
        return 0;
    }
}

int32_t tMCIPlayer::GetLength()
{
    if (!IsOpen_)
        return 0;
    try {
        return SongTime(int32_t(Device_->TrackLength(Track_)));
    } catch (const mci::tMciError &) {
        return 0;
    }
}

void tMCIPlayer::SetPosition(int32_t position)
{
    if (!IsOpen_)
        return;
    try {
        // Converted to device time before the track start is added; the filter is reset with the
        // same device time that GetPosition feeds it.
        const int32_t engine = EngineTime(position);
        Device_->Seek(Device_->TrackPosition(Track_) + engine);
        PauseFlag_ = true; // a seek leaves the device stopped at the new place
        if (CDRejectApplies())
            CDReject_.Reset(engine, Now());
    } catch (const mci::tMciError &) {
    }
}

void tMCIPlayer::SetVideoRect(const tMyRect &rect)
{
    Panel_->SetBounds(rect);
    Refit();
}

void tMCIPlayer::Refit()
{
    if (!Device_)
        return;
    // Keeps the natural aspect: 320 × 160 in a 400 × 400 panel becomes {0, 100, 400, 300}.
    const tMyRect r = FitRect({0, 0, VideoWidth_, VideoHeight_}, Panel_->ClientRect());
    try {
        Device_->Put({r.Left, r.Top, r.Right, r.Bottom});
    } catch (const mci::tMciError &) {
    }
}

void tMCIPlayer::Play()
{
    if (!IsOpen_)
        return;
    try {
        Device_->Play();
    } catch (const mci::tMciError &) {
    }
    PauseFlag_ = false;
}

void tMCIPlayer::Pause()
{
    if (!IsOpen_)
        return;
    // Pause toggles: when already paused, whether by the device or by PauseFlag_ after a seek, it
    // plays instead.
    if (IsPaused()) {
        Play();
        return;
    }
    try {
        if (Device_->Mode() == mci::tMciMode::Playing)
            Device_->Pause();
        else if (Device_->Mode() == mci::tMciMode::Paused)
            Device_->Resume();
    } catch (const mci::tMciError &) {
    }
    PauseFlag_ = true;
}

void tMCIPlayer::Stop()
{
    if (!IsOpen_)
        return;
    try {
        Device_->Stop();
    } catch (const mci::tMciError &) {
    }
    // Seeking to 0 sets PauseFlag_, so it is cleared afterwards, leaving the player neither
    // playing nor paused.
    SetPosition(0);
    PauseFlag_ = false;
}

bool tMCIPlayer::IsPlaying()
{
    try {
        const auto mode = Mode();
        return mode == mci::tMciMode::Playing || mode == mci::tMciMode::Seeking || mode == mci::tMciMode::Paused;
    } catch (const mci::tMciError &) {
        return false;
    }
}

bool tMCIPlayer::IsPaused()
{
    if (!IsOpen_)
        return false;
    try {
        // PauseFlag_ covers the seek case, where the device was left stopped.
        return Mode() == mci::tMciMode::Paused || PauseFlag_;
    } catch (const mci::tMciError &) {
        return PauseFlag_;
    }
}

void tMCIPlayer::AttachPanel(tVideoParent *parent, tColour background)
{
    Panel_->SetParent(parent);
    Panel_->SetColour(background);
}

void tMCIPlayer::OpenDevice(const std::string &element)
{
    FileName_ = element;
    mci::tMciOptions options;
    options.SoundFont = Env_.Settings->SoundFont;
    Device_ = std::make_unique<mci::tMciDevice>(element, options);
    Device_->Window(Panel_.get());
    Device_->SetTimeFormat(mci::tTimeFormat::Milliseconds);
}

bool tMCIPlayer::OpenFile(const std::string &fileName, tVideoParent *parent, tColour background)
{
    Close();
    Track_ = 1;
    IsCDTrack_ = false;
    AttachPanel(parent, background);
    PauseFlag_ = false;
    try {
        OpenDevice(fileName);
        // An empty destination makes the device use the natural size; reading
        // it back tells that size (nothing for sound only).
        Device_->Put({});
        const tMyRect natural = Device_->WhereDestination();
        VideoWidth_ = natural.Width();
        VideoHeight_ = natural.Height();
        // Parks the panel off screen until the caller places it, and fits the picture.
        SetVideoRect(kOffScreen);
    } catch (const mci::tMciError &e) {
        Device_.reset();
        FileName_.clear();
        LastError = Env_.Translate("Error opening file") + ": " + e.what();
        return false;
    }
    IsOpen_ = true;
    return true;
}

bool tMCIPlayer::OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background)
{
    Close();
    PauseFlag_ = false;
    AttachPanel(parent, background);
    CDReject_.Clear();
    VideoWidth_ = VideoHeight_ = 0;
    try {
        OpenDevice(CDTrackFileName(driveLetter, track));
        // Seeks to the track's start only when the track exists; otherwise the check below fails
        // the open.
        if (track >= 1 && track <= Device_->NumberOfTracks())
            Device_->Seek(Device_->TrackPosition(track));
    } catch (const mci::tMciError &e) {
        Device_.reset();
        FileName_.clear();
        LastError = Env_.Translate("Error opening CD audio") + ": " + e.what();
        return false;
    }
    // TrackCount returns 0 on a device error, so the track then counts as missing.
    if (track <= 0 || track > TrackCount()) {
        LastError = Env_.Translate("The track selected does not exist on this CD");
        Device_.reset();
        FileName_.clear();
        return false;
    }
    Track_ = track;
    IsCDTrack_ = true;
    IsOpen_ = true;
    return true;
}

void tMCIPlayer::Close()
{
    if (IsOpen_) {
        try {
            // Only an open device is stopped, but the reset below runs even after a failed open.
            Device_->Stop();
        } catch (const mci::tMciError &) {
        }
        IsOpen_ = false;
    }
    Device_.reset(); // closes the device and detaches the display
    FileName_.clear();
    IsCDTrack_ = false;
}

} // namespace vocora
