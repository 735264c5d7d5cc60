// The QuickTime back end on libVLC: movie time, 16.16 rates, the smoothed
// clock between libVLC's coarse readings, and a generated video on its panel.
#include "players/backends/vlc/QuickTimePlayer.h"
#include "players/backends/vlc/SmoothClock.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <thread>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(MovieTime, TimeScaleAndFixedPointRates)
{
    EXPECT_EQ(MovieTimeToMs(9000, 600), 15000);
    EXPECT_EQ(MovieTimeToMs(1, 600), 1) << "truncated";
    EXPECT_EQ(MsToMovieTime(15000, 600), 9000);
    EXPECT_EQ(RateToFixed(1.5), 98304);
    EXPECT_EQ(RateToFixed(1.0), 65536);
    EXPECT_EQ(RateToFixed(0.4), 26214);
}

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
    double worst = 0, last = 0;
    for (double now = 0; now < 4000; now += 5) {
        const double p = clock.Position(reading(now), now);
        EXPECT_GE(p, last) << "never backwards, at " << now;
        last = p;
        if (now >= 1300)
            worst = std::max(worst, std::fabs(p - played(now)));
    }
    EXPECT_LE(worst, 0.5);

    lost = 300;
    worst = 0;
    for (double now = 4000; now < 8000; now += 5) {
        const double p = clock.Position(reading(now), now);
        EXPECT_GE(p, last) << "never backwards, at " << now;
        last = p;
        if (now >= 5500)
            worst = std::max(worst, std::fabs(p - played(now)));
    }
    EXPECT_LE(worst, 0.5);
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

class QuickTimePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_vlcplayer_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 2.0, .AudioCodec = "pcm_s16le", .Width = 320,
                                                     .Height = 160, .Fps = 25});
        mci::fixtures::WriteWav(Dir / "tone.wav", 3.0);
        std::ofstream(Dir / "noise.mov") << "this is no movie at all, only text";
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    void SetUp() override
    {
        if (!Player.IsAvailable())
            GTEST_SKIP() << "libVLC or its plugins are missing here";
    }
    static inline fs::path Dir;
    tQuicktimePlayer Player{tPlayerEnvironment{}};
};

TEST_F(QuickTimePlayerTest, DrawsTheVideoLetterBoxedOntoItsPanel)
{
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), nullptr, 0x00FF0000)) << Player.LastError;
    EXPECT_EQ(Player.VideoWidth(), 320);
    EXPECT_EQ(Player.VideoHeight(), 160);
    EXPECT_NEAR(Player.GetLength(), 2000, 60);
    Player.SetVideoRect({0, 0, 400, 400});
    Player.Play();
    auto &panel = static_cast<tOffscreenVideoPanel &>(Player.Panel());
    for (int i = 0; i < 100 && panel.FramesPresented() < 5; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(panel.FramesPresented(), 5);
    const auto shot = panel.Snapshot();
    ASSERT_EQ(shot.size(), size_t(400 * 400 * 4));
    EXPECT_EQ(shot[0], 0xFF) << "blue bands above and below the picture";
    EXPECT_EQ(shot[2], 0x00);
}

TEST_F(QuickTimePlayerTest, PauseTwiceRunsAgainAndRatesAreFixedPoint)
{
    ASSERT_TRUE(Player.OpenFile((Dir / "tone.wav").string(), nullptr, 0)) << Player.LastError;
    Player.SetRate(1.5);
    EXPECT_EQ(Player.FixedRate(), 98304);
    EXPECT_DOUBLE_EQ(Player.GetRate(), 1.5);
    Player.Play();
    std::this_thread::sleep_for(200ms);
    Player.Pause();
    EXPECT_TRUE(Player.IsPaused());
    Player.Pause();
    EXPECT_FALSE(Player.IsPaused());
    EXPECT_TRUE(Player.IsPlaying());
    const int32_t before = Player.GetPosition();
    // Read as the karaoke window reads it, every frame.
    int32_t previous = before;
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(25ms);
        const int32_t now = Player.GetPosition();
        EXPECT_GE(now, previous) << "never backwards";
        previous = now;
    }
    EXPECT_GT(previous, before + 600) << "the movie runs, half as fast again as the clock";
}

TEST_F(QuickTimePlayerTest, AFileItCannotReadFailsWithTheReason)
{
    EXPECT_FALSE(Player.OpenFile((Dir / "noise.mov").string(), nullptr, 0));
    EXPECT_EQ(Player.LastError.rfind("Error playing media: ", 0), 0u) << Player.LastError;
    EXPECT_EQ(Player.GetPosition(), 0);
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), nullptr, 0)) << Player.LastError;
}

} // namespace
} // namespace vocora
