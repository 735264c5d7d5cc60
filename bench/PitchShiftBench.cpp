// The CPU the key change costs: a three-minute 44.1 kHz stereo song decoded
// from a wave file as fast as it goes, in its own key (decoding alone) and two
// semitones up and three down through the pitch shifter. Prints the CPU
// seconds of each run and the share of one core the pitch shifter adds while
// the song plays in real time. A timed program: the figure is CPU time, not
// repetitions.
#include "platform/mci/FileSource.h"
#include "platform/mci/PitchShifter.h"
#include "testsupport/WaveFixture.h"

#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval &t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// CPU seconds to read the whole file in `key`, and the frames read.
std::pair<double, int64_t> ReadWhole(const fs::path &file, int key)
{
    mci::tPitchShifter shifter(std::make_unique<mci::tFileSource>(file.string()));
    shifter.SetKey(key);
    std::vector<float> buffer(1024 * mci::kOutputChannels);
    int64_t frames = 0;
    const double start = CpuSeconds();
    while (const size_t n = shifter.Read(buffer.data(), 1024))
        frames += int64_t(n);
    return {CpuSeconds() - start, frames};
}

} // namespace

int main()
{
    constexpr int kSeconds = 180;
    test::tTempDir dir;
    const fs::path song = dir / "song.wav";
    test::WriteSongWave(song, kSeconds);

    const auto [plain, plainFrames] = ReadWhole(song, 0);
    std::printf("Key change on the MCI device, a %d s 44.1 kHz stereo song (CPU seconds)\n", kSeconds);
    std::printf("  own key (decoding only)  %6.2f s   %lld frames\n", plain, static_cast<long long>(plainFrames));
    for (const int key : {2, -3}) {
        const auto [cpu, frames] = ReadWhole(song, key);
        std::printf("  key %+d                   %6.2f s   %lld frames   pitch shifter: %.2f s, %.1f %% of a core "
                    "while playing\n",
                    key, cpu, static_cast<long long>(frames), cpu - plain, 100.0 * (cpu - plain) / kSeconds);
    }
    return 0;
}
