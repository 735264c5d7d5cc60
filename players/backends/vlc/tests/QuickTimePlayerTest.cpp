// The QuickTime back end on libVLC: movie time, 16.16 rates, and a generated
// video on its panel, and the position against the sound itself.
#include "players/backends/vlc/QuickTimePlayer.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

TEST(MovieTime, TimeScaleAndFixedPointRates)
{
    // Movie time is units of the time scale: 9000 units at 600 per second are 9000 * 1000 / 600 =
    // 15000 ms, and 1 unit is 1.67 ms, cut down to 1.
    EXPECT_EQ(MovieTimeToMs(9000, 600), 15000);
    EXPECT_EQ(MovieTimeToMs(1, 600), 1) << "truncated";
    EXPECT_EQ(MsToMovieTime(15000, 600), 9000);
    // Rates are 16.16 fixed point, the rate times 65536: 1.5 gives 98304, and 0.4 gives 26214.4,
    // cut down to 26214.
    EXPECT_EQ(RateToFixed(1.5), 98304);
    EXPECT_EQ(RateToFixed(1.0), 65536);
    EXPECT_EQ(RateToFixed(0.4), 26214);
}

// Each test gets a fresh player with an empty environment. The files are made once per suite in a
// folder named by the process id, so that runs side by side do not share it.
class QuickTimePlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_vlcplayer_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 2.0, .AudioCodec = "pcm_s16le", .Width = 320,
                                                     .Height = 160, .Fps = 25});
        mci::fixtures::WriteWav(Dir / "tone.wav", 3.0);
        mci::fixtures::WriteCountingWav(Dir / "counting.wav", 6.0);
        // Only text with a movie's extension, for the failing open.
        std::ofstream(Dir / "noise.mov") << "this is no movie at all, only text";
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    void SetUp() override
    {
        // Every test here needs the engine, so none runs without it.
        if (!Player.IsAvailable())
            GTEST_SKIP() << "libVLC or its plugins are missing here";
    }
    static inline fs::path Dir;
    tQuicktimePlayer Player{tPlayerEnvironment{}};
};

TEST_F(QuickTimePlayerTest, DrawsTheVideoLetterBoxedOntoItsPanel)
{
    // The third argument is the panel's background, which shows in the bands the picture leaves
    // free.
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), nullptr, 0x00FF0000)) << Player.LastError;
    EXPECT_EQ(Player.VideoWidth(), 320);
    EXPECT_EQ(Player.VideoHeight(), 160);
    EXPECT_NEAR(Player.GetLength(), 2000, 60);
    // A 2:1 picture of 320x160 fits the 400x400 panel as 400x200, which leaves bands 100 rows high
    // above and below. The first pixel of the snapshot lies in the top band.
    Player.SetVideoRect({0, 0, 400, 400});
    Player.Play();
    auto &panel = static_cast<tOffscreenVideoPanel &>(Player.Panel());
    // This waits at most 100 * 20 ms, two seconds, for five frames.
    for (int i = 0; i < 100 && panel.FramesPresented() < 5; ++i)
        std::this_thread::sleep_for(20ms);
    EXPECT_GE(panel.FramesPresented(), 5);
    const auto shot = panel.Snapshot();
    // The snapshot has four bytes per pixel.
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
    // Pause toggles, so the second call resumes play.
    Player.Pause();
    EXPECT_FALSE(Player.IsPaused());
    EXPECT_TRUE(Player.IsPlaying());
    const int32_t before = Player.GetPosition();
    // Read as the karaoke window reads it, every frame.
    int32_t previous = before;
    // Twenty reads 25 ms apart take at least 500 ms. At 1.5 that moves the position 750 ms or
    // more, so the bound of 600 leaves slack for sleeping and the engine's steps.
    for (int i = 0; i < 20; ++i) {
        std::this_thread::sleep_for(25ms);
        const int32_t now = Player.GetPosition();
        EXPECT_GE(now, previous) << "never backwards";
        previous = now;
    }
    EXPECT_GT(previous, before + 600) << "the movie runs, half as fast again as the clock";
}

// The position against the sound itself: a counting WAV tells which frame of
// the file each block of sound handed on holds and when it is due. libVLC's
// own WAV demuxer put the position a block (50 ms) ahead of the sound, and at
// rates other than 1 its time-stretcher plays some 23 ms behind its time.
TEST_F(QuickTimePlayerTest, ThePositionIsWhereTheSoundIs)
{
    for (const double rate : {1.0, 1.5}) {
        SCOPED_TRACE(rate);
        struct tHeard {
            int64_t DueNs;
            double MediumMs;
        };
        std::mutex lock;
        std::vector<tHeard> heard;
        tQuicktimePlayer player{tPlayerEnvironment{}};
        player.OnAudio = [&](const tQuicktimePlayer::tAudioBlock &a) {
            // Blocks of kPastBlend frames or fewer are dropped, and so are blocks with no sample
            // rate, which would divide by zero below.
            constexpr unsigned kPastBlend = 300; // past the head of a time-stretched stride
            if (a.Frames <= kPastBlend || a.SampleRate == 0)
                return;
            // The count is read kPastBlend frames into the block, past its head, at two samples a
            // frame. Taking kPastBlend back again gives the frame at the block's start.
            const int64_t frame = mci::fixtures::CountedFrame(a.Samples + 2 * kPastBlend) - kPastBlend;
            std::lock_guard guard(lock);
            // The frame becomes ms of the medium: frame 66150 at 44100 Hz is 1500 ms.
            heard.push_back({a.DueNs, double(frame) * 1000 / a.SampleRate});
        };
        ASSERT_TRUE(player.OpenFile((Dir / "counting.wav").string(), nullptr, 0)) << player.LastError;
        player.SetRate(rate);
        player.Play();
        // The readings are taken in time order, which the lower_bound below relies on.
        std::vector<std::pair<int64_t, int32_t>> readings; // steady-clock ns, position
        const auto start = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - start < 3s) {
            std::this_thread::sleep_for(5ms);
            const auto now = std::chrono::steady_clock::now();
            readings.emplace_back(std::chrono::duration_cast<std::chrono::nanoseconds>(now.time_since_epoch()).count(),
                                  player.GetPosition());
        }
        player.Close();
        // From the second second on, each block's medium against the position
        // reported when it was due.
        const int64_t from = readings.front().first + 1'000'000'000;
        std::vector<double> errors;
        std::lock_guard guard(lock);
        for (const tHeard &h : heard) {
            // INT32_MIN as the second half makes a reading at exactly DueNs sort no earlier than
            // the key. So the reading before `after` is the last one taken before the block was
            // due, and a block with no reading on both sides is skipped.
            const auto after = std::lower_bound(readings.begin(), readings.end(), std::make_pair(h.DueNs, INT32_MIN));
            if (h.DueNs < from || after == readings.begin() || after == readings.end())
                continue;
            const auto &[at, position] = *(after - 1);
            // The error runs the position on from that reading to the due time at the rate. A
            // reading of 1000 ms taken 4 ms early at 1.5 gives 1006, and sound at 1000 ms then is
            // 6 ms off.
            errors.push_back(position + double(h.DueNs - at) / 1e6 * rate - h.MediumMs);
        }
        ASSERT_GT(errors.size(), 20u);
        // The median stands against stray blocks. nth_element puts it at the middle without a full
        // sort.
        std::nth_element(errors.begin(), errors.begin() + long(errors.size() / 2), errors.end());
        EXPECT_NEAR(errors[errors.size() / 2], 0, 8) << "median of the position less the sound due then (ms)";
    }
}

TEST_F(QuickTimePlayerTest, AFileItCannotReadFailsWithTheReason)
{
    EXPECT_FALSE(Player.OpenFile((Dir / "noise.mov").string(), nullptr, 0));
    // rfind at 0 tests that the message starts with the prefix.
    EXPECT_EQ(Player.LastError.rfind("Error playing media: ", 0), 0u) << Player.LastError;
    EXPECT_EQ(Player.GetPosition(), 0);
    // The same player opens a good file after the failure.
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), nullptr, 0)) << Player.LastError;
}

} // namespace
} // namespace vocora
