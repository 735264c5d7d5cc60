// The Winamp back end against a real mpv with its MPRIS script, on the
// private session bus this test runs on (dbus-run-session).
#include "players/backends/mpris/WinampPlayer.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr const char *kMpv = "/usr/bin/mpv";

TEST(WinampTimes, TweakedSeeksAndWholeSecondLengths)
{
    EXPECT_EQ(WinampSeekTarget(60000, true), 60224);
    EXPECT_EQ(WinampSeekTarget(60000, false), 60000);
    EXPECT_EQ(WinampSeekTarget(0, true), 0);
    EXPECT_EQ(WinampLength(215'000'000), 214850);
    EXPECT_EQ(WinampLength(215'999'999), 214850) << "whole seconds";
}

TEST(WinampStart, MpvIsStartedIdleWithItsMprisScriptAndOthersAsTheyAre)
{
    const auto mpv = WinampArguments("/usr/bin/mpv", true);
    EXPECT_NE(std::find(mpv.begin(), mpv.end(), "--idle=yes"), mpv.end());
    EXPECT_NE(std::find(mpv.begin(), mpv.end(), "--script=/usr/lib/mpv-mpris/mpris.so"), mpv.end());
    EXPECT_NE(std::find(mpv.begin(), mpv.end(), "--ao=null"), mpv.end());
    EXPECT_TRUE(WinampArguments("/opt/bin/winamp", true).empty());
}

TEST(MprisNames, OnlyThePlayersOwnNames)
{
    EXPECT_TRUE(IsMprisNameOf("org.mpris.MediaPlayer2.mpv", "mpv"));
    EXPECT_TRUE(IsMprisNameOf("org.mpris.MediaPlayer2.mpv.instance42", "mpv"));
    EXPECT_FALSE(IsMprisNameOf("org.mpris.MediaPlayer2.mpvx", "mpv"));
    EXPECT_FALSE(IsMprisNameOf("org.mpris.MediaPlayer2.vlc", "mpv"));
    EXPECT_FALSE(IsMprisNameOf("org.mpris.MediaPlayer2.", ""));
    EXPECT_EQ(FileUri("/tmp/a b/ü%.wav"), "file:///tmp/a%20b/%C3%BC%25.wav");
}

class WinampPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_winamp_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::WriteWav(Dir / "tone one.wav", 3.0);
        std::ofstream(Dir / "noise.mp3") << "this is no sound at all";
        Settings.WinampEXE = kMpv;
    }
    static void TearDownTestSuite()
    {
        // The player outlives the back end, as Winamp does; not the test.
        if (Player && Player->StartedProcess() != 0)
            ::kill(Player->StartedProcess(), SIGTERM);
        Player.reset();
        fs::remove_all(Dir);
    }
    void SetUp() override
    {
        if (!fs::exists(kMpv) || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs mpv and a private session bus (run under dbus-run-session)";
        if (!Player)
            Player = std::make_unique<tWinampPlayer>(tPlayerEnvironment{&Settings, NoTranslation, {}, &Timing});
        Timing = {};
        ASSERT_TRUE(Player->IsAvailable()) << "mpv was started and found on the bus";
    }
    static inline fs::path Dir;
    static inline tPlayerSettings Settings;
    static inline tPlayerTimingFlags Timing;
    static inline std::unique_ptr<tWinampPlayer> Player;
};

TEST_F(WinampPlayerTest, PlaysPausesSeeksAndStopsAnMpvOverMpris)
{
    EXPECT_NE(Player->StartedProcess(), 0);
    EXPECT_EQ(Player->BusName().rfind("org.mpris.MediaPlayer2.mpv", 0), 0u);
    ASSERT_TRUE(Player->OpenFile((Dir / "tone one.wav").string(), nullptr, 0));
    EXPECT_EQ(Player->GetLength(), 2850) << "3 whole seconds, less 150 ms";
    EXPECT_FALSE(Player->IsPlaying()) << "stopped at the start";
    EXPECT_LT(Player->GetPosition(), 50);

    Player->Play();
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_NEAR(Player->GetPosition(), 400, 200);

    // A seek on Winamp's clock: the engine goes 0.37 % further, the song
    // position reads as asked, and the player is left paused.
    Player->SetPosition(2000);
    EXPECT_TRUE(Player->IsPaused());
    EXPECT_NEAR(Player->GetPosition(), 2000, 30);
    Player->Pause();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(Player->IsPaused()) << "the pause button resumes it";
    EXPECT_GT(Player->GetPosition(), 2150);

    Player->Stop();
    EXPECT_FALSE(Player->IsPlaying());
    Player->Close();
    EXPECT_EQ(Player->GetPosition(), 0);
    EXPECT_EQ(Player->GetLength(), 0);
}

TEST_F(WinampPlayerTest, AFileThePlayerRefusesFailsAndTheNextOpens)
{
    EXPECT_FALSE(Player->OpenFile((Dir / "noise.mp3").string(), nullptr, 0));
    ASSERT_TRUE(Player->OpenFile((Dir / "tone one.wav").string(), nullptr, 0));
    Player->Close();
}

// In a process of its own: libdbus keeps the first bus address it read.
TEST(WinampStart, NoSessionBusMeansNotAvailable)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
            tPlayerSettings settings;
            settings.WinampEXE = kMpv;
            tWinampPlayer player(tPlayerEnvironment{&settings});
            const bool started = player.IsAvailable() || player.StartedProcess() != 0;
            std::exit(started ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "")
        << "nothing is started without a bus to find it on";
}

} // namespace
} // namespace vocora
