#include "players/backends/vlc/QuickTimePlayer.h"

#include <vlc/vlc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

namespace vocora {
namespace {

using tClock = std::chrono::steady_clock;

// Empty and off-screen until the caller places it.
constexpr tMyRect kOffScreen = {-10, -10, -10, -10};
// How long the movie may take to read its file or to start.
constexpr auto kOpenTimeout = std::chrono::seconds(10);
constexpr int kParseTimeoutMs = 10000;
constexpr auto kPollDelay = std::chrono::milliseconds(2);

libvlc_instance_t *NewEngine()
{
    // A player inside a program: no interface, no titles over the video, no
    // window of libVLC's own. Where SDL is told there is no sound card
    // (SDL_AUDIODRIVER=dummy) every engine of the program plays silent, and
    // libVLC to its dummy output, which keeps real time.
    //
    // FFmpeg's demuxer and decoders come first. libVLC's own demuxers for
    // WAV, FLAC and MP3 report as the time the end of the block they last
    // read, which runs a block (50 to 105 ms) ahead of the sound, and its MP3
    // decoder keeps the encoder's lead-in that the LAME header says to drop:
    // the lyrics would run 50 ms early on an MP3. FFmpeg's report the time of
    // the sound itself; libVLC's own stay behind them for what FFmpeg cannot
    // read.
    std::vector<const char *> args = {"--intf=dummy",       "--no-video-title-show", "--no-osd",
                                      "--no-stats",         "--no-snapshot-preview", "--no-xlib",
                                      "--quiet",            "--no-lua",              "--demux=avformat,any",
                                      "--codec=avcodec,any"};
    const char *sdl = std::getenv("SDL_AUDIODRIVER");
    if (sdl && std::string_view(sdl) == "dummy")
        args.push_back("--aout=adummy");
    libvlc_instance_t *vlc = libvlc_new(int(args.size()), args.data());
    if (!vlc)
        return nullptr;
    // Without its plugins libVLC starts but can play nothing.
    libvlc_audio_output_t *outputs = libvlc_audio_output_list_get(vlc);
    if (!outputs) {
        libvlc_release(vlc);
        return nullptr;
    }
    libvlc_audio_output_list_release(outputs);
    return vlc;
}

template <class Done>
bool WaitFor(Done done)
{
    const auto deadline = tClock::now() + kOpenTimeout;
    while (!done()) {
        if (tClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kPollDelay);
    }
    return true;
}

} // namespace

int32_t MovieTimeToMs(int64_t movieTime, int32_t timeScale)
{
    return timeScale > 0 ? int32_t(std::trunc(double(movieTime) / timeScale * 1000)) : 0;
}

int64_t MsToMovieTime(int32_t ms, int32_t timeScale)
{
    return int64_t(std::trunc(ms / 1000.0 * timeScale));
}

int32_t RateToFixed(double rate)
{
    return int32_t(std::trunc(rate * kFixedOne));
}

tQuicktimePlayer::tQuicktimePlayer(const tPlayerEnvironment &env) : tPlayer(kPlayerQuickTime, env), Env_(env)
{
    Panel_ = Env_.PanelFactory ? Env_.PanelFactory() : std::make_unique<tOffscreenVideoPanel>();
    Panel_->SetBounds(kOffScreen);
    Panel_->OnResize = [this] { Refit(); };
    Vlc_ = NewEngine();
}

tQuicktimePlayer::~tQuicktimePlayer()
{
    Close();
    if (Vlc_)
        libvlc_release(Vlc_);
}

bool tQuicktimePlayer::IsAvailable()
{
    return Vlc_ != nullptr;
}

double tQuicktimePlayer::NowMs() const
{
    return std::chrono::duration<double, std::milli>(tClock::now().time_since_epoch()).count();
}

// Reads the file, then starts the movie in silence and holds it at its
// first frame, so that seeks and the picture's size work before Play.
bool tQuicktimePlayer::OpenMovie(const std::string &fileName, std::string &error)
{
    libvlc_media_t *media = libvlc_media_new_path(Vlc_, fileName.c_str());
    if (!media) {
        error = "Error opening movie file";
        return false;
    }
    libvlc_media_parse_with_options(media, libvlc_media_parse_local, kParseTimeoutMs);
    WaitFor([&] { return libvlc_media_get_parsed_status(media) != 0; });
    libvlc_media_track_t **tracks = nullptr;
    const unsigned count = libvlc_media_get_parsed_status(media) == libvlc_media_parsed_status_done
                               ? libvlc_media_tracks_get(media, &tracks)
                               : 0;
    bool playable = false;
    for (unsigned i = 0; i < count; ++i) {
        if (tracks[i]->i_type == libvlc_track_video && NaturalWidth_ == 0) {
            NaturalWidth_ = int(tracks[i]->video->i_width);
            NaturalHeight_ = int(tracks[i]->video->i_height);
        }
        playable |= tracks[i]->i_type == libvlc_track_audio || tracks[i]->i_type == libvlc_track_video;
    }
    if (tracks)
        libvlc_media_tracks_release(tracks, count);
    Duration_ = libvlc_media_get_duration(media);
    if (!playable) {
        libvlc_media_release(media);
        error = "Error reading movie from file";
        return false;
    }
    Movie_ = libvlc_media_player_new_from_media(media);
    libvlc_media_release(media);
    if (!Movie_) {
        error = "Error reading movie from file";
        return false;
    }
    libvlc_video_set_format_callbacks(Movie_, FormatFrames, nullptr);
    libvlc_video_set_callbacks(Movie_, LockFrame, nullptr, ShowFrame, this);
    if (OnAudio) {
        libvlc_audio_set_format_callbacks(Movie_, FormatAudio, nullptr);
        libvlc_audio_set_callbacks(Movie_, PlayAudio, nullptr, nullptr, nullptr, nullptr, this);
    }
    libvlc_event_attach(
        libvlc_media_player_event_manager(Movie_), libvlc_MediaPlayerEndReached,
        [](const libvlc_event_t *, void *self) { static_cast<tQuicktimePlayer *>(self)->Done_ = true; }, this);

    libvlc_audio_set_mute(Movie_, 1);
    libvlc_media_player_play(Movie_);
    const bool started = WaitFor([&] {
        const auto state = libvlc_media_player_get_state(Movie_);
        return state == libvlc_Playing || state == libvlc_Error || state == libvlc_Ended;
    });
    if (!started || libvlc_media_player_get_state(Movie_) == libvlc_Error) {
        error = "Error opening movie file";
        return false;
    }
    libvlc_media_player_set_pause(Movie_, 1);
    libvlc_media_player_set_time(Movie_, 0);
    libvlc_audio_set_mute(Movie_, 0);
    Done_ = false;
    return true;
}

void tQuicktimePlayer::CloseMovie()
{
    if (!Movie_)
        return;
    libvlc_media_player_stop(Movie_);
    libvlc_media_player_release(Movie_);
    Movie_ = nullptr;
    std::lock_guard lock(FrameLock_);
    FrameBuffer_.clear();
    FrameWidth_ = FrameHeight_ = 0;
}

unsigned tQuicktimePlayer::FormatFrames(void **self, char *chroma, unsigned *width, unsigned *height,
                                        unsigned *pitches, unsigned *lines)
{
    auto *player = static_cast<tQuicktimePlayer *>(*self);
    std::memcpy(chroma, "RV32", 4); // B, G, R, X in memory
    pitches[0] = *width * 4;
    lines[0] = *height;
    std::lock_guard lock(player->FrameLock_);
    player->FrameWidth_ = int(*width);
    player->FrameHeight_ = int(*height);
    player->FrameBuffer_.assign(size_t(pitches[0]) * lines[0], 0);
    return 1;
}

void *tQuicktimePlayer::LockFrame(void *self, void **planes)
{
    auto *player = static_cast<tQuicktimePlayer *>(self);
    planes[0] = player->FrameBuffer_.data();
    return nullptr;
}

void tQuicktimePlayer::ShowFrame(void *self, void *)
{
    auto *player = static_cast<tQuicktimePlayer *>(self);
    mci::tVideoFrame frame;
    tMyRect destination;
    {
        std::lock_guard lock(player->FrameLock_);
        frame.Width = player->FrameWidth_;
        frame.Height = player->FrameHeight_;
        frame.Pixels = player->FrameBuffer_;
        destination = player->Destination_;
    }
    if (!destination.IsEmpty())
        player->Panel_->Present(frame, destination);
}

int tQuicktimePlayer::FormatAudio(void **self, char *format, unsigned *rate, unsigned *)
{
    std::memcpy(format, "S16N", 4);
    static_cast<tQuicktimePlayer *>(*self)->AudioRate_ = *rate;
    return 0;
}

// `pts` is on libVLC's clock: libvlc_delay gives how far ahead it lies.
void tQuicktimePlayer::PlayAudio(void *self, const void *samples, unsigned count, int64_t pts)
{
    auto *player = static_cast<tQuicktimePlayer *>(self);
    const int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(tClock::now().time_since_epoch()).count();
    player->OnAudio(
        {now + libvlc_delay(pts) * 1000, count, player->AudioRate_.load(), static_cast<const int16_t *>(samples)});
}

void tQuicktimePlayer::StartMovie()
{
    if (!Movie_)
        return;
    const auto state = libvlc_media_player_get_state(Movie_);
    if (state == libvlc_Ended || state == libvlc_Stopped) {
        // libVLC ends its input at the end of the movie: start it again.
        libvlc_media_player_stop(Movie_);
        libvlc_media_player_play(Movie_);
    }
    libvlc_media_player_set_rate(Movie_, float(FixedRate_) / kFixedOne);
    libvlc_media_player_set_pause(Movie_, 0);
}

void tQuicktimePlayer::StopMovie()
{
    if (Movie_)
        libvlc_media_player_set_pause(Movie_, 1);
}

// At a rate other than 1, libVLC's time-stretcher gives each stride of sound
// the time of the newest block it has taken in, while what it plays comes from
// the front of what it holds: the sound runs some 23 ms of the medium behind
// the engine's time, at every rate from 0.75 to 2 and for WAV, MP3 and AAC
// alike (measured against the sound's own content).
constexpr int64_t kStretcherLagMs = 23;

int64_t tQuicktimePlayer::EngineReading()
{
    const int64_t ms = libvlc_media_player_get_time(Movie_);
    return FixedRate_ == kFixedOne ? ms : std::max<int64_t>(0, ms - kStretcherLagMs);
}

int64_t tQuicktimePlayer::CurrentMovieTime()
{
    if (!Movie_)
        return 0;
    const double ms = Clock_.Position(EngineReading(), NowMs());
    return int64_t(ms) * kMovieTimeScale / 1000;
}

void tQuicktimePlayer::SetMovieTime(int64_t movieTime)
{
    if (!Movie_)
        return;
    const int64_t ms = movieTime * 1000 / kMovieTimeScale;
    libvlc_media_player_set_time(Movie_, ms);
    Clock_.Anchor(double(ms), NowMs(), Playing_ && !Paused_, double(FixedRate_) / kFixedOne);
}

// Where the position runs on from: now, at the present rate, held or running.
void tQuicktimePlayer::Reanchor()
{
    const double position = Movie_ ? Clock_.Position(EngineReading(), NowMs()) : 0;
    Clock_.Anchor(position, NowMs(), Playing_ && !Paused_, double(FixedRate_) / kFixedOne);
}

// The end of the movie: both flags off.
void tQuicktimePlayer::CheckDone()
{
    if (Done_.exchange(false)) {
        Playing_ = Paused_ = false;
        Reanchor();
    }
}

bool tQuicktimePlayer::OpenFile(const std::string &fileName, tVideoParent *parent, tColour background)
{
    if (!Vlc_)
        return false;
    Close();
    Panel_->SetParent(parent);
    Panel_->SetColour(background);
    SetVideoRect(kOffScreen);
    NaturalWidth_ = NaturalHeight_ = 0;
    std::string error;
    if (!OpenMovie(fileName, error)) {
        LastError = Env_.Translate("Error playing media") + ": " + error;
        CloseMovie();
        Panel_->SetParent(nullptr);
        return false;
    }
    Clock_.Anchor(0, NowMs(), false, double(FixedRate_) / kFixedOne);
    Refit();
    return true;
}

void tQuicktimePlayer::Close()
{
    CloseMovie();
    Playing_ = Paused_ = false;
    Done_ = false;
    Clock_.Anchor(0, NowMs(), false, 1.0);
    Panel_->SetParent(nullptr);
}

void tQuicktimePlayer::Play()
{
    StartMovie();
    Playing_ = true;
    Paused_ = false;
    Reanchor();
}

void tQuicktimePlayer::Pause()
{
    CheckDone();
    if (Paused_) {
        Play();
        return;
    }
    StopMovie();
    Paused_ = true;
    Reanchor();
}

void tQuicktimePlayer::Stop()
{
    StopMovie();
    Playing_ = Paused_ = false;
    SetMovieTime(0);
}

int32_t tQuicktimePlayer::GetPosition()
{
    if (!Movie_)
        return 0;
    CheckDone();
    return SongTime(MovieTimeToMs(CurrentMovieTime(), kMovieTimeScale));
}

int32_t tQuicktimePlayer::GetLength()
{
    if (!Movie_)
        return 0;
    const int64_t length = libvlc_media_player_get_length(Movie_);
    const int64_t duration = length > 0 ? length : Duration_;
    return SongTime(MovieTimeToMs(duration * kMovieTimeScale / 1000, kMovieTimeScale));
}

void tQuicktimePlayer::SetPosition(int32_t position)
{
    if (!Movie_)
        return;
    SetMovieTime(MsToMovieTime(EngineTime(position), kMovieTimeScale));
    if (Playing_ && !Paused_)
        Pause();
}

bool tQuicktimePlayer::IsPlaying()
{
    CheckDone();
    return Playing_;
}

bool tQuicktimePlayer::IsPaused()
{
    CheckDone();
    return Paused_;
}

void tQuicktimePlayer::ActivateVideo()
{
    Panel_->Repaint();
}

void tQuicktimePlayer::SetVideoRect(const tMyRect &rect)
{
    Panel_->SetBounds(rect);
    Refit();
}

void tQuicktimePlayer::Refit()
{
    const tMyRect fitted = FitRect({0, 0, NaturalWidth_, NaturalHeight_}, Panel_->ClientRect());
    std::lock_guard lock(FrameLock_);
    Destination_ = NaturalWidth_ > 0 ? fitted : tMyRect{};
}

void tQuicktimePlayer::RefreshVideo()
{
    Panel_->Repaint();
}

void tQuicktimePlayer::HideCursor()
{
    if (Vlc_)
        Panel_->SetHiddenCursor();
}

int tQuicktimePlayer::VideoWidth()
{
    return Vlc_ ? NaturalWidth_ : 320;
}

int tQuicktimePlayer::VideoHeight()
{
    return Vlc_ ? NaturalHeight_ : 200;
}

void tQuicktimePlayer::SetRate(double rate)
{
    FixedRate_ = RateToFixed(rate);
    // Held as well: the sound libVLC has ready for Play then comes at the rate.
    if (Movie_)
        libvlc_media_player_set_rate(Movie_, float(FixedRate_) / kFixedOne);
    Reanchor();
}

double tQuicktimePlayer::GetRate()
{
    return double(FixedRate_) / kFixedOne;
}

} // namespace vocora
