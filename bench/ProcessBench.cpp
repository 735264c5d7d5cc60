// Whole processes, start-up included, side by side in one run, as a user
// runs them:
// - vocora-tool info of a small song against /bin/true;
// - vocora-tool suppress of a 3-minute 44.1 kHz stereo wave against
//   `sox IN OUT remix 1,2i`;
// - vocora-tool import of a 32-track KAR (about 160 KB) against Python's mido
//   reading it;
// - vocora from its start to its main menu on the screen (on a virtual X
//   server when there is no display), and its memory then.
// Each pair runs in turn, A B A B ..., and the medians are printed.
#include "document/VocoraData.h"
#include "testsupport/MidiBuilder.h"
#include "testsupport/WaveFixture.h"
#include "bench/ProcessRun.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char **environ;

using namespace vocora;
using namespace vocora::test;
using namespace vocora::bench;
namespace fs = std::filesystem;

namespace {

const std::string kBin = VOCORA_BIN_DIR;

long ResidentKilobytes(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

bool MapsMention(pid_t pid, const std::vector<std::string> &names)
{
    std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
    std::string line;
    while (std::getline(maps, line))
        for (const std::string &n : names)
            if (line.find(n) != std::string::npos)
                return true;
    return false;
}

struct tMenuRun {
    double Ms = -1;
    long RssKb = -1;
    bool EnginesLoaded = false;
};

// Starts vocora and waits for its first top-level window to be mapped.
tMenuRun StartToMainMenu(xcb_connection_t *x, const fs::path &config)
{
    tMenuRun run;
    // Windows of the run before (the tip of the day comes after the menu)
    // must not count for this one.
    xcb_flush(x);
    while (xcb_generic_event_t *stale = xcb_poll_for_event(x))
        std::free(stale);
    const auto start = tClock::now();
    const pid_t pid = Start({kBin + "/vocora"}, {"XDG_CONFIG_HOME=" + config.string(), "QT_QPA_PLATFORM=xcb",
                                                  "SDL_AUDIODRIVER=dummy"});
    if (pid < 0)
        return run;
    const auto deadline = start + std::chrono::seconds(20);
    while (tClock::now() < deadline && run.Ms < 0) {
        xcb_generic_event_t *event = xcb_poll_for_event(x);
        if (!event) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));
            continue;
        }
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY &&
            !reinterpret_cast<xcb_map_notify_event_t *>(event)->override_redirect)
            run.Ms = std::chrono::duration<double, std::milli>(tClock::now() - start).count();
        std::free(event);
    }
    // The menu at rest, before any song is opened.
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    run.RssKb = ResidentKilobytes(pid);
    run.EnginesLoaded = MapsMention(pid, {"libavcodec", "libgstreamer", "libfluidsynth", "libSDL2", "libcdio"});
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    return run;
}

void MainMenuFigures(const fs::path &dir, int runs)
{
    xcb_connection_t *x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::printf("vocora to its main menu: no X display\n");
        return;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    const fs::path config = dir / "config";
    StartToMainMenu(x, config); // the first start registers the file types
    std::vector<double> ms, rss;
    bool engines = false;
    for (int i = 0; i < runs; ++i) {
        const tMenuRun r = StartToMainMenu(x, config);
        if (r.Ms < 0) {
            std::printf("vocora to its main menu: no window within 20 s\n");
            break;
        }
        ms.push_back(r.Ms);
        rss.push_back(static_cast<double>(r.RssKb) / 1024.0);
        engines = engines || r.EnginesLoaded;
    }
    xcb_disconnect(x);
    if (ms.empty())
        return;
    std::printf("vocora to its main menu          %8.1f ms   (goal <= 150 ms)\n", Median(ms));
    std::printf("vocora's memory at the menu      %8.1f MB resident   (goal <= 40 MB); media engines loaded: %s\n",
                Median(rss), engines ? "yes" : "no");
}

int Measure()
{
    const fs::path dir = fs::temp_directory_path() / ("vocora-process-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string tool = kBin + "/vocora-tool";

    tVocoraData small;
    small.SetSongName("Small Song");
    small.SetSongArtist("The Band");
    const fs::path song = dir / "small.vrd";
    if (small.SaveToFile(song) != 0) {
        std::fprintf(stderr, "bench_processes: cannot write %s\n", song.c_str());
        return 1;
    }
    const tPair info = SideBySide({tool, "info", song.string()}, {"/bin/true"}, 41);
    std::printf("vocora-tool info (small song)    %8.2f ms   /bin/true %6.2f ms   difference %5.2f ms   (goal <= 3 ms)%s\n",
                info.A, info.B, info.A - info.B, info.Ok ? "" : "   SOME RUNS FAILED");

    const fs::path wave = dir / "song.wav";
    WriteSongWave(wave, 180);
    const tPair suppress = SideBySide({tool, "suppress", wave.string(), (dir / "ours.wav").string()},
                                      {"/usr/bin/sox", wave.string(), (dir / "sox.wav").string(), "remix", "1,2i"}, 7);
    std::printf("vocora-tool suppress (3 min)     %8.1f ms   sox remix 1,2i %7.1f ms   ratio %5.2f   (goal <= 0.5)%s\n",
                suppress.A, suppress.B, suppress.A / suppress.B, suppress.Ok ? "" : "   SOME RUNS FAILED");

    const fs::path kar = dir / "song.kar";
    // A four-minute song's worth: words, lyrics, a tempo map and 29 note tracks.
    WriteFile(kar, KaraokeSongFile(1200, 29, 1200));
    const tPair import = SideBySide(
        {tool, "import", kar.string(), "-o", (dir / "imported.vrd").string()},
        {"/usr/bin/python3", "-c", "import mido, sys; mido.MidiFile(sys.argv[1])", kar.string()}, 11);
    std::printf("vocora-tool import (32-track KAR, %zu KB) %6.2f ms   python3 mido %7.1f ms   %6.0fx faster   (goal >= 100x)%s\n",
                static_cast<size_t>(fs::file_size(kar) / 1024), import.A, import.B, import.B / import.A,
                import.Ok ? "" : "   SOME RUNS FAILED");

    MainMenuFigures(dir, 11);
    fs::remove_all(dir);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--inner") == 0)
        return Measure();
    if (std::getenv("DISPLAY"))
        return Measure();
    // No display: the main menu is measured on a virtual X server.
    ::execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x720x24", argv[0], "--inner", nullptr);
    std::perror("bench_processes: xvfb-run");
    return 1;
}
