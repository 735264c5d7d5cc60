#include "players/backends/mpv/WindowsMediaPlayer.h"

#include "platform/mci/CdSource.h"

#include <mpv/client.h>
#include <mpv/render.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace vocora {
namespace {

using tClock = std::chrono::steady_clock;

// The control reports positions this far behind the sound; the song's
// timings were made with that, so it is added back (and taken off seeks).
constexpr int32_t kControlLeadMs = 150;
constexpr double kWinampClockRatio = 1.0037265208;
// Until the caller places it, the panel waits just off the parent's corner.
constexpr tMyRect kOffScreen = {-100, -100, -99, -99};
// How long an open may take before we give up on the file.
constexpr auto kOpenTimeout = std::chrono::seconds(10);
// A sound card when there is one, else mpv's null output, which keeps real
// time. Where SDL is told there is none (SDL_AUDIODRIVER=dummy), every engine
// of the program plays silent, and mpv goes straight to its null output.
const char *AudioOutputs()
{
    const char *sdl = std::getenv("SDL_AUDIODRIVER");
    return sdl && std::string_view(sdl) == "dummy" ? "null" : "pipewire,pulse,alsa,null";
}

} // namespace

std::string WMPCDAddress(int driveIndex, int track)
{
    return "wmpcd://" + std::to_string(driveIndex) + "/" + std::to_string(track);
}

int32_t WMPSongTime(double controlSeconds, const tPlayerTimingFlags &flags)
{
    return SongTimeFromEngine(int32_t(std::trunc(controlSeconds * 1000)), flags) + kControlLeadMs;
}

double WMPControlSeconds(int32_t songMs, const tPlayerTimingFlags &flags)
{
    const double seconds = std::max(0, songMs - kControlLeadMs) / 1000.0;
    return flags.AdjustOtherPlayers ? seconds * kWinampClockRatio : seconds;
}

tWMPPlayer::tWMPPlayer(const tPlayerEnvironment &env, tMpvOptions extra)
    : tPlayer(kPlayerWMP, env), Env_(env), Extra_(std::move(extra))
{
    Panel_ = Env_.PanelFactory ? Env_.PanelFactory() : std::make_unique<tOffscreenVideoPanel>();
    Panel_->SetColour(0);
    Panel_->SetBounds(kOffScreen);
    Panel_->OnResize = [this] { Refit(); };
    // The older control gets its window at each open; this one tells whether
    // the engine is there.
    CreateEngine(Env_.Settings->WMPForce == kWMPForceNewer, 0);
}

tWMPPlayer::~tWMPPlayer()
{
    Close();
    DestroyEngine();
}

bool tWMPPlayer::CreateEngine(bool newer, int64_t window)
{
    DestroyEngine();
    Newer_ = newer;
    Available_ = false;
    Mpv_ = mpv_create();
    if (!Mpv_)
        return false;
    // A player for a program, not for a terminal: no configuration files,
    // scripts, key bindings or on-screen controls of the user's own mpv.
    std::vector<std::pair<std::string, std::string>> options = {
        {"config", "no"},        {"load-scripts", "no"},  {"terminal", "no"},  {"msg-level", "all=no"},
        {"input-default-bindings", "no"}, {"input-vo-keyboard", "no"}, {"input-cursor", "no"}, {"osc", "no"},
        {"ytdl", "no"},          {"ao", AudioOutputs()}, {"hwdec", "no"},
        {"audio-display", "no"}, {"idle", "yes"},         {"keep-open", "yes"}, {"pause", "yes"},
        {"hr-seek", "yes"},      {"audio-pitch-correction", "yes"},
        // Without a sound card: the null output's own buffer of 0.2 s. The
        // position is "audio-pts", which counts the buffer out; a buffer of
        // 20 ms ran dry on a busy machine (mpv: "Audio device underrun
        // detected"), and each time the sound stopped for a tenth of a second.
        {"ao-null-buffer", "0.2"},
    };
    if (newer)
        options.emplace_back("vo", "libmpv");
    else if (window != 0) {
        // Xv where the X server scales for us, else mpv's software scaler.
        options.emplace_back("vo", "xv,x11");
        options.emplace_back("wid", std::to_string(window));
        options.emplace_back("force-window", "no");
    } else
        options.emplace_back("vo", "null");
    options.insert(options.end(), Extra_.begin(), Extra_.end());
    for (const auto &[name, value] : options)
        if (mpv_set_option_string(Mpv_, name.c_str(), value.c_str()) < 0) {
            DestroyEngine();
            return false;
        }
    if (mpv_initialize(Mpv_) < 0) {
        DestroyEngine();
        return false;
    }
    if (newer) {
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_SW)},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        if (mpv_render_context_create(&Render_, Mpv_, params) < 0) {
            Render_ = nullptr;
            DestroyEngine();
            return false;
        }
        mpv_render_context_set_update_callback(
            Render_,
            [](void *self) {
                auto *player = static_cast<tWMPPlayer *>(self);
                std::lock_guard lock(player->RenderLock_);
                player->FrameDue_ = true;
                player->RenderWake_.notify_one();
            },
            this);
        StopRendering_ = false;
        FrameDue_ = false;
        RenderThread_ = std::thread([this] { RenderLoop(); });
    }
    Available_ = true;
    return true;
}

void tWMPPlayer::DestroyEngine()
{
    if (RenderThread_.joinable()) {
        {
            std::lock_guard lock(RenderLock_);
            StopRendering_ = true;
        }
        RenderWake_.notify_one();
        RenderThread_.join();
    }
    // The render context goes before the player it draws.
    if (Render_)
        mpv_render_context_free(Render_);
    Render_ = nullptr;
    if (Mpv_)
        mpv_terminate_destroy(Mpv_);
    Mpv_ = nullptr;
}

bool tWMPPlayer::IsAvailable()
{
    return Available_;
}

void tWMPPlayer::RenderLoop()
{
    std::unique_lock lock(RenderLock_);
    for (;;) {
        RenderWake_.wait(lock, [this] { return FrameDue_ || StopRendering_; });
        if (StopRendering_)
            return;
        FrameDue_ = false;
        lock.unlock();
        if (mpv_render_context_update(Render_) & MPV_RENDER_UPDATE_FRAME)
            RenderFrame();
        lock.lock();
    }
}

// mpv scales the picture to the place it takes in the panel; a panel still
// off-screen gets a token frame so that playback never waits on us.
void tWMPPlayer::RenderFrame()
{
    tMyRect destination;
    {
        std::lock_guard lock(RenderLock_);
        destination = Destination_;
    }
    mci::tVideoFrame frame;
    frame.Width = std::max(2, destination.Width());
    frame.Height = std::max(2, destination.Height());
    frame.Pixels.assign(size_t(frame.Width) * size_t(frame.Height) * 4, 0);
    int size[2] = {frame.Width, frame.Height};
    size_t stride = size_t(frame.Width) * 4;
    mpv_render_param params[] = {
        {MPV_RENDER_PARAM_SW_SIZE, size},
        {MPV_RENDER_PARAM_SW_FORMAT, const_cast<char *>("bgr0")},
        {MPV_RENDER_PARAM_SW_STRIDE, &stride},
        {MPV_RENDER_PARAM_SW_POINTER, frame.Pixels.data()},
        {MPV_RENDER_PARAM_INVALID, nullptr},
    };
    if (mpv_render_context_render(Render_, params) < 0)
        return;
    if (destination.Width() > 0 && destination.Height() > 0)
        Panel_->Present(frame, destination);
}

double tWMPPlayer::DoubleProperty(const char *name, double fallback)
{
    double value = fallback;
    if (!Mpv_ || mpv_get_property(Mpv_, name, MPV_FORMAT_DOUBLE, &value) < 0)
        return fallback;
    return value;
}

bool tWMPPlayer::FlagProperty(const char *name)
{
    int value = 0;
    return Mpv_ && mpv_get_property(Mpv_, name, MPV_FORMAT_FLAG, &value) >= 0 && value != 0;
}

void tWMPPlayer::SetFlag(const char *name, bool value)
{
    int flag = value ? 1 : 0;
    if (Mpv_)
        mpv_set_property(Mpv_, name, MPV_FORMAT_FLAG, &flag);
}

// The size of the picture mpv decodes, once it knows it.
void tWMPPlayer::DrainEvents()
{
    WaitForEvent(MPV_EVENT_NONE, 0);
}

// Handles mpv's events until `awaited` comes (true) or `seconds` pass.
bool tWMPPlayer::WaitForEvent(int awaited, double seconds)
{
    const auto deadline = tClock::now() + std::chrono::duration<double>(seconds);
    while (Mpv_) {
        const double wait = std::max(0.0, std::chrono::duration<double>(deadline - tClock::now()).count());
        mpv_event *event = mpv_wait_event(Mpv_, wait);
        if (event->event_id == MPV_EVENT_NONE)
            return false;
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART)
            SeekLanded_ = true;
        if (event->event_id == MPV_EVENT_END_FILE)
            SeekTarget_.reset();
        if (event->event_id == awaited)
            return true;
        if (event->event_id == MPV_EVENT_VIDEO_RECONFIG) {
            int64_t w = 0, h = 0;
            if (mpv_get_property(Mpv_, "dwidth", MPV_FORMAT_INT64, &w) >= 0 &&
                mpv_get_property(Mpv_, "dheight", MPV_FORMAT_INT64, &h) >= 0 && w > 0 && h > 0) {
                VideoWidth_ = int(w);
                VideoHeight_ = int(h);
                Refit();
            }
        }
    }
    return false;
}

// Until the file is loaded and its sound and picture are ready where they
// stand (mpv says playback restarts, paused here), or mpv gives up on it. A
// key or a seek given before then would race mpv's start-up.
bool tWMPPlayer::WaitForLoad(std::string &error)
{
    const auto deadline = tClock::now() + kOpenTimeout;
    bool loaded = false;
    while (tClock::now() < deadline) {
        const double wait = std::chrono::duration<double>(deadline - tClock::now()).count();
        mpv_event *event = mpv_wait_event(Mpv_, std::max(0.0, wait));
        if (event->event_id == MPV_EVENT_FILE_LOADED)
            loaded = true;
        if (event->event_id == MPV_EVENT_PLAYBACK_RESTART && loaded)
            return true;
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto *end = static_cast<mpv_event_end_file *>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                error = mpv_error_string(end->error);
                return false;
            }
        }
    }
    if (loaded)
        return true;
    error = "timed out";
    return false;
}

std::string tWMPPlayer::OpenTarget(const std::string &fileName) const
{
    // A wmpcd:// address names a track of the n-th CD drive.
    int index = 0, track = 0;
    if (std::sscanf(fileName.c_str(), "wmpcd://%d/%d", &index, &track) == 2) {
        const auto drives = mci::ListCDDrives();
        if (index >= 0 && size_t(index) < drives.size())
            return "cdda://" + std::to_string(track) + "/" + drives[size_t(index)].Device;
    }
    // A file name never reads as one of mpv's protocols or options.
    return fileName.find("://") == std::string::npos && !fileName.empty() && fileName[0] != '/'
               ? "./" + fileName
               : fileName;
}

bool tWMPPlayer::OpenFile(const std::string &fileName, tVideoParent *parent, tColour background)
{
    Close();
    Panel_->SetParent(parent);
    Panel_->SetColour(background);
    SetVideoRect(kOffScreen);
    VideoWidth_ = VideoHeight_ = 0;
    Ended_ = false;
    Key_ = 0;
    // The control for this medium: the newer one is kept from file to file;
    // the older one is made afresh in the panel's window as it is now.
    const bool newer = Env_.Settings->WMPForce == kWMPForceNewer;
    if ((!newer || !Newer_ || !Mpv_) && !CreateEngine(newer, newer ? 0 : Panel_->NativeWindow())) {
        LastError = Env_.Translate("Error playing media") + ": libmpv could not be started";
        Panel_->SetParent(nullptr);
        return false;
    }
    ApplyKey();
    if (!newer) {
        char colour[16];
        std::snprintf(colour, sizeof colour, "#%02X%02X%02X", unsigned(background & 0xFF),
                      unsigned(background >> 8 & 0xFF), unsigned(background >> 16 & 0xFF));
        mpv_set_property_string(Mpv_, "background", colour);
    }
    SetFlag("pause", true);
    const std::string target = OpenTarget(fileName);
    const char *command[] = {"loadfile", target.c_str(), "replace", nullptr};
    std::string error;
    if (mpv_command(Mpv_, command) < 0 || !WaitForLoad(error)) {
        LastError = Env_.Translate("Error playing media") + ": " + (error.empty() ? "mpv could not open it" : error);
        if (!Newer_)
            DestroyEngine();
        Panel_->SetParent(nullptr);
        return false;
    }
    int64_t w = 0, h = 0;
    if (mpv_get_property(Mpv_, "width", MPV_FORMAT_INT64, &w) >= 0 &&
        mpv_get_property(Mpv_, "height", MPV_FORMAT_INT64, &h) >= 0) {
        VideoWidth_ = int(w);
        VideoHeight_ = int(h);
    }
    Refit();
    Open_ = true;
    DrainEvents();
    return true;
}

bool tWMPPlayer::OpenCDTrack(int track, char driveLetter, tVideoParent *parent, tColour background)
{
    int before = 0;
    for (const auto &drive : mci::ListCDDrives())
        if (drive.Letter < driveLetter)
            ++before;
    return OpenFile(WMPCDAddress(before, track), parent, background);
}

void tWMPPlayer::Close()
{
    if (!Mpv_ || !Open_)
        return;
    Open_ = false;
    Ended_ = false;
    SeekTarget_.reset();
    if (Newer_) {
        const char *command[] = {"stop", nullptr};
        mpv_command(Mpv_, command);
        DrainEvents();
    } else {
        // The older control goes with its medium, before the window it draws in.
        DestroyEngine();
    }
    Panel_->SetParent(nullptr);
}

void tWMPPlayer::Play()
{
    if (!Open_)
        return;
    Ended_ = false;
    SetFlag("pause", false);
}

void tWMPPlayer::Pause()
{
    if (!Open_)
        return;
    SetFlag("pause", !IsPaused());
    Ended_ = false;
}

void tWMPPlayer::Stop()
{
    if (!Open_)
        return;
    SetFlag("pause", true);
    Seek(0);
    Ended_ = true;
}

void tWMPPlayer::Seek(double seconds)
{
    DrainEvents(); // a restart still queued belongs to an earlier seek
    const std::string target = std::to_string(seconds);
    const char *command[] = {"seek", target.c_str(), "absolute+exact", nullptr};
    if (mpv_command(Mpv_, command) >= 0) {
        SeekTarget_ = seconds;
        SeekLanded_ = false;
    }
}

// Seconds of the medium heard now.
double tWMPPlayer::HeardSeconds()
{
    DrainEvents();
    if (SeekTarget_ && (!SeekLanded_ || IsPaused()))
        return *SeekTarget_;
    // mpv moves "time-pos" on only when it refills its sound output, in steps
    // of tens of milliseconds; "audio-pts" is worked out at each reading from
    // the sound written less what the output still holds. A medium without
    // sound has only the first.
    double played = DoubleProperty("audio-pts", -1);
    if (played < 0)
        played = DoubleProperty("time-pos");
    if (SeekTarget_) {
        if (played < *SeekTarget_)
            return *SeekTarget_;
        SeekTarget_.reset();
    }
    return played;
}

int32_t tWMPPlayer::GetPosition()
{
    if (!Open_)
        return 0;
    return WMPSongTime(HeardSeconds(), *Env_.Timing);
}

int32_t tWMPPlayer::GetLength()
{
    if (!Open_)
        return 0;
    return SongTimeFromEngine(int32_t(std::trunc(DoubleProperty("duration") * 1000)), *Env_.Timing);
}

void tWMPPlayer::SetPosition(int32_t position)
{
    if (!Open_)
        return;
    Seek(WMPControlSeconds(position, *Env_.Timing));
    if (IsPlaying() && !IsPaused())
        Pause();
}

bool tWMPPlayer::IsPlaying()
{
    return Open_ && !Ended_ && !FlagProperty("eof-reached");
}

bool tWMPPlayer::IsPaused()
{
    return IsPlaying() && FlagProperty("pause");
}

void tWMPPlayer::ActivateVideo()
{
    Panel_->Repaint();
}

void tWMPPlayer::SetVideoRect(const tMyRect &rect)
{
    Panel_->SetBounds(rect);
    Refit();
}

// The picture letter-boxed in the panel: drawn there by us for the newer
// control; for the older one, mpv's window is fitted to the picture, so that
// the panel's colour shows around it (mpv's own borders are black).
void tWMPPlayer::Refit()
{
    const tMyRect fitted = FitRect({0, 0, VideoWidth_, VideoHeight_}, Panel_->ClientRect());
    if (!Newer_)
        Panel_->SetNativeBounds(VideoWidth_ > 0 ? fitted : Panel_->ClientRect());
    std::lock_guard lock(RenderLock_);
    Destination_ = VideoWidth_ > 0 ? fitted : tMyRect{};
}

void tWMPPlayer::RefreshVideo()
{
    Panel_->Repaint();
}

void tWMPPlayer::HideCursor()
{
    Panel_->SetHiddenCursor();
    // mpv's own window in the older control has a cursor of its own.
    if (Mpv_ && !Newer_)
        mpv_set_property_string(Mpv_, "cursor-autohide", "always");
}

int tWMPPlayer::VideoWidth()
{
    return Mpv_ ? VideoWidth_ : 320;
}

int tWMPPlayer::VideoHeight()
{
    return Mpv_ ? VideoHeight_ : 200;
}

bool tWMPPlayer::CanChangeRate()
{
    return Mpv_ != nullptr;
}

void tWMPPlayer::SetRate(double rate)
{
    if (Mpv_ && rate > 0)
        mpv_set_property(Mpv_, "speed", MPV_FORMAT_DOUBLE, &rate);
}

double tWMPPlayer::GetRate()
{
    return DoubleProperty("speed", 1.0);
}

bool tWMPPlayer::CanChangeKey()
{
    return Mpv_ != nullptr;
}

void tWMPPlayer::SetKey(int semitones)
{
    if (!Mpv_)
        return;
    Key_ = std::clamp(semitones, kMinKey, kMaxKey);
    ApplyKey();
}

// The rubberband filter shifts the pitch and keeps the tempo; mpv hands it the
// rate changes too, so it stays the one stretcher in the chain.
void tWMPPlayer::ApplyKey()
{
    if (!Mpv_)
        return;
    const std::string chain =
        Key_ == 0 ? std::string() : "@key:rubberband=pitch-scale=" + std::to_string(KeyPitchFactor(Key_));
    mpv_set_property_string(Mpv_, "af", chain.c_str());
    // What mpv made at the old key would still play for a second or more:
    // going back to the position now heard drops it.
    if (Open_) {
        Seek(HeardSeconds());
        if (SeekTarget_ && !SeekLanded_)
            WaitForEvent(MPV_EVENT_PLAYBACK_RESTART, 1.0);
    }
}

} // namespace vocora
