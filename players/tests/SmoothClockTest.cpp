// The position between an engine's coarse readings: libVLC's quarter-second
// steps cut to its demuxer's blocks, mpv's steps at each refill of its output.
#include "players/SmoothClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace vocora {
namespace {

TEST(SmoothClock, RunsOnBetweenReadingsAndNeverBackwards)
{
    tSmoothClock clock;
    clock.Anchor(0, 1000, true, 1.0);
    EXPECT_DOUBLE_EQ(clock.Position(0, 1000), 0);
    EXPECT_DOUBLE_EQ(clock.Position(0, 1100), 100) << "between readings the monotonic clock runs it on";
    EXPECT_DOUBLE_EQ(clock.Position(250, 1240), 250) << "a new reading re-anchors";
    EXPECT_DOUBLE_EQ(clock.Position(250, 1250), 260);
    EXPECT_DOUBLE_EQ(clock.Position(240, 1250), 260) << "a reading behind what was reported holds it";
    EXPECT_DOUBLE_EQ(clock.Position(240, 1280), 290) << "and does not pull back the line of the reading ahead";
}

// libVLC's readings at rate 1.5: every 250 ms, the time of the 50 ms block
// last read, so each falls short of the sound played by 0 or 25 ms in turn.
// The clock keeps to the sound; re-anchored on every reading it would lag by
// up to 25 ms in a saw-tooth. When the engine falls back (a stall), the clock
// follows within a second and a bit, without running backwards.
TEST(SmoothClock, KeepsToTheSoundThroughCutReadingsAndFollowsAStall)
{
    constexpr double kRate = 1.5;
    double lost = 0; // sound the engine fell back by
    auto played = [&](double now) { return now * kRate - lost; };
    auto reading = [&](double now) {
        const double at = std::floor(now / 250) * 250; // the engine's last update
        return int64_t(std::floor(played(at) / 50) * 50);
    };
    tSmoothClock clock;
    clock.Anchor(0, 0, true, kRate);
    double last = 0;
    // Polls every 5 ms from `from` to `to`: the worst error from `settled` on.
    auto run = [&](double from, double to, double settled) {
        double worst = 0;
        for (double now = from; now < to; now += 5) {
            const double p = clock.Position(reading(now), now);
            EXPECT_GE(p, last) << "never backwards, at " << now;
            last = p;
            if (now >= settled)
                worst = std::max(worst, std::fabs(p - played(now)));
        }
        return worst;
    };
    EXPECT_LE(run(0, 4000, 1300), 0.5);
    lost = 300;
    EXPECT_LE(run(4000, 8000, 5500), 0.5) << "after the stall";

    // An engine that stops answering (a player stuck, or paused behind our
    // back) leaves the position standing a window past its last reading.
    const double stuck = clock.Position(reading(8000), 8000);
    EXPECT_LE(clock.Position(reading(8000), 20000), stuck + tSmoothClock::kWindowMs * kRate);
}

TEST(SmoothClock, SeeksPausesAndRatesReanchor)
{
    tSmoothClock clock;
    clock.Anchor(5000, 0, true, 1.0);
    EXPECT_DOUBLE_EQ(clock.Position(5000, 100), 5100);
    clock.Anchor(1000, 100, true, 1.5);
    EXPECT_DOUBLE_EQ(clock.Position(5000, 200), 1150) << "a seek may go back; the stale reading is ignored";
    EXPECT_DOUBLE_EQ(clock.Position(1300, 300), 1300);
    clock.Anchor(1300, 300, false, 1.5);
    EXPECT_DOUBLE_EQ(clock.Position(1320, 900), 1300 + 0) << "held while paused, until the engine moves";
}

} // namespace
} // namespace vocora
