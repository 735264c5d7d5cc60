// The voice suppressor on a 3-minute 44.1 kHz stereo 16-bit wave, beside
// Debian's sox making the same kind of mono difference ("remix 1,2i") of the
// same file in the same run. Prints MB/s of input and our time as a share of
// sox's.
#include "voicesuppressor/vr.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <spawn.h>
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

void Put(std::ofstream &out, uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.put(static_cast<char>(v >> (8 * i) & 0xFF));
}

struct tFixture {
    fs::path Dir = fs::temp_directory_path() / ("vocora-vr-bench-" + std::to_string(::getpid()));
    fs::path In = Dir / "song.wav";
    tFixture()
    {
        fs::create_directories(Dir);
        std::ofstream out(In, std::ios::binary);
        out.write("RIFF", 4);
        Put(out, static_cast<uint32_t>(36 + kDataBytes), 4);
        out.write("WAVEfmt ", 8);
        Put(out, 16, 4);
        Put(out, 1, 2);
        Put(out, 2, 2);
        Put(out, kRate, 4);
        Put(out, kRate * 4, 4);
        Put(out, 4, 2);
        Put(out, 16, 2);
        out.write("data", 4);
        Put(out, static_cast<uint32_t>(kDataBytes), 4);
        // A centred "voice" over a guitar on the left and a bass on the right.
        std::vector<char> block;
        block.reserve(kRate * 4);
        for (int64_t f = 0; f < kFrames; ++f) {
            const double t = static_cast<double>(f) / kRate;
            const double voice = 9000 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t));
            const double left = voice + 6000 * std::sin(2 * M_PI * 330 * t);
            const double right = voice + 7000 * std::sin(2 * M_PI * 55 * t);
            for (const double v : {left, right}) {
                const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
                block.push_back(static_cast<char>(s & 0xFF));
                block.push_back(static_cast<char>(s >> 8));
            }
            if (block.size() == block.capacity() || f + 1 == kFrames) {
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
                block.clear();
            }
        }
    }
    ~tFixture() { fs::remove_all(Dir); }
};

tFixture &Fixture()
{
    static tFixture fixture;
    return fixture;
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
    for (auto _ : state)
        if (RemoveVoice(f.In, f.Dir / "ours.wav", tVoiceRemOptions{}, client) != tVoiceRemOutcome::Completed)
            state.SkipWithError("conversion failed");
    state.SetBytesProcessed(state.iterations() * kDataBytes);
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
    for (auto _ : state) {
        pid_t pid;
        int status = 0;
        if (::posix_spawnp(&pid, "sox", nullptr, nullptr, argv.data(), environ) != 0 ||
            ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("sox failed (is the package sox installed?)");
            break;
        }
    }
    state.SetBytesProcessed(state.iterations() * kDataBytes);
}

// Keeps each benchmark's time so that the share can be printed at the end.
class tShareReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const auto &run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Iteration)
                Seconds[run.benchmark_name()] = run.GetAdjustedRealTime() / 1e3;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> Seconds;
};

} // namespace

BENCHMARK(BM_VoiceSuppressor)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(BM_SoxRemix)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    tShareReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto ours = reporter.Seconds.find("BM_VoiceSuppressor/min_time:2.000/real_time");
    const auto sox = reporter.Seconds.find("BM_SoxRemix/min_time:2.000/real_time");
    if (ours != reporter.Seconds.end() && sox != reporter.Seconds.end()) {
        const double mb = static_cast<double>(kDataBytes) / 1e6;
        std::printf("voice suppressor: %.1f ms for %.1f MB, %.0f MB/s; sox remix 1,2i: %.1f ms, %.0f MB/s\n",
                    ours->second * 1e3, mb, mb / ours->second, sox->second * 1e3, mb / sox->second);
        std::printf("our time is %.2f of sox's (goal: at most 0.50)\n", ours->second / sox->second);
    }
    benchmark::Shutdown();
    return 0;
}
