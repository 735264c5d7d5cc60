// The built-in ball selector redraws its grid of 54 animating balls and its
// bouncing preview every 40 ms. Printed: the time of one such frame and the
// share of one core it takes at that rate (percent_of_core_at_25fps; 25
// would be a quarter of a core), in the three working pixel formats.
#include "editor/BallGrid.h"

#include <benchmark/benchmark.h>

#include <chrono>

using namespace vocora;

namespace {

void BM_BallSelectorFrame(benchmark::State &state)
{
    const tPixelFormat format = static_cast<tPixelFormat>(state.range(0));
    const tGridBalls balls = LoadGridBalls(format);
    tBitmap marker = MakeGridMarker(format);
    tBitmap grid(kGridWidth, kGridHeight, format), preview(kBallPreviewWidth, kBallPreviewHeight, format);
    int64_t t = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        DrawBallGrid(grid, balls, marker, 47, true, t, RGB(255, 255, 255), RGB(128, 128, 128), format);
        DrawBallPreview(preview, *balls[47], true, true, true, t, RGB(255, 255, 255), RGB(128, 128, 128));
        benchmark::DoNotOptimize(grid.Bits());
        benchmark::DoNotOptimize(preview.Bits());
        t += 40;
    }
    // The part of each 40 ms that one frame takes, in per cent of a core.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.counters["percent_of_core_at_25fps"] =
        100.0 * seconds / (static_cast<double>(state.iterations()) * 0.040);
    state.SetLabel(std::to_string(state.range(0)) + "-bit");
}
BENCHMARK(BM_BallSelectorFrame)->Arg(16)->Arg(24)->Arg(32)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
