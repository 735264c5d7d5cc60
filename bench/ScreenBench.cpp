// The figures of the slide show at 1920x1080 in 24-bit:
//  - one frame of each of the 23 transitions at half-way (the cross-fade
//    should stay under 4 ms);
//  - one DrawBackground frame during a full-screen cross-fade and one after
//    it (the picture copied as it stands).
#include "document/GraphicsImporter.h"
#include "render/Transitions.h"
#include "render/SlideShowHandler.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

using namespace vocora;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr tPixelFormat kFormat = tPixelFormat::pf24bit;

tBitmap Picture(int seed)
{
    tBitmap b(kWidth, kHeight, kFormat);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            b.SetPixel(x, y, RGB(uint8_t(x + seed), uint8_t(y * seed), uint8_t(x ^ y)));
    return b;
}

void BM_Transition(benchmark::State &state)
{
    const tBitmap F = Picture(1), T = Picture(7);
    tBitmap O(kWidth, kHeight, kFormat);
    const int number = static_cast<int>(state.range(0));
    for (auto _ : state) {
        Transition(F, T, O, number, 0.5, kFormat);
        benchmark::DoNotOptimize(O.Bits());
        benchmark::ClobberMemory();
    }
    state.SetLabel("transition " + std::to_string(number));
}
BENCHMARK(BM_Transition)->DenseRange(1, kLastTransition)->Unit(benchmark::kMillisecond);

tStream PngBytes(const tBitmap &b)
{
    const auto path = std::filesystem::temp_directory_path() / "vocora-screen-bench.png";
    SaveBitmapAsPng(b, path);
    std::ifstream in(path, std::ios::binary);
    tStream bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(path);
    return bytes;
}

// A full-screen slide show of two slides, the second cross-fading in over
// 2.5 s from 10 s on; range(0) is the song time of the frame.
void BM_DrawBackground(benchmark::State &state)
{
    static const std::unique_ptr<tVocoraData> song = [] {
        auto song = std::make_unique<tVocoraData>();
        tVocoraData &s = *song;
        s.BackgroundEnabled = 0;
        s.BackgroundColour = 0;
        s.SlideShowEnabled = 1;
        s.FullScreenSlideShow = 1;
        s.SongTimeOffset = 0;
        for (int seed : {1, 7}) {
            tPictureRecord record{};
            record.PictureFile.Set("slide.png");
            s.Pictures.AddPicture(record)->Stream = PngBytes(Picture(seed));
        }
        s.Slides.AddSlide({0, 0, 0, 1, 0, 0});
        s.Slides.AddSlide({1, kCrossFade, 25, 1, 10000, 0});
        return song;
    }();
    tSlideShowhandler handler;
    handler.Prepare(*song, kWidth, 0, false, {}, kHeight, kFormat);
    tBitmap target(kWidth, kHeight, kFormat);
    const auto t = static_cast<int32_t>(state.range(0));
    for (auto _ : state) {
        benchmark::DoNotOptimize(handler.DrawBackground(target, t, 0));
        benchmark::ClobberMemory();
    }
    state.SetLabel(t < 12500 ? "during the cross-fade" : "after the transition");
}
BENCHMARK(BM_DrawBackground)->Arg(11000)->Arg(20000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
