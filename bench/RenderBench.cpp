// The figures of the frame primitives and the text engine:
//  - KeyedCopy of a 1920×1080 24-bit frame at alpha 255 and 128 (bytes/s),
//    beside memcpy of the same bytes;
//  - RegionFromKey of a 1920×200 lyric band with two lines of text (µs);
//  - shaping + balanced wrap + layout of a 160-character line at a 1080p
//    lyric font size (µs), and drawing one such line (µs).
#include "render/Bitmaps.h"
#include "render/UnicodeFontEngine.h"

#include <benchmark/benchmark.h>

#include <cstring>

using namespace vocora;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;
constexpr tColour kKey = RGB(255, 0, 255);

// A frame of gradients with a tenth of its pixels in the key colour.
tBitmap Frame()
{
    tBitmap b(kWidth, kHeight, tPixelFormat::pf24bit);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            b.SetPixel(x, y, (x / 16 + y / 16) % 10 == 0 ? kKey : RGB(uint8_t(x), uint8_t(y), uint8_t(x + y)));
    return b;
}

void BM_KeyedCopy(benchmark::State &state)
{
    tBitmap source = Frame();
    tBitmap target(kWidth, kHeight, tPixelFormat::pf24bit);
    const auto alpha = static_cast<uint8_t>(state.range(0));
    for (auto _ : state) {
        KeyedCopy(source, target, source.Rect(), kKey, alpha, 0, 0, tPixelFormat::pf24bit);
        benchmark::DoNotOptimize(target.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * source.Stride() * kHeight);
}
BENCHMARK(BM_KeyedCopy)->Arg(255)->Arg(128)->Unit(benchmark::kMillisecond);

void BM_MemcpyFrame(benchmark::State &state)
{
    tBitmap source = Frame();
    tBitmap target(kWidth, kHeight, tPixelFormat::pf24bit);
    const size_t bytes = source.Stride() * kHeight;
    for (auto _ : state) {
        std::memcpy(target.Bits(), source.Bits(), bytes);
        benchmark::DoNotOptimize(target.Bits());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
}
BENCHMARK(BM_MemcpyFrame)->Unit(benchmark::kMillisecond);

void BM_RegionFromKeyLyricBand(benchmark::State &state)
{
    tBitmap band(kWidth, 200, tPixelFormat::pf24bit);
    band.Fill(kKey);
    tCanvas canvas(&band, {.FaceName = "Arial", .Height = 80, .Bold = true, .Antialiased = false});
    canvas.FontColour = 0xFFFFFF;
    canvas.TextOut(40, 0, u"When the night has come and the land is dark");
    canvas.TextOut(40, 100, u"And the moon is the only light we'll see");
    for (auto _ : state) {
        tRegion region = RegionFromKey(band, kKey, tPixelFormat::pf24bit);
        benchmark::DoNotOptimize(region);
    }
}
BENCHMARK(BM_RegionFromKeyLyricBand)->Unit(benchmark::kMicrosecond);

void BM_ShapeBalancedWrapLayout(benchmark::State &state)
{
    tBitmap screen(kWidth, kHeight, tPixelFormat::pf24bit);
    tCanvas canvas(&screen, {.FaceName = "Arial", .Height = PointsToPixels(72), .Bold = true, .Antialiased = false});
    const std::u16string line =
        u"O say can you see by the dawn's early light, what so proudly we hailed at the twilight's last gleaming, "
        u"whose broad stripes and bright star through the perilous";
    tWordwrappedUnicodeFontEngine engine;
    engine.Prepare(canvas, false, false, u'-');
    for (auto _ : state) {
        engine.SetText(line, 1800, true);
        engine.LayOutLines(8, 600);
        benchmark::DoNotOptimize(engine.LineCount());
    }
    state.counters["chars"] = static_cast<double>(line.size());
    state.counters["lines"] = engine.LineCount();
}
BENCHMARK(BM_ShapeBalancedWrapLayout)->Unit(benchmark::kMicrosecond);

// One lyric line drawn twice a frame (unsung, then the sung part clipped).
void BM_DrawLyricLine(benchmark::State &state)
{
    tBitmap screen(kWidth, 200, tPixelFormat::pf24bit);
    tCanvas canvas(&screen, {.FaceName = "Arial", .Height = PointsToPixels(72), .Bold = true, .Antialiased = false});
    tUnicodeFontEngine line;
    line.Prepare(canvas, false, false, 0);
    line.SetText(u"And the moon is the only light we'll see");
    const tMyRect sung{40, 0, 40 + line.RangeWidth(1, 20), 200};
    for (auto _ : state) {
        canvas.FontColour = 0xFFFFFF;
        line.DrawRange(canvas, 40, 10, nullptr, -1, 0);
        canvas.FontColour = 0x00C0FF;
        line.DrawRange(canvas, 40, 10, &sung, -1, 0);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawLyricLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
