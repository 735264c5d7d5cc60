// The media figures: clock accuracy over a minute of playback, open-to-first-
// audio latency per kind of medium, and the CPU a 720p video takes. A timed
// program rather than Google Benchmark: each figure needs real playback time.
// Run with SDL_AUDIODRIVER=dummy on machines without a sound card.
#include "platform/mci/AudioOutput.h"
#include "platform/mci/VideoStream.h"
#include "testsupport/MediaFixtures.h"
#include "players/MyMediaPlayer.h"
#include "players/backends/mci/MCIPlayer.h"

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

using namespace vocora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Measures media playback through the MCI back end alone, reading the device's audio output and
// video stream beneath the player chooser. Each measurement builds a fresh tBench, opens a file
// through the chooser and plays it. It then spins until the output's FirstBufferNs turns nonzero,
// which marks the moment the first audio buffer reached the device. main writes every fixture into
// a per-process temporary directory, runs the latency figures, video CPU and clock accuracy in
// that order, then deletes the directory.
double Ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Takes a copy and sorts it, then picks index floor(p·n) clamped to the last element. With 5 runs,
// p 0.5 picks index 2, the middle one, and p 1.0 picks the maximum. An empty vector gives 0.
double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Least-squares slope of y over x, in y units per x unit.
double Slope(const std::vector<double> &x, const std::vector<double> &y)
{
    double mx = 0, my = 0;
    for (size_t i = 0; i < x.size(); ++i)
        mx += x[i], my += y[i];
    mx /= double(x.size());
    my /= double(x.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < x.size(); ++i)
        sxy += (x[i] - mx) * (y[i] - my), sxx += (x[i] - mx) * (x[i] - mx);
    // When every x is equal, or there are none, sxx is 0 and the slope is reported as 0 instead of
    // dividing by zero.
    return sxx == 0 ? 0 : sxy / sxx;
}

// The MCI back end linked in, so that the bench reads the device beneath.
std::vector<std::unique_ptr<tPlayer>> MciOnly(const tPlayerEnvironment &env)
{
    std::vector<std::unique_ptr<tPlayer>> players;
    players.push_back(std::make_unique<tMCIPlayer>(env));
    return players;
}

// Members initialise in declaration order, and that order matters: Env holds a pointer to
// Settings, Chooser is built from Env, and Mci is looked up in Chooser. PlayerOrder is set in the
// body, after all of them exist.
struct tBench {
    tPlayerSettings Settings;
    tPlayerEnvironment Env{&Settings, NoTranslation, {}};
    tMyMediaPlayer Chooser{Env, MciOnly(Env)};
    tMCIPlayer *Mci = static_cast<tMCIPlayer *>(Chooser.FindPlayer(kPlayerMCI));
    tBench() { Settings.PlayerOrder = PlayerOrderFromText("2"); }
};

// The reference for "audio played" is rebuilt here from what the output
// shows from outside: its count of frames taken by the device. The bench sees
// the count change (polling every half millisecond) and lets that buffer play
// out at the sample rate from the moment it changed.
void ClockAccuracy(const fs::path &wav, double seconds)
{
    tBench b;
    if (!b.Chooser.OpenFile(wav.string(), nullptr, 0)) {
        std::printf("clock: open failed: %s\n", b.Chooser.TakeLastError().c_str());
        return;
    }
    const auto &out = b.Mci->Device()->Output();
    // At 48000 Hz, for example, one frame is about 0.0208 ms.
    const double msPerFrame = 1000.0 / out.SampleRate();
    b.Chooser.Play();
    while (out.FirstBufferNs() == 0)
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    // The first buffer's arrival is time zero for the wall-clock comparison.
    const int64_t startNs = out.FirstBufferNs();
    int64_t seenCount = out.ConsumedFrames(), before = 0, seenAtNs = NowNs();
    std::vector<double> wall, vsCounter, vsPlayed, vsWall;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    for (int i = 0; Clock::now() < end; ++i) {
        const int64_t count = out.ConsumedFrames();
        const int64_t now = NowNs();
        // On each change of the count, the previous count and the time of the change are kept so
        // the buffer can be played out from that moment.
        if (count != seenCount) {
            before = seenCount;
            seenCount = count;
            seenAtNs = now;
        }
        if (i % 6 == 0) { // a reading every 3 ms
            const double reported = b.Chooser.GetPosition();
            // This is the frames before the change plus the frames elapsed since, capped at the
            // new count. Example at 48 kHz: before 1000, count 2024, 10 ms later gives 1000 + 480
            // = 1480 frames, about 30.8 ms.
            const double played =
                std::min(double(seenCount), double(before) + double(now - seenAtNs) / 1e6 / msPerFrame) * msPerFrame;
            const double w = double(now - startNs) / 1e6;
            wall.push_back(w);
            // Each entry is the player's reported position minus a reference. The first reference
            // is the raw device count, the second the played-out estimate, the third the wall time
            // since the first buffer.
            vsCounter.push_back(reported - double(seenCount) * msPerFrame);
            vsPlayed.push_back(reported - played);
            vsWall.push_back(reported - w);
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    auto absolute = [](std::vector<double> v) {
        for (auto &x : v)
            x = std::fabs(x);
        return v;
    };
    auto report = [&](const char *what, const std::vector<double> &error) {
        const auto a = absolute(error);
        std::printf("clock: against %s: p50 %.2f ms, p99 %.2f ms, max %.2f ms, drift %.3f ms/min\n", what,
                    Percentile(a, 0.5), Percentile(a, 0.99), Percentile(a, 1.0), Slope(wall, error) * 60000);
    };
    std::printf("clock: %.0f s of playback, %zu readings\n", seconds, wall.size());
    report("the audio played (device count played out)", vsPlayed);
    report("the device's count of frames taken", vsCounter);
    // Against the wall clock the offset is the output's start-up; what matters is its spread.
    std::vector<double> spread = vsWall;
    // Subtracting the median leaves only the scatter around the constant start-up offset. The
    // drift slope is unchanged by this.
    const double median = Percentile(vsWall, 0.5);
    for (auto &x : spread)
        x -= median;
    std::printf("clock: median offset from the wall clock %.2f ms (removed below)\n", median);
    report("the wall clock", spread);
}

void Latency(const char *label, const fs::path &file)
{
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        tBench b;
        // The clock starts before OpenFile, so the figure covers opening, Play and the first
        // buffer reaching the device. Each run uses a new tBench so nothing stays open between
        // runs.
        const int64_t t0 = NowNs();
        if (!b.Chooser.OpenFile(file.string(), nullptr, 0)) {
            std::printf("latency %s: open failed: %s\n", label, b.Chooser.TakeLastError().c_str());
            return;
        }
        b.Chooser.Play();
        const auto &out = b.Mci->Device()->Output();
        while (out.FirstBufferNs() == 0)
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        runs.push_back(double(out.FirstBufferNs() - t0) / 1e6);
    }
    std::printf("latency %-6s open to first audio: median %.1f ms, max %.1f ms (5 runs)\n", label,
                Percentile(runs, 0.5), Percentile(runs, 1.0));
}

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    // This is user plus system time of the whole process, all threads included, so the decoding
    // and audio threads count too.
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

void VideoCpu(const fs::path &video, double seconds)
{
    tBench b;
    if (!b.Chooser.OpenFile(video.string(), nullptr, 0)) {
        std::printf("video: open failed: %s\n", b.Chooser.TakeLastError().c_str());
        return;
    }
    b.Chooser.SetVideoRect({0, 0, 1280, 720});
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    b.Chooser.Play();
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const double cpu = CpuSeconds() - cpu0;
    // The CPU share is cpu over wall. For example, 2.5 CPU seconds over 10 wall seconds prints 25%
    // of one core.
    const double wall = Ms(Clock::now() - t0) / 1000;
    const int64_t shown = b.Mci->Device()->Video()->FramesShown();
    std::printf("video: %dx%d for %.1f s: CPU %.1f%% of one core, %lld frames shown (%.1f a second)\n",
                b.Chooser.VideoWidth(), b.Chooser.VideoHeight(), wall, 100 * cpu / wall,
                static_cast<long long>(shown), double(shown) / wall);
}

} // namespace

int main()
{
    const char *env = std::getenv("VOCORA_BENCH_SECONDS");
    // If the variable is set to text that is not a number, atof gives 0 and the clock run takes no
    // readings.
    const double clockSeconds = env ? std::atof(env) : 60.0;
    const fs::path dir = fs::temp_directory_path() / ("vocora_bench_media_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    namespace fx = mci::fixtures;
    // The long wave lasts 5 s beyond the measured span, so playback is still running when the
    // timed loop ends.
    fx::WriteWav(dir / "long.wav", clockSeconds + 5);
    fx::WriteWav(dir / "short.wav", 5);
    fx::EncodeMedia(dir / "tone.mp3", {.Seconds = 5, .AudioCodec = "libmp3lame"});
    fx::WriteMidi(dir / "song.mid");
    fx::EncodeMedia(dir / "clip.avi", {.Seconds = 5, .AudioCodec = "pcm_s16le", .Width = 640, .Height = 360});
    fx::EncodeMedia(dir / "hd.avi", {.Seconds = 12, .AudioCodec = "pcm_s16le", .Width = 1280, .Height = 720});

    Latency("wav", dir / "short.wav");
    Latency("mp3", dir / "tone.mp3");
    Latency("midi", dir / "song.mid");
    Latency("video", dir / "clip.avi");
    VideoCpu(dir / "hd.avi", 10);
    ClockAccuracy(dir / "long.wav", clockSeconds);
    fs::remove_all(dir);
    return 0;
}
