// The QuickTime back end on libVLC: movie time, 16.16 rates, and a generated
// video on its panel.
#include "players/backends/vlc/QuickTimePlayer.h"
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
