// Recorder accuracy: the time the timing recorder writes for a pointer move
// or a tap, against the audio actually played at the moment the event was
// sent. The recorder window plays a generated wave file through the MCI back
// end on SDL's dummy output; synthetic mouse moves (each entering the next
// line) and taps (each lighting one more syllable) are sent at uneven
// moments. The reference for "audio played" is rebuilt as the media
// benchmark does: the output's count of frames taken, played out at the
// sample rate from the moment it changed, polled on a thread of its own.
// Run with QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy.
#include "document/VocoraData.h"
#include "editor/RecordWindow.h"
#include "editor/RecorderOptions.h"
#include "platform/mci/AudioOutput.h"
#include "players/backends/mci/MCIPlayer.h"
#include "testsupport/MediaFixtures.h"

#include <QApplication>
#include <QCheckBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

double Percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

// Every change of the output's frame count, with when it was seen.
class tPlayedClock {
public:
    tPlayedClock(const mci::tAudioOutput &out) : out_(out), thread_([this] { Run(); }) {}
    ~tPlayedClock()
    {
        stop_ = true;
        thread_.join();
    }
    // Milliseconds of audio played at `ns`.
    double PlayedAt(int64_t ns)
    {
        std::lock_guard lock(mutex_);
        const double msPerFrame = 1000.0 / out_.SampleRate();
        auto it = std::upper_bound(changes_.begin(), changes_.end(), ns,
                                   [](int64_t t, const tChange &c) { return t < c.Ns; });
        if (it == changes_.begin())
            return 0;
        const tChange &c = *(it - 1);
        return std::min(double(c.Count), double(c.Before) + double(ns - c.Ns) / 1e6 / msPerFrame) * msPerFrame;
    }

private:
    struct tChange {
        int64_t Ns, Count, Before;
    };
    void Run()
    {
        int64_t seen = out_.ConsumedFrames();
        while (!stop_) {
            const int64_t count = out_.ConsumedFrames();
            if (count != seen) {
                std::lock_guard lock(mutex_);
                changes_.push_back({NowNs(), count, seen});
                seen = count;
            }
            std::this_thread::sleep_for(std::chrono::microseconds(250));
        }
    }
    const mci::tAudioOutput &out_;
    std::mutex mutex_;
    std::vector<tChange> changes_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

struct tErrors {
    std::vector<double> VsPlayed, VsPlayer;
    void Report(const char *what) const
    {
        auto absolute = [](std::vector<double> v) {
            for (auto &x : v)
                x = std::fabs(x);
            return v;
        };
        const auto a = absolute(VsPlayed), b = absolute(VsPlayer);
        std::printf("recorder %s: %zu events; against the audio played: p50 %.2f ms, p99 %.2f ms, max %.2f ms; "
                    "against the player's clock read just before: p50 %.2f ms, p99 %.2f ms, max %.2f ms\n",
                    what, a.size(), Percentile(a, 0.5), Percentile(a, 0.99), Percentile(a, 1.0), Percentile(b, 0.5),
                    Percentile(b, 0.99), Percentile(b, 1.0));
    }
};

constexpr int kMouseLines = 14;
constexpr int kTaps = 75; // "a " each: 150 characters, within a line's 160

void Round(const fs::path &wav, std::mt19937 &random, tErrors &mouse, tErrors &taps)
{
    tVocoraData song;
    song.Multibyte = false;
    song.MediaIsFile = 1;
    song.MediaFileName.Set(wav.string());
    tLyricsData &part = *song.GetPart(0);
    for (int i = 0; i < kMouseLines; ++i)
        part.AddLine()->SetText("la la");
    std::string syllables;
    for (int i = 0; i < kTaps; ++i)
        syllables += "a ";
    part.AddLine()->SetText(syllables);

    tPlayerSettings settings;
    settings.PlayerOrder = PlayerOrderFromText("2");
    const tPlayerEnvironment env{&settings, NoTranslation, {}};
    tMCIPlayer *mci = nullptr;
    TRecAll rec;
    rec.MakePlayer = [&] {
        std::vector<std::unique_ptr<tPlayer>> players;
        players.push_back(std::make_unique<tMCIPlayer>(env));
        mci = static_cast<tMCIPlayer *>(players.back().get());
        return std::make_unique<tMyMediaPlayer>(env, std::move(players));
    };
    RecorderOptions().TapMode = false;
    rec.Open(0, song);
    rec.resize(800, 900);
    rec.show();
    QTest::qWait(50);
    rec.RecordButton->click();
    const auto &out = mci->Device()->Output();
    while (out.FirstBufferNs() == 0)
        QTest::qWait(1);
    tPlayedClock played(out);
    QTest::qWait(300);

    std::uniform_int_distribution<int> gap(15, 60);
    const int h = rec.RowHeight();
    const auto measure = [&](tErrors &errors, auto send, auto written) {
        QTest::qWait(gap(random));
        const double player = rec.Player()->GetPosition();
        const int64_t ns = NowNs();
        send();
        const double w = written();
        errors.VsPlayed.push_back(w - played.PlayedAt(ns));
        errors.VsPlayer.push_back(w - player);
    };
    for (int i = 0; i < kMouseLines; ++i) {
        const QPointF at(0, -rec.ScrollOffset() + i * h + h / 2);
        measure(
            mouse,
            [&] {
                QMouseEvent move(QEvent::MouseMove, at, rec.List->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                 Qt::NoModifier);
                QApplication::sendEvent(rec.List, &move);
            },
            [&] { return double(part.GetLine(i)->StartTime); });
    }
    rec.TapModeBox->setChecked(true);
    QTest::keyClick(rec.List, Qt::Key_Return);
    const tTimingsLineType &line = *part.GetLine(kMouseLines);
    for (int k = 0; k < kTaps; ++k)
        measure(
            taps, [&] { QTest::keyClick(rec.List, Qt::Key_Space); },
            [&] { return double(line.StartTime + line.Timings.back().Offset); });
    rec.FinishedButton->click();
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const fs::path dir = fs::temp_directory_path() / ("vocora-recbench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const fs::path wav = dir / "song.wav";
    mci::fixtures::WriteWav(wav, 20);
    std::mt19937 random(18);
    tErrors mouse, taps, all;
    for (int round = 0; round < 3; ++round)
        Round(wav, random, mouse, taps);
    all = mouse;
    all.VsPlayed.insert(all.VsPlayed.end(), taps.VsPlayed.begin(), taps.VsPlayed.end());
    all.VsPlayer.insert(all.VsPlayer.end(), taps.VsPlayer.begin(), taps.VsPlayer.end());
    mouse.Report("pointer moves");
    taps.Report("taps");
    all.Report("all events");
    fs::remove_all(dir);
    return 0;
}
