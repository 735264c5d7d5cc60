// The voice suppressor on a 3-minute 44.1 kHz stereo 16-bit wave, beside
// Debian's sox making the same kind of mono difference ("remix 1,2i") of the
// same file in the same run. Prints MB/s of input and our time as a share of
// sox's.
#include "testsupport/WaveFixture.h"
#include "voicesuppressor/VoiceSuppression.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

using namespace vocora;
namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
constexpr int kSeconds = 180;
constexpr int64_t kFrames = int64_t{kRate} * kSeconds;
constexpr int64_t kDataBytes = kFrames * 4;

struct tFixture {
    fs::path Dir = fs::temp_directory_path() / ("vocora-vr-bench-" + std::to_string(::getpid()));
    fs::path In = Dir / "song.wav";
    tFixture()
    {
        fs::create_directories(Dir);
        test::WriteSongWave(In, kSeconds);
    }
    ~tFixture() { fs::remove_all(Dir); }
};

tFixture &Fixture()
{
    static tFixture fixture;
    return fixture;
}

// User and system time of this process or of its finished children.
double CpuSeconds(int who)
{
    rusage usage{};
    ::getrusage(who, &usage);
    const auto seconds = [](const timeval &t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// On a machine shared with other work the clock on the wall also counts the
// time spent waiting for a core; the processor time of each side is kept too.
void SetFigures(benchmark::State &state, double cpuSeconds)
{
    state.SetBytesProcessed(state.iterations() * kDataBytes);
    state.counters["cpu_ms"] = cpuSeconds * 1e3 / static_cast<double>(state.iterations());
}

class tQuietClient : public tVoiceRemClient {
public:
    void Error(const std::string &text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool Progress(const tVoiceRemProgress &) override { return false; }
    bool DeletePartialOutput() override { return true; }
};

void BM_VoiceSuppressor(benchmark::State &state)
{
    auto &f = Fixture();
    tQuietClient client;
    const double cpu = CpuSeconds(RUSAGE_SELF);
    for (auto _ : state)
        if (RemoveVoice(f.In, f.Dir / "ours.wav", tVoiceRemOptions{}, client) != tVoiceRemOutcome::Completed)
            state.SkipWithError("conversion failed");
    SetFigures(state, CpuSeconds(RUSAGE_SELF) - cpu);
}

void BM_SoxRemix(benchmark::State &state)
{
    auto &f = Fixture();
    const std::string in = f.In.string(), out = (f.Dir / "sox.wav").string();
    std::vector<std::string> args{"sox", in, out, "remix", "1,2i"};
    std::vector<char *> argv;
    for (auto &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        if (::posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sox failed (is the package sox installed?)");
            break;
        }
    }
    SetFigures(state, CpuSeconds(RUSAGE_CHILDREN) - cpu);
}

struct tFigures {
    double WallSeconds = 0;
    double CpuSeconds = 0;
};

// Keeps each benchmark's figures so that the shares can be printed at the end.
class tShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration)
                continue;
            const auto cpu = run.counters.find("cpu_ms");
            Figures[run.run_name.function_name] = {run.GetAdjustedRealTime() / 1e3,
                                                   cpu == run.counters.end() ? 0 : cpu->second.value / 1e3};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, tFigures> Figures;
};

} // namespace

BENCHMARK(BM_VoiceSuppressor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SoxRemix)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    tShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.Figures.find("BM_VoiceSuppressor");
    const auto sox = reporter.Figures.find("BM_SoxRemix");
    if (ours != reporter.Figures.end() && sox != reporter.Figures.end()) {
        const double mb = static_cast<double>(kDataBytes) / 1e6;
        const tFigures &o = ours->second, &x = sox->second;
        std::printf("input: %.1f MB (3 minutes, 44.1 kHz stereo 16-bit)\n", mb);
        std::printf("voice suppressor:  %6.1f ms (%4.0f MB/s), processor %6.1f ms\n", o.WallSeconds * 1e3,
                    mb / o.WallSeconds, o.CpuSeconds * 1e3);
        std::printf("sox remix 1,2i:    %6.1f ms (%4.0f MB/s), processor %6.1f ms\n", x.WallSeconds * 1e3,
                    mb / x.WallSeconds, x.CpuSeconds * 1e3);
        std::printf("ours / sox: %.2f of the time, %.2f of the processor time (goal: at most 0.50)\n",
                    o.WallSeconds / x.WallSeconds, o.CpuSeconds / x.CpuSeconds);
    }
    benchmark::Shutdown();
    return 0;
}
