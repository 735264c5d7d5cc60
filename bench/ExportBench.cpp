// The karaoke video export as a user runs it, start-up included: vocora-tool
// export-video of the 40-second demo song at 1280x720, 30 frames a second
// (the title screen, then the song), side by side with ffmpeg encoding a
// plain test picture of the same length and size with the same encoder
// settings (H.264 veryfast crf 20, AAC 192k): the cost of encoding alone.
// Each pair runs in turn, A B A B ...; prints the medians, the CPU time and
// the export's speed in times real time (at least 3 is the figure to keep).
#include "bench/ProcessRun.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <vector>

using namespace vocora::bench;
namespace fs = std::filesystem;

namespace {

struct tTiming {
    double WallMs = -1, CpuMs = 0;
};

tTiming TimeWithCpu(const std::vector<std::string> &args)
{
    const auto start = tClock::now();
    const pid_t pid = Start(args);
    int status = 0;
    rusage usage{};
    if (pid < 0 || ::wait4(pid, &status, 0, &usage) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    auto ms = [](const timeval &t) { return t.tv_sec * 1000.0 + t.tv_usec / 1000.0; };
    return {std::chrono::duration<double, std::milli>(tClock::now() - start).count(),
            ms(usage.ru_utime) + ms(usage.ru_stime)};
}

double Seconds(const fs::path &file)
{
    const std::string command = "ffprobe -v error -show_entries format=duration -of csv=p=0 '" + file.string() + "'";
    FILE *p = ::popen(command.c_str(), "r");
    double seconds = 0;
    if (p && std::fscanf(p, "%lf", &seconds) != 1)
        seconds = 0;
    if (p)
        ::pclose(p);
    return seconds;
}

std::string LoadAverage()
{
    std::ifstream in("/proc/loadavg");
    std::string one;
    in >> one;
    return one;
}

} // namespace

int main(int argc, char **argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const fs::path folder = fs::temp_directory_path() / ("vocora-export-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const fs::path ours = folder / "demo.mp4", theirs = folder / "plain.mp4";
    const std::vector<std::string> exportRun = {VOCORA_TOOL, "export-video", VOCORA_SOURCE_DIR "/samples/twinkle.vrd",
                                                "-o", ours.string(), "--size", "1280x720", "--fps", "30"};
    // One export first: its length sets the plain encode's.
    if (TimeWithCpu(exportRun).WallMs < 0) {
        std::fprintf(stderr, "export-video failed\n");
        return 1;
    }
    const double seconds = Seconds(ours);
    const std::string length = std::to_string(seconds);
    const std::vector<std::string> plainRun = {
        "/usr/bin/ffmpeg", "-v", "quiet", "-y", "-f", "lavfi", "-i", "testsrc2=size=1280x720:rate=30", "-f", "lavfi",
        "-i", "sine=frequency=440:sample_rate=44100", "-t", length, "-c:v", "libx264", "-preset", "veryfast", "-crf",
        "20", "-pix_fmt", "yuv420p", "-c:a", "aac", "-b:a", "192k", theirs.string()};

    std::vector<double> oursWall, oursCpu, theirsWall, theirsCpu;
    for (int i = 0; i < runs; ++i) {
        const tTiming a = TimeWithCpu(exportRun), b = TimeWithCpu(plainRun);
        if (a.WallMs < 0 || b.WallMs < 0) {
            std::fprintf(stderr, "a run failed\n");
            return 1;
        }
        oursWall.push_back(a.WallMs);
        oursCpu.push_back(a.CpuMs);
        theirsWall.push_back(b.WallMs);
        theirsCpu.push_back(b.CpuMs);
    }
    const double wall = Median(oursWall) / 1000.0;
    std::printf("load average (1 min) before: %s, %d runs each, medians\n", LoadAverage().c_str(), runs);
    std::printf("demo song video: %.2f s at 1280x720, 30 fps\n", seconds);
    std::printf("vocora-tool export-video:  %7.2f s wall  %7.2f s CPU  = %.1fx real time\n", wall,
                Median(oursCpu) / 1000.0, seconds / wall);
    std::printf("ffmpeg encode alone:       %7.2f s wall  %7.2f s CPU  = %.1fx real time\n",
                Median(theirsWall) / 1000.0, Median(theirsCpu) / 1000.0, seconds / (Median(theirsWall) / 1000.0));
    fs::remove_all(folder);
    return 0;
}
