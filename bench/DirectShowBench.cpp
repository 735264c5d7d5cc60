// The DirectShow back end's figures: how closely the reported position follows
// the sound actually rendered (rates 1.0 and 1.5), and 1080p video with the
// lyrics composed over every frame (frames a second and CPU).
// Usage: bench_directshow [--seconds N] (N seconds a rate, 60 by default)
#include "platform/mci/tests/MediaFixtures.h"
#include "players/DirectShowPlayer.h"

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

// Rendered sound: (wall time, frames rendered so far) at every buffer.
struct tRenderLog {
    std::mutex Lock;
    std::vector<std::pair<double, int64_t>> Points;
    int64_t Frames = 0;
    int Rate = 44100;
    void Add(const gst::tRenderedAudio &a)
    {
        std::lock_guard lock(Lock);
        Frames += int64_t(a.Frames);
        Rate = a.Rate;
        Points.emplace_back(Seconds(Clock::now()), Frames);
    }
    // Frames rendered by the wall time t (interpolated inside a buffer).
    double FramesAt(double t)
    {
        std::lock_guard lock(Lock);
        auto it = std::upper_bound(Points.begin(), Points.end(), std::make_pair(t, INT64_MAX));
        if (it == Points.begin())
            return 0;
        const auto &[t0, f0] = *(it - 1);
        const double f = double(f0) + (t - t0) * Rate;
        return it == Points.end() ? f : std::min(f, double(it->second));
    }
};

void ClockAccuracy(const fs::path &media, double rate, double seconds)
{
    tRenderLog log;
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
    // The media time heard = frames rendered × rate / sample rate; compare the
    // reported position with it every 10 ms.
    std::vector<double> errors;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (Clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        const double t = Seconds(Clock::now());
        const double reported = player.GetPosition();
        const double heard = log.FramesAt(t) * rate * 1000.0 / log.Rate;
        if (heard > 500) // past the start-up of the output
            errors.push_back(std::fabs(reported - heard));
    }
    std::sort(errors.begin(), errors.end());
    auto pct = [&](double p) { return errors.empty() ? 0.0 : errors[size_t(p * (errors.size() - 1))]; };
    std::printf("clock accuracy, rate %.1f, %.0f s: %zu readings, |position - sound rendered| p50 %.1f ms, "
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
    const tRect area = player.VideoArea(W, H);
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
    // Ogg Vorbis: GStreamer's AVI demuxer falls behind after a rate change
    // (the sound starves at 1.5), which would measure the demuxer, not the clock.
    mci::fixtures::EncodeMedia(dir / "tone.ogg", {.Seconds = seconds * 1.5 + 5});
    mci::fixtures::EncodeMedia(dir / "hd.avi", {.Seconds = 8.0, .AudioCodec = "pcm_s16le", .Width = 1920,
                                                .Height = 1080, .Fps = 25});
    ClockAccuracy(dir / "tone.ogg", 1.0, seconds);
    ClockAccuracy(dir / "tone.ogg", 1.5, seconds);
    VideoWithLyrics(dir / "hd.avi");
    fs::remove_all(dir);
}
