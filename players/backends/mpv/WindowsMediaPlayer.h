#pragma once
// The Windows Media Player back end (identifier 3) on libmpv. mpv plays
// windowless: its software renderer draws each frame, which goes onto a video
// panel of our own, letter-boxed, inside the parent given at open. Rates keep
// the pitch (mpv time-stretches by itself), and audio-CD tracks open as cdda://
// when the user lets this back end play CDs.

#include "players/Player.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

struct mpv_handle;
struct mpv_render_context;

namespace vocora {

// The address of track `track` on the CD drive that comes `driveIndex`-th
// (from 0) among the machine's drives: "wmpcd://1/2".
std::string WMPCDAddress(int driveIndex, int track);
// The position the control reports (seconds) as song time, and a song time
// as the control's seconds (150 ms off, not below 0).
int32_t WMPSongTime(double controlSeconds, const tPlayerTimingFlags &flags);
double WMPControlSeconds(int32_t songMs, const tPlayerTimingFlags &flags);

class tWMPPlayer : public tPlayer, public tPlayerVideo, public tPlayerRate, public tPlayerCDTracks {
public:
    explicit tWMPPlayer(const tPlayerEnvironment &env);
    ~tWMPPlayer() override;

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
    bool UsesNewerControl() override { return true; }
    tPlayerVideo *Video() override { return this; }
    tPlayerRate *Rate() override { return this; }
    tPlayerCDTracks *CDTracks() override { return this; }

    void ActivateVideo() override;
    void SetVideoRect(const tMyRect &rect) override;
    void RefreshVideo() override;
    void HideCursor() override;
    int VideoWidth() override;
    int VideoHeight() override;

    bool CanChangeRate() override;
    void SetRate(double rate) override;
    double GetRate() override;

    int TrackCount() override { return 1; }
    bool OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background) override;

    tVideoPanel &Panel() { return *Panel_; }

private:
    bool CreateEngine();
    void DestroyEngine();
    bool WaitForLoad(std::string &error);
    void DrainEvents();
    void Refit();
    void RenderLoop();
    void RenderFrame();
    double DoubleProperty(const char *name, double fallback = 0);
    bool FlagProperty(const char *name);
    void SetFlag(const char *name, bool value);
    std::string OpenTarget(const std::string &fileName) const;

    tPlayerEnvironment Env_;
    std::unique_ptr<tVideoPanel> Panel_;
    mpv_handle *Mpv_ = nullptr;
    mpv_render_context *Render_ = nullptr;
    bool Open_ = false;
    bool Ended_ = false;
    // mpv seeks in its own time: until it has, the position is the one asked for.
    std::optional<double> SeekTarget_;
    void Seek(double seconds);
    int VideoWidth_ = 0, VideoHeight_ = 0;

    // The render thread draws a frame whenever mpv says one is due.
    std::thread RenderThread_;
    std::mutex RenderLock_;
    std::condition_variable RenderWake_;
    bool FrameDue_ = false;
    bool StopRendering_ = false;
    tMyRect Destination_; // where in the panel the picture goes (guarded by RenderLock_)
};

} // namespace vocora
