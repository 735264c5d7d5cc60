// The figures of the song editor's live previews (Title Effects, Lyrics
// Effects, Instrumental Animation) at the editor's preview size:
//  - frames per second each could sustain: frames drawn and copied onto an
//    image back to back, as the panel's paint does (goal: 30 or more);
//  - the share of a core each page costs with its real 40 ms timer running
//    for a few seconds, process CPU time over wall time (goal: 25 % or less).
// Runs on Qt's offscreen platform.
#include "editor/InstrumentalAnimationPage.h"
#include "editor/LyricsEffectsPage.h"
#include "editor/PreviewPanel.h"
#include "editor/TitleEffectsPage.h"
#include "ui/BitmapImage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTimer>

#include <sys/resource.h>

#include <cstdio>
#include <functional>

using namespace vocora;

namespace {

constexpr int kBackToBackMs = 2000;
constexpr int kTimerRunMs = 4000;
constexpr double kGoalFps = 30, kGoalCoreShare = 25;

// A song that asks the most of each preview: the slowest title effect with
// fading, a ball over a bubble-written line, the saxophone in the middle.
void MakeSong(tVocoraData &song)
{
    song.SetSongName("Twinkle Twinkle Little Star");
    song.SetSongArtist("Traditional");
    song.SetSongYear("1806");
    song.TitleEffect = 12; // stretch out
    song.TitleFadeIn = true;
    song.BackgroundColour = 0x402000;
    tLyricsData &part = *song.GetPart(0);
    part.TextMode = 4; // highlight words
    part.TextFormat = 5; // bubble writing
    part.TextSpacing = 2;
    part.BallKind = 2;
    part.BallIndex = 3;
    part.InstrumentalAnimation = 3;
}

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double BackToBackFps(const std::function<void(tAppearancePreview &)> &start)
{
    tAppearancePreview preview;
    start(preview);
    QImage screen(kPreviewWidth + 2, kPreviewHeight + 2, QImage::Format_RGB32);
    QElapsedTimer clock, run;
    clock.start();
    run.start();
    int frames = 0;
    while (clock.elapsed() < kBackToBackMs) {
        if (preview.Frame(static_cast<int32_t>(run.elapsed()))) {
            preview.Restart();
            run.start();
        }
        QPainter painter(&screen);
        painter.drawImage(1, 1, BitmapImage(preview.Bitmap));
        ++frames;
    }
    return frames * 1000.0 / static_cast<double>(clock.elapsed());
}

struct tTimerFigures {
    double Fps = 0, CoreShare = 0;
};

tTimerFigures TimerRun(TAppearancePage &page, TPreviewPanel *panel, tVocoraData &song)
{
    page.SetSong(&song);
    page.LoadFromSong();
    page.resize(700, 520);
    int ticks = 0;
    QObject::connect(panel->PreviewTimer, &QTimer::timeout, [&ticks] { ++ticks; });
    page.show();
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    QTimer::singleShot(kTimerRunMs, [] { QApplication::quit(); });
    QApplication::exec();
    const double seconds = static_cast<double>(wall.elapsed()) / 1000;
    page.hide();
    return {ticks / seconds, 100 * (CpuSeconds() - cpu0) / seconds};
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tVocoraData song;
    MakeSong(song);

    std::printf("Song editor previews at %dx%d (goals: >= %.0f fps back to back, <= %.0f %% of a core at 25 fps)\n",
                kPreviewWidth, kPreviewHeight, kGoalFps, kGoalCoreShare);
    std::printf("%-24s %14s %12s %16s\n", "preview", "fps sustained", "timer fps", "core share 25fps");

    struct tRow {
        const char *Name;
        std::function<void(tAppearancePreview &)> Start;
        std::function<tTimerFigures()> Timer;
    };
    const tRow rows[] = {
        {"Title Effects",
         [&](tAppearancePreview &p) { p.StartTitle(song, kPreviewWidth, kPreviewHeight); },
         [&] {
             TTitleEffectsPage page(nullptr);
             return TimerRun(page, page.PreviewPanel, song);
         }},
        {"Lyrics Effects",
         [&](tAppearancePreview &p) { p.StartLyrics(song, 0, kPreviewWidth, kPreviewHeight); },
         [&] {
             TLyricsEffectsPage page(nullptr);
             return TimerRun(page, page.PreviewPanel, song);
         }},
        {"Instrumental Animation",
         [&](tAppearancePreview &p) { p.StartAnimation(song, 0, kPreviewWidth, kPreviewHeight); },
         [&] {
             TInstrumentalAnimationPage page(nullptr);
             return TimerRun(page, page.PreviewPanel, song);
         }},
    };
    bool met = true;
    for (const tRow &row : rows) {
        const double fps = BackToBackFps(row.Start);
        const tTimerFigures timer = row.Timer();
        met = met && fps >= kGoalFps && timer.CoreShare <= kGoalCoreShare;
        std::printf("%-24s %14.0f %12.1f %15.1f%%\n", row.Name, fps, timer.Fps, timer.CoreShare);
    }
    std::printf("%s\n", met ? "all goals met" : "GOAL MISSED");
    return 0;
}
