// The Windows Media Player back end on libmpv: its time conversions, and a
// generated video drawn onto its panel.
#include "players/backends/mpv/WindowsMediaPlayer.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(WMPTimes, TheControlRunsAHundredAndFiftyMillisecondsBehind)
{
    const tPlayerTimingFlags plain{true, false}, adjusted{true, true};
    EXPECT_EQ(WMPSongTime(10.0, plain), 10150);
    EXPECT_EQ(WMPSongTime(0.0, plain), 150);
    EXPECT_EQ(WMPSongTime(10.0, adjusted), int32_t(10000 / 1.0037265208 - 400) + 150);
    EXPECT_DOUBLE_EQ(WMPControlSeconds(100, plain), 0.0) << "100 - 150 is raised to 0";
    EXPECT_DOUBLE_EQ(WMPControlSeconds(10150, plain), 10.0);
    EXPECT_DOUBLE_EQ(WMPControlSeconds(10150, adjusted), 10.0 * 1.0037265208);
}

TEST(WMPTimes, ACDTrackIsAddressedByItsDrivesPlace)
{
    EXPECT_EQ(WMPCDAddress(1, 2), "wmpcd://1/2");
}

class WindowsMediaPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_mpvplayer_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 2.0, .AudioCodec = "pcm_s16le",
                                                     .Width = 320, .Height = 160, .Fps = 25});
        std::ofstream(Dir / "noise.wav") << "RIFF....WAVEthis is no wave file at all";
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    void SetUp() override
    {
        if (!Player.IsAvailable())
            GTEST_SKIP() << "libmpv cannot start here";
    }
    static inline fs::path Dir;
    tWMPPlayer Player{tPlayerEnvironment{}};
};

TEST_F(WindowsMediaPlayerTest, DrawsTheVideoLetterBoxedOntoItsPanel)
{
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), nullptr, 0x00FF0000)) << Player.LastError;
    EXPECT_TRUE(Player.UsesNewerControl());
    EXPECT_EQ(Player.VideoWidth(), 320);
    EXPECT_EQ(Player.VideoHeight(), 160);
    EXPECT_TRUE(Player.IsPaused()) << "an open leaves the medium paused at its start";
    Player.SetVideoRect({0, 0, 400, 400});
    Player.Play();
    auto &panel = static_cast<tOffscreenVideoPanel &>(Player.Panel());
    for (int i = 0; i < 100 && panel.FramesPresented() < 5; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(panel.FramesPresented(), 5);
    const auto shot = panel.Snapshot();
    ASSERT_EQ(shot.size(), size_t(400 * 400 * 4));
    // 320×160 fitted into 400×400 leaves bands above and below in the
    // background colour (blue: B first in memory).
    EXPECT_EQ(shot[0], 0xFF);
    EXPECT_EQ(shot[2], 0x00);
}

TEST_F(WindowsMediaPlayerTest, AFileItCannotDecodeFailsWithMpvsReason)
{
    EXPECT_FALSE(Player.OpenFile((Dir / "noise.wav").string(), nullptr, 0));
    EXPECT_NE(Player.LastError, "");
    EXPECT_FALSE(Player.IsPlaying());
    EXPECT_EQ(Player.GetPosition(), 0);
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), nullptr, 0)) << "and the next file opens: " << Player.LastError;
}

} // namespace
} // namespace vocora
