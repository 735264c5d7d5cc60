// The karaoke window playing the demo song on an X server: frames a second
// and processor time (the whole process: window, media engine, sound) while
// the lyrics play, the average line preparation and IntelliCrop, at
// 1280 x 720 and 1920 x 1080. Goal: at least 50 frames a second at 1080p
// using under half a core.
//
// Without arguments it starts itself on a virtual X server of each size
// (xvfb-run) with a silent sound output; `--inner SECONDS` measures on the
// display it finds.
#include "playback/PlayEngine.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace vocora;

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Measure(int argc, char **argv, int seconds)
{
    QApplication app(argc, argv);
    InitialiseApplication();
    Settings().DelayWait = false;
    Settings().TitleClickWait = false;
    ApplySettings(Settings());
    tVocoraData song;
    const std::string path = std::string(VOCORA_SOURCE_DIR) + "/samples/twinkle.vrd";
    if (song.LoadFromFile(path, true) != 0) {
        std::fprintf(stderr, "bench_playback: cannot load %s\n", path.c_str());
        return 1;
    }

    TPlaybackWnd window;
    double cpuStart = 0;
    int64_t framesStart = 0;
    QElapsedTimer wall;
    window.OnTrail = [&](const std::string &entry) {
        if (entry != "6")
            return;
        // Measure a stretch of singing, from a little after the music started.
        QTimer::singleShot(1000, &window, [&] {
            cpuStart = CpuSeconds();
            framesStart = window.FramesShown();
            wall.start();
            QTimer::singleShot(seconds * 1000, &window, [&] {
                const double elapsed = wall.elapsed() / 1000.0;
                const double cpu = CpuSeconds() - cpuStart;
                const double fps = (window.FramesShown() - framesStart) / elapsed;
                std::printf("%4dx%-4d  %6.1f fps  CPU %5.1f %% of a core  line preparation %lld ms  IntelliCrop %d ms"
                            "   (goal at 1080p: >= 50 fps, < 50 %%)\n",
                            window.width(), window.height(), fps, 100.0 * cpu / elapsed,
                            static_cast<long long>(window.AveragePrepTime()), window.IntelliCrop());
                std::fflush(stdout);
                window.Command(kCommandStop);
            });
        });
    };
    window.Run(song, 0, false, false);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc >= 3 && std::string(argv[1]) == "--inner")
        return Measure(argc, argv, std::atoi(argv[2]));

    std::printf("Karaoke window playing the demo song (Xvfb, software drawing, silent sound output)\n");
    std::fflush(stdout);
    for (const char *size : {"1280x720x24", "1920x1080x24"}) {
        const pid_t child = fork();
        if (child == 0) {
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("QT_QPA_PLATFORM", "xcb", 1);
            const std::string screen = std::string("-screen 0 ") + size;
            execlp("xvfb-run", "xvfb-run", "-a", "-s", screen.c_str(), argv[0], "--inner", "12", nullptr);
            std::perror("bench_playback: xvfb-run");
            _exit(127);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    return 0;
}
