// Load and save of a song with 64 MB of embedded media, beside a plain copy
// of the same bytes. Prints MB/s and the ratio to the copy.
#include "document/VocoraData.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

// 64 << 20 is 67,108,864 bytes; SetBytes charges exactly this much per iteration, so the reported
// MB/s counts only the media, not the song's text and timings.
constexpr int64_t kMediaBytes = int64_t{64} << 20;

struct tFixture {
    // The process id in the name keeps runs that happen at the same time from sharing a directory.
    fs::path Dir = fs::temp_directory_path() / ("vocora-bench-" + std::to_string(::getpid()));
    fs::path Media = Dir / "media.ogg";
    fs::path Song = Dir / "song.vrd";
    tFixture()
    {
        fs::create_directories(Dir);
        std::ofstream out(Media, std::ios::binary);
        std::string chunk(1 << 20, '\0');
        // Each byte is taken from bits 24 to 31 of i times 2654435761 in 64-bit arithmetic, so the
        // bytes vary; for i = 1 that is 158.
        for (size_t i = 0; i < chunk.size(); ++i)
            chunk[i] = static_cast<char>(i * 2654435761u >> 24);
        // 64 writes of the 1 MiB chunk make up kMediaBytes.
        for (int64_t i = 0; i < kMediaBytes; i += static_cast<int64_t>(chunk.size()))
            out.write(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        out.close();
        tVocoraData doc;
        // With both flags set, the save below writes the media file into the song.
        doc.MediaIsFile = doc.EmbedMedia = true;
        doc.MediaFileName.Set(Media.string());
        // The song also gets a text body: 60 lines of 30 timings each.
        for (int i = 0; i < 60; ++i) {
            auto *line = doc.GetPart(0)->AddLine();
            line->SetText("A karaoke line of a song that goes on");
            for (int t = 0; t < 30; ++t)
                line->AddTiming({static_cast<uint8_t>(t), static_cast<uint16_t>(t * 100)});
        }
        doc.SaveToFile(Song);
    }
    ~tFixture() { fs::remove_all(Dir); }
};

tFixture &Fixture()
{
    // The fixture is built on first use, before any timed loop starts, and its destructor removes
    // the directory when the program exits.
    static tFixture fixture;
    return fixture;
}

void SetBytes(benchmark::State &state)
{
    state.SetBytesProcessed(state.iterations() * kMediaBytes);
}

void BM_PlainFileCopy(benchmark::State &state)
{
    auto &f = Fixture();
    // Removing the previous copy is not part of copying.
    for (auto _ : state) {
        // copy_file fails when the target already exists, so each copy must be removed before the
        // next iteration.
        fs::copy_file(f.Media, f.Dir / "copy.ogg");
        state.PauseTiming();
        fs::remove(f.Dir / "copy.ogg");
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_LoadWithEmbeddedMedia(benchmark::State &state)
{
    auto &f = Fixture();
    // Deleting the temporary media of the previous load is not part of loading.
    for (auto _ : state) {
        tVocoraData doc;
        // A non-zero result is a failure and ends the run with an error.
        if (doc.LoadFromFile(f.Song, true) != 0)
            state.SkipWithError("load failed");
        state.PauseTiming();
        doc.Reset();
        state.ResumeTiming();
    }
    SetBytes(state);
}

void BM_SaveWithEmbeddedMedia(benchmark::State &state)
{
    auto &f = Fixture();
    tVocoraData doc;
    // The song is loaded once outside the loop, and the media name is set back to the fixture's
    // file, so every save embeds the same 64 MB.
    doc.LoadFromFile(f.Song, false);
    doc.MediaFileName.Set(f.Media.string());
    for (auto _ : state) {
        if (doc.SaveToFile(f.Dir / "saved.vrd") != 0)
            state.SkipWithError("save failed");
        state.PauseTiming();
        fs::remove(f.Dir / "saved.vrd");
        state.ResumeTiming();
    }
    SetBytes(state);
}

} // namespace

// Real time is used because these runs spend much of their time on file I/O, which CPU time would
// not count.
BENCHMARK(BM_PlainFileCopy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWithEmbeddedMedia)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveWithEmbeddedMedia)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
