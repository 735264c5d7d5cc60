// The DirectShow back end's figures: how closely the reported position follows
// the sound actually rendered (rates 1.0 and 1.5: a burst marks every whole
// second of the media, and the position is read as each burst sounds), and 1080p video with the
// lyrics composed over every frame (frames a second and CPU).
// Usage: bench_directshow [--seconds N] (N seconds a rate, 60 by default)
#include "testsupport/MediaFixtures.h"
#include "players/backends/directshow/DirectShowPlayer.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace vocora;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

double CpuSeconds()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_utime.tv_sec + u.ru_stime.tv_sec + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Seconds(Clock::time_point t)
{
    return std::chrono::duration<double>(t.time_since_epoch()).count();
}

// A wave file of silence with a short burst every 1013 ms of media time (a
// spacing that falls on every phase of the tempo filter's work): the bursts
// mark, in the sound that comes out, which media time is being heard.
constexpr int kWaveRate = 44100;
constexpr int kBurstMs = 20;
constexpr int kMarkMs = 1013;
void WriteMarkedWave(const fs::path &path, double seconds)
{
    const uint32_t frames = uint32_t(seconds * kWaveRate);
    std::vector<int16_t> samples(size_t(frames) * 2, 0);
    for (uint32_t f = 0; f < frames; ++f)
        if ((uint64_t(f) * 1000 / kWaveRate) % kMarkMs < uint64_t(kBurstMs) && f >= uint32_t(kWaveRate)) {
            const int16_t v = int16_t(12000 * std::sin(2 * M_PI * 1000.0 * f / kWaveRate));
            samples[2 * f] = samples[2 * f + 1] = v;
        }
    FILE *out = std::fopen(path.c_str(), "wb");
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, out); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, out); };
    const uint32_t bytes = frames * 4;
    std::fwrite("RIFF", 1, 4, out);
    u32(36 + bytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    u32(16);
    u16(1);
    u16(2);
    u32(kWaveRate);
    u32(kWaveRate * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, out);
    u32(bytes);
    std::fwrite(samples.data(), 1, bytes, out);
    std::fclose(out);
}

// The wall times at which bursts began to sound: a buffer is handed over as
// its first frame is due, and plays out at the output's sample rate.
struct tOnsetLog {
    std::mutex Lock;
    std::vector<double> Onsets;
    double SilentSince = 0; // frames of silence before the current sample
    void Add(const gst::tRenderedAudio &a)
    {
        const double start = Seconds(Clock::now());
        std::lock_guard lock(Lock);
        for (size_t f = 0; f < a.Frames; ++f) {
            const int v = std::abs(int(a.Samples[f * size_t(a.Channels)]));
            if (v > 3000) {
                if (SilentSince > a.Rate * 0.2)
                    Onsets.push_back(start + double(f) / a.Rate);
                SilentSince = 0;
            } else {
                SilentSince += 1;
            }
        }
    }
};

void ClockAccuracy(const fs::path &media, double rate, double seconds)
{
    tOnsetLog log;
    gst::tGraphOptions engine;
    engine.Audio = gst::tAudioOutput::Counted;
    engine.OnAudio = [&](const gst::tRenderedAudio &a) { log.Add(a); };
    tDirectShowPlayer player(tPlayerEnvironment{}, engine);
    if (!player.OpenFile(media.string(), nullptr, 0)) {
        std::printf("open failed: %s\n", player.LastError.c_str());
        return;
    }
    player.SetRate(rate);
    player.Play();
    // The reported position every 2 ms, as the playback window asks for it.
    std::vector<std::pair<double, double>> readings;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        readings.emplace_back(Seconds(Clock::now()), player.GetPosition());
    }
    player.Stop();
    // When a burst sounds, the position should name its mark.
    std::vector<double> errors;
    std::lock_guard lock(log.Lock);
    for (const double onset : log.Onsets) {
        auto it = std::lower_bound(readings.begin(), readings.end(), std::make_pair(onset, -1e300));
        if (it == readings.begin() || it == readings.end())
            continue;
        const auto &[t0, p0] = *(it - 1);
        const auto &[t1, p1] = *it;
        const double reported = t1 > t0 ? p0 + (p1 - p0) * (onset - t0) / (t1 - t0) : p0;
        const double marked = std::round(reported / kMarkMs) * kMarkMs;
        errors.push_back(std::fabs(reported - marked));
    }
    std::sort(errors.begin(), errors.end());
    auto pct = [&](double p) { return errors.empty() ? 0.0 : errors[size_t(p * (errors.size() - 1))]; };
    std::printf("clock accuracy, rate %.1f, %.0f s: %zu marks heard, |position - media time heard| p50 %.1f ms, "
                "p99 %.1f ms, max %.1f ms (target p99 <= 10 ms)\n",
                rate, seconds, errors.size(), pct(0.5), pct(0.99), pct(1.0));
}

void VideoWithLyrics(const fs::path &media)
{
    tDirectShowPlayer player(tPlayerEnvironment{});
    if (!player.OpenFile(media.string(), nullptr, 0) || !player.OverlayDC()) {
        std::printf("1080p open failed: %s\n", player.LastError.c_str());
        return;
    }
    constexpr int W = 1920, H = 1080;
    player.SetVideoRect({0, 0, W, H});
    tOverlaySurface &canvas = *player.OverlayDC();
    const tMyRect area = player.VideoArea(W, H);
    const uint32_t key = canvas.KeyPixel(), lyric = 0x00FFFF00;
    std::vector<uint8_t> shown;
    int composed = 0, lastFrame = canvas.FramesPresented();
    const double cpu0 = CpuSeconds();
    const auto t0 = Clock::now();
    player.Play();
    const int32_t length = player.GetLength();
    while (player.GetPosition() < length - 100 && Clock::now() - t0 < std::chrono::seconds(60)) {
        const int frame = canvas.FramesPresented();
        if (frame == lastFrame) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        lastFrame = frame;
        // The playback window's frame: the key over the video area and a band
        // of lyrics that moves with the frame number.
        for (int y = 0; y < H; ++y) {
            uint32_t *row = reinterpret_cast<uint32_t *>(canvas.Bits()) + size_t(y) * W;
            const bool inArea = y >= area.Top && y < area.Bottom;
            const bool band = y >= 800 && y < 880;
            for (int x = 0; x < W; ++x)
                row[x] = band && ((x + frame * 8) / 40) % 2 == 0 ? lyric : (inArea ? key : 0);
        }
        canvas.Compose(shown);
        ++composed;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    const double cpu = CpuSeconds() - cpu0;
    std::printf("1080p video with lyrics composed on every frame: %d frames in %.2f s = %.1f frames/s, "
                "CPU %.0f %% of one core (decode, scale, paint and compose)\n",
                composed, wall, composed / wall, 100.0 * cpu / wall);
}

} // namespace

int main(int argc, char **argv)
{
    double seconds = 60;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::max(1.0, std::atof(argv[i + 1]));
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const fs::path dir = fs::temp_directory_path() / ("vocora_dsbench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    WriteMarkedWave(dir / "marks.wav", seconds * 1.5 + 5);
    mci::fixtures::EncodeMedia(dir / "hd.avi", {.Seconds = 8.0, .AudioCodec = "pcm_s16le", .Width = 1920,
                                                .Height = 1080, .Fps = 25});
    ClockAccuracy(dir / "marks.wav", 1.0, seconds);
    ClockAccuracy(dir / "marks.wav", 1.5, seconds);
    VideoWithLyrics(dir / "hd.avi");
    fs::remove_all(dir);
}
