// Every media back end side by side, through the chooser as the program uses
// it: how the reported position keeps time at rates 1.0 and 1.5 (spread
// around a straight line, and drift a minute against the output's clock), open
// to first audio for a WAV, an MP3 and a 720p video, and the DirectShow back
// end's sound on an AVI (MJPEG + PCM) at rate 1.5.
//
// On machines without a sound card every engine plays to its silent output
// (SDL_AUDIODRIVER=dummy), and those keep real time: the audio played there is
// the output's clock, so the reference is a straight line through the
// readings at the rate asked for. Winamp needs mpv and a session bus: run the
// bench under dbus-run-session.
// The Windows Media Player back end has a row for each of its controls.
// Usage: bench_backends [--quick] [--seconds N] [--player ID] [--avi]
//   --quick: 10 seconds each, a few minutes in all; N seconds each (60 by
//   default); only back end ID; only the AVI figure
#include "players/MyMediaPlayer.h"
#include "players/backends/directshow/DirectShowPlayer.h"
#include "players/backends/mpris/MprisClient.h"
#include "testsupport/MediaFixtures.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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
    double P99 = 0, Drift = 0;
};

// Readings every 2 ms once the position moves; a straight line at the rate
// through them (least squares on the offset) is the output's clock.
tClockFigures ClockAccuracy(const tRow &id, const fs::path &wav, double rate, double seconds)
{
    tBench b(id);
    if (!b.Chooser->OpenFile(wav.string(), nullptr, 0))
        return {};
    if (rate != 1.0) {
        if (!b.Chooser->CanChangeRate())
            return {};
        b.Chooser->SetRate(rate);
    }
    const int32_t start = b.Chooser->GetPosition();
    b.Chooser->Play();
    const auto t0 = Clock::now();
    while (b.Chooser->GetPosition() == start && SecondsSince(t0) < 5)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    // Settle past the start-up, then read.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<double> t, p;
    const auto r0 = Clock::now();
    while (SecondsSince(r0) < seconds) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        t.push_back(SecondsSince(r0) * 1000);
        p.push_back(b.Chooser->GetPosition());
    }
    b.Chooser->CloseCurrent();
    if (t.size() < 10)
        return {};
    // Offset of the line at the rate asked for; then the slope left over.
    double offset = 0;
    for (size_t i = 0; i < t.size(); ++i)
        offset += p[i] - rate * t[i];
    offset /= double(t.size());
    std::vector<double> error(t.size());
    double mt = 0, me = 0;
    for (size_t i = 0; i < t.size(); ++i) {
        error[i] = p[i] - (offset + rate * t[i]);
        mt += t[i];
        me += error[i];
    }
    mt /= double(t.size());
    me /= double(t.size());
    double sxy = 0, sxx = 0;
    for (size_t i = 0; i < t.size(); ++i)
        sxy += (t[i] - mt) * (error[i] - me), sxx += (t[i] - mt) * (t[i] - mt);
    tClockFigures f;
    f.Ok = true;
    f.Drift = sxx > 0 ? sxy / sxx * 60000 : 0;
    for (auto &e : error)
        e = std::fabs(e);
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

// The Winamp back end leaves the mpv it started running, as Winamp stays.
void EndStartedPlayers()
{
    tMprisClient bus;
    if (const std::string name = bus.FindPlayer("mpv"); !name.empty())
        if (const int pid = bus.OwnerPid(name); pid > 0)
            ::kill(pid, SIGTERM);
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
    fx::WriteWav(dir / "short.wav", 5);
    fx::EncodeMedia(dir / "tone.mp3", {.Seconds = 5, .AudioCodec = "libmp3lame"});
    fx::EncodeMedia(dir / "hd.avi", {.Seconds = 5, .AudioCodec = "pcm_s16le", .Width = 1280, .Height = 720});

    // The figures move with the machine's load: the table says what it was.
    double load[3] = {};
    if (getloadavg(load, 3) == 3)
        std::printf("\nload average at the start: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("\n%-22s | %-27s | %-27s | %-28s\n", "back end", "position at 1.0", "position at 1.5",
                "open to first audio (ms)");
    std::printf("%-22s | %12s %14s | %12s %14s | %8s %8s %10s\n", "", "p99 (ms)", "drift (ms/min)", "p99 (ms)",
                "drift (ms/min)", "WAV", "MP3", "720p video");
    auto cell = [](const tClockFigures &f) {
        char text[64];
        if (f.Ok)
            std::snprintf(text, sizeof text, "%12.2f %14.3f", f.P99, f.Drift);
        else
            std::snprintf(text, sizeof text, "%27s", "(no rate)");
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
        const auto normal = ClockAccuracy(row, dir / "long.wav", 1.0, seconds);
        const auto faster = ClockAccuracy(row, dir / "long.wav", 1.5, seconds);
        std::printf("%-22s | %s | %s | %8s %8s %10s\n", RowName(row).c_str(), cell(normal).c_str(),
                    cell(faster).c_str(), ms(OpenToFirstAudio(row, dir / "short.wav")).c_str(),
                    ms(OpenToFirstAudio(row, dir / "tone.mp3")).c_str(),
                    ms(OpenToFirstAudio(row, dir / "hd.avi")).c_str());
        std::fflush(stdout);
    }
    std::printf("targets: p99 within 10 ms, drift within 1 ms a minute; %.0f s a figure\n", seconds);
    EndStartedPlayers();
    fs::remove_all(dir);
    return 0;
}
