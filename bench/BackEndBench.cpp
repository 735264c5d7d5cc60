// Every media back end side by side: how far the reported position strays
// from the sound actually played at rates 1.0 and 1.5 (p50 and p99 of the
// error, less its median, which is each back end's deliberate lead or lag,
// and the drift a minute), open to first audio for a WAV, an MP3 and a 720p
// video through the chooser as the program uses it, and the DirectShow back
// end's sound on an AVI (MJPEG + PCM) at rate 1.5.
//
// "Played" is what the output consumed, not the wall clock: without a sound
// card the outputs are silent, and a silent output need not take sound at
// exactly real time (SDL's dummy driver sleeps whole milliseconds between
// pulls). Each back end's reference:
//   MCI: every buffer SDL's audio callback pulls from the source (the output's
//     tap), heard from the moment it is pulled until the next pull.
//   DirectShow: GStreamer's counted output, a fake sink that syncs on the
//     pipeline clock and hands over each buffer as it renders it; its frames
//     are after the tempo filter, so a frame is `rate` frames of the medium.
//   QuickTime: libVLC's own audio callbacks in place of its output; each
//     block comes with the time libVLC means it to be heard, and its frames
//     are after libVLC's time-stretching. The time-stretcher cuts the sound
//     into 30 ms strides, each due at the time of the newest block it has
//     taken in, so the sound heard follows the schedule in its pace: a second
//     of sound a second, placed where the blocks lie on the whole (least
//     squares). libVLC keeps a rate as the whole milliseconds a second of the
//     medium takes (1.5 as 666), and so a second of sound holds 1000/666
//     seconds of it at 1.5.
//     The file it plays is a counting WAV, whose every frame carries its own
//     number: read from the sound taken, past the blend at the head of each
//     stride, it says where in the file each stride starts. The sound played
//     is the line through those points against the times they are due, so
//     the offset is where the sound lies and the drift is against the
//     sound's own pace, not a guess at either.
//     Now and then libVLC hands on two streams at once,
//     each at the pace of the sound, when the movie is held at its first
//     frame before Play; more than two seconds of sound due within two
//     seconds gives that away, and the run is repeated.
//   Windows Media Player and Winamp: mpv's null output (ao=null), which
//     drains its buffer by the monotonic clock: there the wall clock at the
//     rate is the sound played (mpv's `audio-pts` is computed from it). An
//     output starved on a loaded machine plays late there, which the wall
//     clock cannot see: such a run shows the bench's error, not the back
//     end's.
// Winamp needs mpv and a session bus: run the bench under dbus-run-session.
// The Windows Media Player back end has a row for each of its controls.
// Usage: bench_backends [--quick] [--seconds N] [--player ID] [--avi]
//   --quick: 10 seconds each, a few minutes in all; N seconds each (60 by
//   default); only back end ID; only the AVI figure
#include "platform/mci/AudioOutput.h"
#include "players/MyMediaPlayer.h"
#include "players/backends/directshow/DirectShowPlayer.h"
#include "players/backends/mci/MCIPlayer.h"
#include "players/backends/mpris/WinampPlayer.h"
#include "players/backends/mpv/WindowsMediaPlayer.h"
#include "players/backends/vlc/QuickTimePlayer.h"
#include "testsupport/MediaFixtures.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

using namespace vocora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double SecondsSince(Clock::time_point t0)
{
    return std::chrono::duration<double>(Clock::now() - t0).count();
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// One row of the table: a back end, and for Windows Media Player its control.
struct tRow {
    uint8_t Id;
    int WMPForce = 0;
};
constexpr tRow kRows[] = {{kPlayerMCI},         {kPlayerDirectShow}, {kPlayerWMP, 0},
                          {kPlayerWMP, 9},      {kPlayerQuickTime},  {kPlayerWinamp}};

std::string RowName(const tRow &row)
{
    if (row.Id == kPlayerWMP)
        return PlayerName(row.Id) + (row.WMPForce == 9 ? " 9/10" : " 6");
    return PlayerName(row.Id);
}

struct tBench {
    explicit tBench(const tRow &row)
    {
        const uint8_t id = row.Id;
        Settings.PlayerOrder = {id, 0, 0, 0, 0};
        Settings.BackEnd(id) = {".wav|.mp3|.avi", true, true};
        Settings.WMPForce = row.WMPForce;
        Settings.WinampEXE = "/usr/bin/mpv";
        PlayerTimingFlags() = {true, false};
        Chooser = std::make_unique<tMyMediaPlayer>(tPlayerEnvironment{&Settings, NoTranslation, {}});
    }
    tPlayerSettings Settings;
    std::unique_ptr<tMyMediaPlayer> Chooser;
};

struct tClockFigures {
    bool Ok = false;
    bool TwoStreams = false;
    bool WallClock = false; // the reference has no origin of its own: no offset
    double P50 = 0, P99 = 0, Drift = 0, Offset = 0;
};

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// What the output played when: each stretch of sound it took, with the time
// it began to be heard. A stretch is heard evenly until the next one begins
// (the last one at the sample rate).
class tPlayedLog {
public:
    // Scheduled: the stretches carry the time they are due rather than the
    // time they were taken, and a filter may have cut the sound into pieces
    // of its own, several due at once; the schedule runs a second of sound a
    // second, placed where the stretches lie on the whole.
    explicit tPlayedLog(bool scheduled = false) : Scheduled_(scheduled) {}
    // `content` tells the sound apart (a hash of it; 0: not known). Once
    // played from the held first frame, libVLC may hand on the first block
    // twice, the second copy a moment after the first: the sound is heard
    // once, at the time of the copy that the blocks after it follow on from.
    // `mediumMs`: where in the file the stretch's sound starts, where the
    // sound itself tells (a counting WAV); below 0: not known.
    void Add(int64_t ns, int64_t frames, int sampleRate, uint64_t content = 0, double mediumMs = -1)
    {
        std::lock_guard lock(Lock_);
        if (content != 0 && !Stretches_.empty()) {
            tStretch &last = Stretches_.back();
            if (last.Content == content && last.Frames == frames && ns >= last.Ns &&
                double(ns - last.Ns) / 1e9 < double(frames) / sampleRate) {
                last.Ns = ns;
                return;
            }
        }
        Stretches_.push_back({ns, frames, sampleRate, content, mediumMs});
    }
    void Clear()
    {
        std::lock_guard lock(Lock_);
        Stretches_.clear();
    }
    // Once all is in: in the order they are heard (the callbacks may run
    // ahead of the sound), each with the seconds heard before it.
    void Seal()
    {
        std::lock_guard lock(Lock_);
        std::stable_sort(Stretches_.begin(), Stretches_.end(),
                         [](const tStretch &a, const tStretch &b) { return a.Ns < b.Ns; });
        Before_.assign(1, 0.0);
        for (const tStretch &s : Stretches_)
            Before_.push_back(Before_.back() + double(s.Frames) / s.Rate);
        if (Scheduled_ && !Stretches_.empty()) {
            // A second of sound a second of the schedule, placed where the
            // blocks lie on the whole.
            Intercept_ = 0;
            for (size_t i = 0; i < Stretches_.size(); ++i)
                Intercept_ += (Before_[i] - double(Stretches_[i].Ns - Stretches_[0].Ns) / 1e9) / double(Stretches_.size());
        }
    }
    // More sound due within some two seconds than two seconds hold: the
    // engine sent two streams at once, and no one stream can be told for the
    // sound heard.
    bool TwoStreams() const
    {
        size_t first = 0;
        for (size_t i = 0; i < Stretches_.size(); ++i) {
            while (Stretches_[i].Ns - Stretches_[first].Ns >= 2'000'000'000)
                ++first;
            if (Before_[i + 1] - Before_[first] > 2.2)
                return true;
        }
        return false;
    }
    // Seconds of output heard by `ns`, counted from the first stretch; none
    // before the first stretch or past the last one.
    std::optional<double> SecondsAt(int64_t ns) const
    {
        if (Stretches_.empty() || ns < Stretches_.front().Ns)
            return std::nullopt;
        const auto next = std::upper_bound(Stretches_.begin(), Stretches_.end(), ns,
                                           [](int64_t t, const tStretch &s) { return t < s.Ns; });
        const size_t index = size_t(next - Stretches_.begin()) - 1;
        const tStretch &s = Stretches_[index];
        const double length = double(s.Frames) / s.Rate;
        if (Scheduled_) {
            if (next == Stretches_.end() && double(ns - s.Ns) / 1e9 > length)
                return std::nullopt;
            return Intercept_ + double(ns - Stretches_[0].Ns) / 1e9;
        }
        double share;
        if (next != Stretches_.end())
            share = double(ns - s.Ns) / double(next->Ns - s.Ns);
        else if (double(ns - s.Ns) / 1e9 <= length)
            share = double(ns - s.Ns) / 1e9 / length;
        else
            return std::nullopt;
        return Before_[index] + length * share;
    }

    // Where the sound heard lies in the file, for stretches that tell it: the
    // line through the file's ms at each stretch's start against the time it
    // is due (least squares), the file's ms at `ns` on it. None when fewer
    // than ten stretches tell. The line takes the sound's own pace, whatever
    // the engine did to the schedule.
    std::optional<double> MediumAt(int64_t ns) const
    {
        double n = 0, mt = 0, mm = 0;
        for (const tStretch &s : Stretches_)
            if (s.MediumMs >= 0)
                n += 1, mt += double(s.Ns - Stretches_[0].Ns) / 1e6, mm += s.MediumMs;
        if (n < 10)
            return std::nullopt;
        mt /= n;
        mm /= n;
        double sxy = 0, sxx = 0;
        for (const tStretch &s : Stretches_)
            if (s.MediumMs >= 0) {
                const double t = double(s.Ns - Stretches_[0].Ns) / 1e6 - mt;
                sxy += t * (s.MediumMs - mm);
                sxx += t * t;
            }
        if (sxx <= 0)
            return std::nullopt;
        return mm + sxy / sxx * (double(ns - Stretches_[0].Ns) / 1e6 - mt);
    }

private:
    struct tStretch {
        int64_t Ns;
        int64_t Frames;
        int Rate;
        uint64_t Content;
        double MediumMs;
    };
    std::mutex Lock_;
    std::vector<tStretch> Stretches_;
    std::vector<double> Before_;
    bool Scheduled_;
    double Intercept_ = 0; // seconds heard at the first stretch's time
};

// A back end built for measuring, with its reference of the sound played.
struct tMeasured {
    std::unique_ptr<tPlayer> Player;
    std::shared_ptr<tPlayedLog> Played; // null: the wall clock is the reference
    // After OpenFile, for outputs reached through the open medium.
    std::function<void()> AfterOpen;
    // Seconds of the medium a second of sound holds at the rate asked for.
    std::function<double(double)> MediaRate = [](double rate) { return rate; };
};

tMeasured MakeMeasured(const tRow &row, const tPlayerEnvironment &env)
{
    tMeasured m;
    auto log = std::make_shared<tPlayedLog>();
    switch (row.Id) {
    case kPlayerMCI: {
        auto player = std::make_unique<tMCIPlayer>(env);
        tMCIPlayer *mci = player.get();
        m.AfterOpen = [mci, log] {
            auto &output = mci->Device()->Output();
            const int rate = output.SampleRate();
            output.SetTap([log, rate](const float *, size_t count) { log->Add(NowNs(), int64_t(count), rate); });
        };
        m.Player = std::move(player);
        m.Played = log;
        break;
    }
    case kPlayerDirectShow: {
        gst::tGraphOptions engine;
        engine.Audio = gst::tAudioOutput::Counted;
        engine.OnAudio = [log](const gst::tRenderedAudio &a) { log->Add(NowNs(), int64_t(a.Frames), a.Rate); };
        m.Player = std::make_unique<tDirectShowPlayer>(env, engine);
        m.Played = log;
        break;
    }
    case kPlayerQuickTime: {
        log = std::make_shared<tPlayedLog>(true);
        auto player = std::make_unique<tQuicktimePlayer>(env);
        player->OnAudio = [log](const tQuicktimePlayer::tAudioBlock &a) {
            uint64_t hash = 1469598103934665603ull;
            for (unsigned i = 0; a.Samples && i < a.Frames * 2; ++i)
                hash = (hash ^ uint16_t(a.Samples[i])) * 1099511628211ull;
            // The counting WAV's frame numbers, read past the blend at the
            // head of each of the time-stretcher's strides (6 ms).
            constexpr unsigned kPastBlend = 300;
            double mediumMs = -1;
            if (a.Samples && a.Frames > kPastBlend && a.SampleRate > 0)
                mediumMs = double(mci::fixtures::CountedFrame(a.Samples + 2 * kPastBlend) - kPastBlend) * 1000 /
                           a.SampleRate;
            log->Add(a.DueNs, int64_t(a.Frames), int(a.SampleRate), hash, mediumMs);
        };
        m.Player = std::move(player);
        m.Played = log;
        // libVLC keeps a rate as the whole milliseconds a second of the
        // medium takes, cut down: 1.5 as 666 ms, which plays at 1000/666.
        m.MediaRate = [](double rate) { return 1000.0 / std::trunc(1000.0 / rate); };
        break;
    }
    case kPlayerWMP:
        m.Player = std::make_unique<tWMPPlayer>(env);
        break;
    case kPlayerWinamp:
        m.Player = std::make_unique<tWinampPlayer>(env);
        break;
    }
    return m;
}

// Readings every 2 ms once the position moves, each against the sound played
// at that moment: the medium's seconds of the output's sound times the rate.
tClockFigures ClockAccuracy(const tRow &row, const fs::path &wav, double rate, double seconds)
{
    tBench b(row);
    tMeasured m = MakeMeasured(row, tPlayerEnvironment{&b.Settings, NoTranslation, {}});
    tPlayer &player = *m.Player;
    if (!player.IsAvailable() || !player.OpenFile(wav.string(), nullptr, 0))
        return {};
    if (m.AfterOpen)
        m.AfterOpen();
    if (rate != 1.0) {
        if (!player.Rate() || !player.Rate()->CanChangeRate())
            return {};
        player.Rate()->SetRate(rate);
    }
    if (m.Played)
        m.Played->Clear(); // nothing of a pre-roll counts
    const int32_t start = player.GetPosition();
    player.Play();
    const auto t0 = Clock::now();
    while (player.GetPosition() == start && SecondsSince(t0) < 5)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    // Settle past the start-up, then read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<int64_t> at;
    std::vector<double> position;
    const auto r0 = Clock::now();
    while (SecondsSince(r0) < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const int64_t before = NowNs();
        const int32_t p = player.GetPosition();
        at.push_back((before + NowNs()) / 2);
        position.push_back(p);
    }
    // Let the output take what follows the last reading, then stop.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    player.Close();

    if (m.Played)
        m.Played->Seal();
    if (m.Played && m.Played->TwoStreams()) {
        tClockFigures f;
        f.TwoStreams = true;
        return f;
    }
    std::vector<double> t, error;
    for (size_t i = 0; i < at.size(); ++i) {
        const double ms = double(at[i] - at.front()) / 1e6;
        double played;
        if (m.Played) {
            const auto heard = m.Played->SecondsAt(at[i]);
            if (!heard)
                continue;
            // Counted from the start of the file, unless the sound says where it lies.
            const auto medium = m.Played->MediumAt(at[i]);
            played = medium ? *medium : *heard * 1000 * m.MediaRate(rate);
        } else {
            played = ms * rate;
        }
        t.push_back(ms);
        error.push_back(position[i] - played);
    }
    if (t.size() < 10)
        return {};
    tClockFigures f;
    f.Ok = true;
    f.Offset = Percentile(error, 0.5);
    f.WallClock = !m.Played;
    // Drift: the slope of the error over the readings.
    double mt = 0, me = 0;
    for (size_t i = 0; i < t.size(); ++i)
        mt += t[i], me += error[i];
    mt /= double(t.size());
    me /= double(t.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < t.size(); ++i)
        sxy += (t[i] - mt) * (error[i] - me), sxx += (t[i] - mt) * (t[i] - mt);
    f.Drift = sxx > 0 ? sxy / sxx * 60000 : 0;
    for (auto &e : error)
        e = std::fabs(e - f.Offset);
    f.P50 = Percentile(error, 0.5);
    f.P99 = Percentile(error, 0.99);
    return f;
}

// From the call to OpenFile until the position first moves after Play (the
// first audio leaves the engine). Median of three.
double OpenToFirstAudio(const tRow &id, const fs::path &file)
{
    std::vector<double> runs;
    for (int i = 0; i < 3; ++i) {
        tBench b(id);
        const auto t0 = Clock::now();
        if (!b.Chooser->OpenFile(file.string(), nullptr, 0))
            return -1;
        const int32_t start = b.Chooser->GetPosition();
        b.Chooser->Play();
        while (b.Chooser->GetPosition() == start && SecondsSince(t0) < 10)
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        runs.push_back(SecondsSince(t0) * 1000);
        b.Chooser->CloseCurrent();
    }
    return Percentile(runs, 0.5);
}

// DirectShow's sound on an AVI at rate 1.5: frames the output renders a
// second of wall time, against the file's sample rate.
void AviAtRate(const fs::path &avi, double seconds)
{
    std::atomic<int64_t> frames{0};
    std::atomic<int> sampleRate{0};
    gst::tGraphOptions engine;
    engine.Audio = gst::tAudioOutput::Counted;
    engine.OnAudio = [&](const gst::tRenderedAudio &a) {
        frames += int64_t(a.Frames);
        sampleRate = a.Rate;
    };
    tDirectShowPlayer player(tPlayerEnvironment{}, engine);
    if (!player.OpenFile(avi.string(), nullptr, 0)) {
        std::printf("AVI at rate 1.5: open failed: %s\n", player.LastError.c_str());
        return;
    }
    player.SetRate(1.5);
    player.Play();
    std::this_thread::sleep_for(std::chrono::seconds(1));
    const int64_t f0 = frames;
    const auto t0 = Clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double perSecond = double(frames - f0) / SecondsSince(t0);
    player.Stop();
    std::printf("DirectShow, AVI (MJPEG + PCM) at rate 1.5 for %.0f s: %.0f audio frames rendered a second, "
                "%.2f %% of the sample rate %d (target within 1 %%)\n",
                seconds, perSecond, 100.0 * perSecond / std::max(1, sampleRate.load()), sampleRate.load());
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 60;
    bool aviOnly = false;
    int only = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            seconds = std::max(1.0, std::atof(argv[++i]));
        else if (std::strcmp(argv[i], "--quick") == 0)
            seconds = 10;
        else if (std::strcmp(argv[i], "--avi") == 0)
            aviOnly = true;
        else if (std::strcmp(argv[i], "--player") == 0 && i + 1 < argc)
            only = std::atoi(argv[++i]);
    }
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = fs::temp_directory_path() / ("vocora_backendbench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    namespace fx = mci::fixtures;
    fx::EncodeMedia(dir / "mjpeg.avi", {.Seconds = seconds * 1.5 + 4, .AudioCodec = "pcm_s16le", .VideoCodec = "mjpeg",
                                        .Width = 640, .Height = 360, .Fps = 25});
    if (only == 0 || only == kPlayerDirectShow)
        AviAtRate(dir / "mjpeg.avi", seconds);
    if (aviOnly) {
        fs::remove_all(dir);
        return 0;
    }
    fx::WriteWav(dir / "long.wav", seconds * 1.5 + 5);
    fx::WriteCountingWav(dir / "counting.wav", seconds * 1.5 + 5);
    fx::WriteWav(dir / "short.wav", 5);
    fx::EncodeMedia(dir / "tone.mp3", {.Seconds = 5, .AudioCodec = "libmp3lame"});
    fx::EncodeMedia(dir / "hd.avi", {.Seconds = 5, .AudioCodec = "pcm_s16le", .Width = 1280, .Height = 720});

    // The figures move with the machine's load: the table says what it was.
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("\nload average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("\n%-22s | %-36s | %-36s | %-28s\n", "back end", "position against the sound at 1.0",
                "position against the sound at 1.5", "open to first audio (ms)");
    std::printf("%-22s | %6s %6s %6s %15s | %6s %6s %6s %15s | %8s %8s %10s\n", "", "offset", "p50", "p99",
                "drift (ms/min)", "offset", "p50", "p99", "drift (ms/min)", "WAV", "MP3", "720p video");
    auto cell = [](const tClockFigures &f) {
        char text[64];
        if (f.Ok && f.WallClock)
            std::snprintf(text, sizeof text, "%6s %6.2f %6.2f %15.3f", "-", f.P50, f.P99, f.Drift);
        else if (f.Ok)
            std::snprintf(text, sizeof text, "%6.0f %6.2f %6.2f %15.3f", f.Offset, f.P50, f.P99, f.Drift);
        else if (f.TwoStreams)
            std::snprintf(text, sizeof text, "%36s", "(two streams, 3 times)");
        else
            std::snprintf(text, sizeof text, "%36s", "(no rate)");
        return std::string(text);
    };
    auto ms = [](double v) {
        char text[16];
        if (v < 0)
            std::snprintf(text, sizeof text, "%s", "fails");
        else
            std::snprintf(text, sizeof text, "%.0f", v);
        return std::string(text);
    };
    for (const tRow &row : kRows) {
        if (only != 0 && row.Id != only)
            continue;
        {
            tBench probe(row);
            if (!probe.Chooser->IsPlayerAvailable(row.Id)) {
                std::printf("%-22s | not available here\n", RowName(row).c_str());
                continue;
            }
        }
        // libVLC now and then hands its output two streams at once (see the
        // QuickTime reference above): that run is measured again.
        auto measure = [&](double rate) {
            tClockFigures f;
            for (int attempt = 0; attempt < 3; ++attempt) {
                // libVLC hands its sound to the bench: there it tells where it lies.
                f = ClockAccuracy(row, dir / (row.Id == kPlayerQuickTime ? "counting.wav" : "long.wav"), rate,
                                  seconds);
                if (!f.TwoStreams)
                    break;
                std::fprintf(stderr, "%s at %.1f: the engine sent two streams of sound at once; measuring again\n",
                             RowName(row).c_str(), rate);
            }
            return f;
        };
        const auto normal = measure(1.0);
        const auto faster = measure(1.5);
        std::printf("%-22s | %s | %s | %8s %8s %10s\n", RowName(row).c_str(), cell(normal).c_str(),
                    cell(faster).c_str(), ms(OpenToFirstAudio(row, dir / "short.wav")).c_str(),
                    ms(OpenToFirstAudio(row, dir / "tone.mp3")).c_str(),
                    ms(OpenToFirstAudio(row, dir / "hd.avi")).c_str());
        std::fflush(stdout);
    }
    std::printf("all in ms; offset: the median of reported less played (a back end's deliberate lead or lag; "
                "- where the wall clock is the reference), p50/p99 of the error less it\n");
    std::printf("targets: p99 within 10 ms, drift within 1 ms a minute; %.0f s a figure\n", seconds);
    fs::remove_all(dir);
    return 0;
}
