#pragma once
// The Windows Media Player back end (identifier 3) on libmpv, in the two
// generations of its control. The older one (the default) is mpv drawing into
// a child window of its own inside the video panel, letter-boxed by mpv on the
// background colour; without a window system (tests, the command-line tool)
// it plays the sound and decodes the picture unseen. The newer one (the
// setting WMPForce = 9) plays windowless: mpv's software renderer draws each
// frame, which goes onto the video panel, letter-boxed by us. Rates keep the
// pitch (mpv time-stretches by itself), keys keep the tempo (the rubberband
// filter), and audio-CD tracks open as cdda:// when the user lets this back
// end play CDs.

#include "players/Player.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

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

// mpv options set after the back end's own, e.g. {"ao", "pcm"} to write the
// sound to a file (tests and benchmarks listen to it there).
using tMpvOptions = std::vector<std::pair<std::string, std::string>>;

// The WMPForce value that asks for the newer control.
inline constexpr int kWMPForceNewer = 9;

class tWMPPlayer : public tPlayer,
                   public tPlayerVideo,
                   public tPlayerRate,
                   public tPlayerKey,
                   public tPlayerCDTracks {
public:
    explicit tWMPPlayer(const tPlayerEnvironment &env, tMpvOptions extra = {});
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
    // The control in use: the newer one only when WMPForce is 9 (read each
    // time the control is made: at construction and at every open).
    bool UsesNewerControl() override { return Newer_; }
    tPlayerVideo *Video() override { return this; }
    tPlayerRate *Rate() override { return this; }
    tPlayerKey *Key() override { return this; }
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

    bool CanChangeKey() override;
    void SetKey(int semitones) override;
    int GetKey() override { return Key_; }

    int TrackCount() override { return 1; }
    bool OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background) override;

    tVideoPanel &Panel() { return *Panel_; }

private:
    // The older control draws into `window` (an X11 window; 0: unseen).
    bool CreateEngine(bool newer, int64_t window);
    void DestroyEngine();
    void ApplyKey();
    bool WaitForLoad(std::string &error);
    void DrainEvents();
    bool WaitForEvent(int awaited, double seconds);
    void Refit();
    void RenderLoop();
    void RenderFrame();
    double DoubleProperty(const char *name, double fallback = 0);
    bool FlagProperty(const char *name);
    void SetFlag(const char *name, bool value);
    std::string OpenTarget(const std::string &fileName) const;

    tPlayerEnvironment Env_;
    tMpvOptions Extra_;
    std::unique_ptr<tVideoPanel> Panel_;
    mpv_handle *Mpv_ = nullptr;
    bool Newer_ = false;
    // The last control made could be made. The older control is freed at
    // every close, and the back end stays available for the next open.
    bool Available_ = false;
    int Key_ = 0;
    mpv_render_context *Render_ = nullptr;
    bool Open_ = false;
    bool Ended_ = false;
    // mpv seeks in its own time: until it has, the position is the one asked
    // for; so it stays while paused (mpv then reads the seek's point less its
    // output's buffer) and until the sound heard after it reaches it.
    std::optional<double> SeekTarget_;
    bool SeekLanded_ = false;
    void Seek(double seconds);
    double HeardSeconds();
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
