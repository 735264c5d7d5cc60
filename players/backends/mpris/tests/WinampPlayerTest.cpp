// The Winamp back end against a real mpv with its MPRIS script, on the
// private session bus this test runs on (dbus-run-session).
#include "players/backends/mpris/WinampPlayer.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <sys/wait.h>
#include <unistd.h>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Tests that need a real player skip when nothing is at this path.
constexpr const char *kMpv = "/usr/bin/mpv";

TEST(WinampTimes, TweakedSeeksAndWholeSecondLengths)
{
    // 60000 × 1.0037265208 = 60223.59…, which rounds to 60224. Without the tweak the value is
    // unchanged, and 0 stays 0 either way.
    EXPECT_EQ(WinampSeekTarget(60000, true), 60224);
    EXPECT_EQ(WinampSeekTarget(60000, false), 60000);
    EXPECT_EQ(WinampSeekTarget(0, true), 0);
    EXPECT_EQ(WinampLength(215'000'000), 214850);
    // 215999999 µs is 215 whole seconds, so 215000 − 150 = 214850. The fraction is dropped, not
    // rounded.
    EXPECT_EQ(WinampLength(215'999'999), 214850) << "whole seconds";
}

TEST(WinampStart, MpvIsStartedIdleWithItsMprisScriptAndOthersAsTheyAre)
{
    // With `silent` true, the null audio output is expected among the arguments.
    const auto mpv = WinampArguments("/usr/bin/mpv", true);
    EXPECT_NE(std::find(mpv.begin(), mpv.end(), "--idle=yes"), mpv.end());
    EXPECT_NE(std::find(mpv.begin(), mpv.end(), "--script=/usr/lib/mpv-mpris/mpris.so"), mpv.end());
    EXPECT_NE(std::find(mpv.begin(), mpv.end(), "--ao=null"), mpv.end());
    // A program whose file name isn't mpv gets no arguments at all.
    EXPECT_TRUE(WinampArguments("/opt/bin/winamp", true).empty());
}

TEST(MprisNames, OnlyThePlayersOwnNames)
{
    EXPECT_TRUE(IsMprisNameOf("org.mpris.MediaPlayer2.mpv", "mpv"));
    EXPECT_TRUE(IsMprisNameOf("org.mpris.MediaPlayer2.mpv.instance42", "mpv"));
    // Shares the text prefix, but no dot follows "mpv".
    EXPECT_FALSE(IsMprisNameOf("org.mpris.MediaPlayer2.mpvx", "mpv"));
    EXPECT_FALSE(IsMprisNameOf("org.mpris.MediaPlayer2.vlc", "mpv"));
    // An empty program matches nothing, not even the bare prefix.
    EXPECT_FALSE(IsMprisNameOf("org.mpris.MediaPlayer2.", ""));
    // The space becomes %20, the two UTF-8 bytes of ü are escaped one by one, '%' becomes %25, and
    // '/' and '.' stay as they are.
    EXPECT_EQ(FileUri("/tmp/a b/ü%.wav"), "file:///tmp/a%20b/%C3%BC%25.wav");
}

// The user's own player, as the back end finds it on the bus: the stand-in
// owns mpv's MPRIS name in a process of its own and logs every call it gets.
class tUsersPlayer {
public:
    explicit tUsersPlayer(const fs::path &log) : Log_(log)
    {
        // The child runs the fake player. If exec fails, the child exits with 127, no log appears
        // and Ready times out.
        Pid_ = ::fork();
        if (Pid_ == 0) {
            ::execl(FAKE_MPRIS_PLAYER, FAKE_MPRIS_PLAYER, "org.mpris.MediaPlayer2.mpv", log.c_str(), nullptr);
            ::_exit(127);
        }
    }
    ~tUsersPlayer()
    {
        // Terminated and reaped, so the fake leaves the bus before later tests run.
        if (Pid_ > 0) {
            ::kill(Pid_, SIGTERM);
            ::waitpid(Pid_, nullptr, 0);
        }
    }
    // The fake creates its log only after it owns the name, so the file's existence means the name
    // is taken.
    bool Ready() const { return Within(10s, [this] { return fs::exists(Log_); }); }
    // The different calls it got ("org.mpris.MediaPlayer2.Player.OpenUri").
    std::set<std::string> Calls() const
    {
        std::set<std::string> calls;
        std::istringstream log(test::ReadFileBytes(Log_));
        // One call per line. The set keeps each distinct call once.
        for (std::string call; std::getline(log, call);)
            calls.insert(call);
        return calls;
    }

    template <class Done>
    static bool Within(std::chrono::milliseconds limit, Done done)
    {
        // done() is checked before the clock, so a condition that already holds succeeds at once.
        // Otherwise it polls every 10 ms until the limit passes.
        for (const auto end = std::chrono::steady_clock::now() + limit; !done();)
            if (std::chrono::steady_clock::now() > end)
                return false;
            else
                std::this_thread::sleep_for(10ms);
        return true;
    }

private:
    fs::path Log_;
    pid_t Pid_ = -1;
};

TEST(WinampUsersPlayer, AnotherProcesssPlayerIsNeverSentACommand)
{
    if (!fs::exists(kMpv) || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs mpv and a private session bus (run under dbus-run-session)";
    const test::tTempDir dir;
    mci::fixtures::WriteWav(dir / "tone.wav", 2.0);
    // On the bus before any player of the back end's, under the name mpv
    // itself takes first (this test runs before the others start an mpv).
    tUsersPlayer users(dir / "calls.log");
    // The fake now holds the plain mpv name, so the back end's own mpv has to end up under a
    // numbered instance.
    ASSERT_TRUE(users.Ready());

    tPlayerSettings settings;
    settings.WinampEXE = kMpv;
    tPlayerTimingFlags timing;
    int ours = 0;
    {
        // Scoped so that the destructor, which quits the back end's mpv, runs before the checks
        // below.
        tWinampPlayer player(tPlayerEnvironment{&settings, NoTranslation, {}, &timing});
        EXPECT_TRUE(player.IsAvailable());
        ours = player.StartedProcess();
        EXPECT_NE(ours, 0) << "a player of its own was started";
        // A separate client asks the bus independently whether the chosen unique name belongs to
        // the started process.
        EXPECT_EQ(tMprisClient().OwnerPid(player.BusName()), ours) << player.BusName();
        EXPECT_TRUE(player.OpenFile((dir / "tone.wav").string(), nullptr, 0));
        player.Play();
        std::this_thread::sleep_for(300ms);
        EXPECT_TRUE(player.IsPlaying());
        player.SetPosition(500);
        player.Pause();
        player.Stop();
        player.Close();
        EXPECT_TRUE(player.IsAvailable());
    }
    // An empty set means the fake logged no incoming method call.
    EXPECT_EQ(users.Calls(), std::set<std::string>{}) << "the user's player got commands";
    // The player started for the back end ends with it; nothing else could use it.
    const bool ended = tUsersPlayer::Within(5s, [ours] { return ::kill(ours, 0) != 0; });
    EXPECT_TRUE(ended) << "the back end's own mpv still runs";
    // Keeps a leftover mpv from outliving the test.
    if (!ended && ours > 0)
        ::kill(ours, SIGTERM);
}

// One player, and so one started mpv, is shared by every test of the suite through static members.
class WinampPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id in the name keeps concurrent runs apart.
        Dir = fs::temp_directory_path() / ("vocora_winamp_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::WriteWav(Dir / "tone one.wav", 3.0);
        // Text under an .mp3 name, which the player cannot decode.
        std::ofstream(Dir / "noise.mp3") << "this is no sound at all";
        Settings.WinampEXE = kMpv;
    }
    static void TearDownTestSuite()
    {
        // Reset before the directory goes, so the destructor quits mpv while its file still
        // exists.
        Player.reset();
        fs::remove_all(Dir);
    }
    void SetUp() override
    {
        if (!fs::exists(kMpv) || !std::getenv("DBUS_SESSION_BUS_ADDRESS"))
            GTEST_SKIP() << "needs mpv and a private session bus (run under dbus-run-session)";
        // Created lazily in the first SetUp that isn't skipped.
        if (!Player)
            Player = std::make_unique<tWinampPlayer>(tPlayerEnvironment{&Settings, NoTranslation, {}, &Timing});
        // The player holds a pointer to Timing, so resetting it here changes the flags the shared
        // player reads.
        Timing = {};
        // IsAvailable also finds or restarts the player if the previous one has gone.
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
    EXPECT_EQ(tMprisClient().OwnerPid(Player->BusName()), Player->StartedProcess());
    ASSERT_TRUE(Player->OpenFile((Dir / "tone one.wav").string(), nullptr, 0));
    // 3 seconds of WAV give 3000 − 150 = 2850.
    EXPECT_EQ(Player->GetLength(), 2850) << "3 whole seconds, less 150 ms";
    EXPECT_FALSE(Player->IsPlaying()) << "stopped at the start";
    // OpenFile leaves the track stopped at 0.
    EXPECT_LT(Player->GetPosition(), 50);

    Player->Play();
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(Player->IsPlaying());
    EXPECT_NEAR(Player->GetPosition(), 400, 200);

    // A seek on Winamp's clock: the engine goes 0.37 % further, the song
    // position reads as asked, and the player is left paused.
    Player->SetPosition(2000);
    // A seek while playing leaves the player paused.
    EXPECT_TRUE(Player->IsPaused());
    // GetPosition subtracts SeekOffset_, so it reads back the song time that was asked for, not
    // the engine target.
    EXPECT_NEAR(Player->GetPosition(), 2000, 30);
    Player->Pause();
    std::this_thread::sleep_for(300ms);
    EXPECT_FALSE(Player->IsPaused()) << "the pause button resumes it";
    // Resumed from about 2000 for 300 ms, so more than 2150.
    EXPECT_GT(Player->GetPosition(), 2150);

    Player->Stop();
    EXPECT_FALSE(Player->IsPlaying());
    Player->Close();
    // Close clears the track, so position and length read 0.
    EXPECT_EQ(Player->GetPosition(), 0);
    EXPECT_EQ(Player->GetLength(), 0);
}

TEST_F(WinampPlayerTest, AFileThePlayerRefusesFailsAndTheNextOpens)
{
    // The refused file is given up after the open time limit. The next open must still succeed on
    // the same player.
    EXPECT_FALSE(Player->OpenFile((Dir / "noise.mp3").string(), nullptr, 0));
    ASSERT_TRUE(Player->OpenFile((Dir / "tone one.wav").string(), nullptr, 0));
    Player->Close();
}

// In a process of its own: libdbus keeps the first bus address it read.
TEST(WinampStart, NoSessionBusMeansNotAvailable)
{
    // "threadsafe" death tests run the statement in a freshly executed test binary, so that
    // child's libdbus has not yet read a bus address and uses the changed one.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit code 0 only when the player is neither available nor started.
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
