#include "players/backends/mpris/WinampPlayer.h"

#include "services/ProgramInfo.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <unistd.h>

namespace vocora {
namespace {

using tClock = std::chrono::steady_clock;

constexpr double kWinampClockRatio = 1.0037265208;
constexpr int32_t kLengthShortfallMs = 150;
constexpr auto kStartTimeout = std::chrono::milliseconds(20000);
constexpr auto kOpenTimeout = std::chrono::milliseconds(5000);
constexpr auto kLookDelay = std::chrono::milliseconds(10);
// The track id an MPRIS player gives when nothing is loaded.
constexpr const char *kNoTrack = "/noplaylist";
constexpr const char *kMpvMprisScript = "/usr/lib/mpv-mpris/mpris.so";

template <class Found>
bool WaitUntil(std::chrono::milliseconds limit, Found found)
{
    const auto deadline = tClock::now() + limit;
    for (;;) {
        if (found())
            return true;
        if (tClock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(kLookDelay);
    }
}

// Where SDL is told there is no sound card, every engine of the program plays silent.
bool Silent()
{
    const char *sdl = std::getenv("SDL_AUDIODRIVER");
    return sdl && std::string_view(sdl) == "dummy";
}

} // namespace

int32_t WinampSeekTarget(int32_t songMs, bool tweak)
{
    // Round to the nearest, halves to even (the default rounding mode).
    return tweak ? int32_t(std::nearbyint(songMs * kWinampClockRatio)) : songMs;
}

int32_t WinampLength(int64_t lengthUs)
{
    return int32_t(lengthUs / 1000000) * 1000 - kLengthShortfallMs;
}

std::vector<std::string> WinampArguments(const std::string &program, bool silent)
{
    if (std::filesystem::path(program).filename() != "mpv")
        return {};
    // Its MPRIS script and no other (the system's copy of it would load twice).
    std::vector<std::string> args = {"--idle=yes", "--no-video", "--force-window=no", "--no-terminal",
                                     "--load-scripts=no", "--hr-seek=yes", "--script=" + std::string(kMpvMprisScript)};
    // Without a sound card: the null output with its own buffer of 0.2 s. A
    // buffer of 20 ms ran dry on a busy machine ("Audio device underrun
    // detected"), and each time the sound stopped for a tenth of a second.
    if (silent)
        args.push_back("--ao=null");
    return args;
}

tWinampPlayer::tWinampPlayer(const tPlayerEnvironment &env) : tPlayer(kPlayerWinamp, env), Env_(env) {}

tWinampPlayer::~tWinampPlayer()
{
    if (Started_ != 0 && !Mpris_.Name().empty())
        Mpris_.Quit();
}

std::string tWinampPlayer::Program() const
{
    return std::filesystem::path(Env_.Settings->WinampEXE).filename().string();
}

// Only the player this back end started: any other one on the bus is the
// user's, with the user's playlist and volume.
bool tWinampPlayer::FindWinamp()
{
    if (!Mpris_.Connected() || Started_ == 0)
        return false;
    const std::string name = Mpris_.FindPlayer(Program(), Started_);
    if (name.empty())
        return false;
    Mpris_.Use(name);
    return true;
}

bool tWinampPlayer::StartWinamp()
{
    const std::string &exe = Env_.Settings->WinampEXE;
    std::error_code ec;
    if (exe.empty() || !std::filesystem::is_regular_file(exe, ec) || ::access(exe.c_str(), X_OK) != 0)
        return false;
    Started_ = StartProgram(exe, WinampArguments(exe, Silent()));
    if (Started_ == 0)
        return false;
    return WaitUntil(kStartTimeout, [this] { return FindWinamp(); });
}

bool tWinampPlayer::IsAvailable()
{
    if (!Mpris_.Connected())
        return false;
    // Still there? (A player closed by its user leaves its name behind.)
    if (!Mpris_.Name().empty() && !Mpris_.PlaybackStatus().empty())
        return true;
    return FindWinamp() || StartWinamp();
}

namespace {
double NowMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
} // namespace

double tWinampPlayer::EngineMs()
{
    const auto us = Mpris_.Position();
    return us ? Clock_.Position(*us / 1000, NowMs()) : 0;
}

void tWinampPlayer::Reanchor(bool running)
{
    Clock_.Anchor(TrackId_.empty() ? 0 : EngineMs(), NowMs(), running, 1.0);
}

bool tWinampPlayer::OpenFile(const std::string &fileName, tVideoParent *, tColour)
{
    Close();
    if (!IsAvailable())
        return false;
    SeekOffset_ = 0;
    TrackId_.clear();
    std::error_code ec;
    const std::filesystem::path path = std::filesystem::absolute(fileName, ec);
    // Silent from the start: the player begins playing what it is given.
    Mpris_.SetVolume(0);
    if (ec || !Mpris_.OpenUri(FileUri(path.string()))) {
        Mpris_.SetVolume(1);
        return false;
    }
    // The track is in once the player knows its length.
    WaitUntil(kOpenTimeout, [this] {
        const auto track = Mpris_.Metadata();
        if (track && !track->TrackId.empty() && track->TrackId != kNoTrack && track->LengthUs > 0)
            TrackId_ = track->TrackId;
        return !TrackId_.empty();
    });
    // Stopped at the start of the file, as Winamp is after play and stop.
    Mpris_.Call("Pause");
    Mpris_.SetPosition(TrackId_, 0);
    Mpris_.SetVolume(1);
    Stopped_ = true;
    Paused_ = false;
    Clock_.Anchor(0, NowMs(), false, 1.0);
    return !TrackId_.empty();
}

void tWinampPlayer::Close()
{
    if (Mpris_.Name().empty() || TrackId_.empty())
        return;
    Mpris_.Call("Stop"); // which also empties the player's playlist
    TrackId_.clear();
    Stopped_ = true;
    Paused_ = false;
    Clock_.Anchor(0, NowMs(), false, 1.0);
    std::this_thread::sleep_for(kLookDelay);
}

void tWinampPlayer::Play()
{
    if (TrackId_.empty())
        return;
    Mpris_.Call("Play");
    Stopped_ = Paused_ = false;
    Reanchor(true);
}

// Winamp's pause button: pauses a playing track, resumes a paused one, and
// does nothing while stopped.
void tWinampPlayer::Pause()
{
    if (TrackId_.empty() || Stopped_)
        return;
    Paused_ = !Paused_;
    Mpris_.Call(Paused_ ? "Pause" : "Play");
    Reanchor(!Paused_);
}

void tWinampPlayer::Stop()
{
    if (TrackId_.empty())
        return;
    Mpris_.Call("Pause");
    Mpris_.SetPosition(TrackId_, 0);
    Stopped_ = true;
    Paused_ = false;
    Clock_.Anchor(0, NowMs(), false, 1.0);
}

int32_t tWinampPlayer::GetPosition()
{
    if (TrackId_.empty())
        return 0;
    const auto us = Mpris_.Position();
    return us ? int32_t(Clock_.Position(*us / 1000, NowMs())) - SeekOffset_ : 0;
}

int32_t tWinampPlayer::GetLength()
{
    if (TrackId_.empty())
        return 0;
    const auto track = Mpris_.Metadata();
    return track ? WinampLength(track->LengthUs) : 0;
}

void tWinampPlayer::SetPosition(int32_t position)
{
    if (TrackId_.empty())
        return;
    const int32_t target = WinampSeekTarget(position, Env_.Timing->TweakWinamp);
    Mpris_.SetPosition(TrackId_, int64_t(target) * 1000);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    SeekOffset_ = target - position;
    Clock_.Anchor(target, NowMs(), IsPlaying() && !IsPaused(), 1.0);
    if (IsPlaying() && !IsPaused())
        Pause();
}

// Vocora owns the player while it uses it, so the state is what we made it,
// until the track ends and the player lets it go.
bool tWinampPlayer::IsPlaying()
{
    if (TrackId_.empty() || Stopped_)
        return false;
    const auto track = Mpris_.Metadata();
    if (!track || track->TrackId != TrackId_)
        Stopped_ = true;
    return !Stopped_;
}

bool tWinampPlayer::IsPaused()
{
    return IsPlaying() && Paused_;
}

} // namespace vocora
