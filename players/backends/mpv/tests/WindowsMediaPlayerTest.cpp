// The Windows Media Player back end on libmpv: its time conversions, the
// choice of its control, a generated video drawn onto its panel, and keys.
#include "players/backends/mpv/WindowsMediaPlayer.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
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

// The pitch of a tone from its upward zero crossings, the first and last
// placed between their samples.
double ToneHertz(const std::vector<int16_t> &samples, int rate)
{
    double first = -1, last = -1;
    int crossings = 0;
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i - 1] < 0 && samples[i] >= 0) {
            const double at = double(i - 1) + double(-samples[i - 1]) / double(samples[i] - samples[i - 1]);
            if (first < 0)
                first = at;
            last = at;
            ++crossings;
        }
    return crossings > 1 ? (crossings - 1) * rate / (last - first) : 0;
}

class WindowsMediaPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_mpvplayer_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 2.0, .AudioCodec = "pcm_s16le",
                                                     .Width = 320, .Height = 160, .Fps = 25});
        mci::fixtures::WriteWav(Dir / "tone.wav", 3.0);
        mci::fixtures::EncodeMedia(Dir / "mute.avi", {.Seconds = 3.0, .AudioCodec = "", .Width = 160, .Height = 80,
                                                     .Fps = 25});
        std::ofstream(Dir / "noise.wav") << "RIFF....WAVEthis is no wave file at all";
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    // A player whose control follows `force` (the WMPForce setting).
    std::unique_ptr<tWMPPlayer> Make(int force, tMpvOptions extra = {})
    {
        Settings.WMPForce = force;
        auto player = std::make_unique<tWMPPlayer>(tPlayerEnvironment{&Settings, NoTranslation, {}}, std::move(extra));
        if (!player->IsAvailable())
            ADD_FAILURE() << "libmpv cannot start here";
        return player;
    }
    static inline fs::path Dir;
    tPlayerSettings Settings;
};

// The position comes from the sound played where there is sound, and from
// the picture where there is none; either way it lands where a seek put it,
// runs while playing and stands while paused.
TEST_F(WindowsMediaPlayerTest, ThePositionFollowsTheSoundOrElseThePicture)
{
    using namespace std::chrono_literals;
    for (const char *file : {"tone.wav", "mute.avi"}) {
        SCOPED_TRACE(file);
        auto player = Make(0);
        ASSERT_TRUE(player->OpenFile((Dir / file).string(), nullptr, 0)) << player->LastError;
        player->SetPosition(1000);
        std::this_thread::sleep_for(300ms);
        EXPECT_NEAR(player->GetPosition(), 1000, 45);
        player->Play();
        const auto deadline = std::chrono::steady_clock::now() + 5s;
        while (player->GetPosition() < 1300 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_GE(player->GetPosition(), 1300) << "runs while playing";
        player->Pause();
        std::this_thread::sleep_for(200ms);
        const int32_t held = player->GetPosition();
        std::this_thread::sleep_for(200ms);
        EXPECT_EQ(player->GetPosition(), held) << "stands while paused";
        EXPECT_LT(held, 2900);
    }
}

TEST_F(WindowsMediaPlayerTest, WMPForceNineAloneChoosesTheNewerControlAtEachOpen)
{
    for (const auto &[force, newer] : {std::pair{0, false}, {6, false}, {9, true}, {10, false}}) {
        auto player = Make(force);
        EXPECT_EQ(player->UsesNewerControl(), newer) << force;
        ASSERT_TRUE(player->OpenFile((Dir / "clip.avi").string(), nullptr, 0)) << player->LastError;
        EXPECT_EQ(player->UsesNewerControl(), newer) << force;
    }
    // The setting is read again when the next medium opens, and the older
    // control, freed with each medium, leaves the back end available.
    auto player = Make(0);
    for (const int force : {9, 0, 9}) {
        Settings.WMPForce = force;
        player->Close();
        EXPECT_TRUE(player->IsAvailable());
        ASSERT_TRUE(player->OpenFile((Dir / "clip.avi").string(), nullptr, 0)) << player->LastError;
        EXPECT_EQ(player->UsesNewerControl(), force == 9);
        EXPECT_EQ(player->VideoWidth(), 320) << force;
        EXPECT_EQ(player->VideoHeight(), 160) << force;
    }
}

TEST_F(WindowsMediaPlayerTest, TheNewerControlDrawsTheVideoLetterBoxedOntoItsPanel)
{
    auto player = Make(kWMPForceNewer);
    ASSERT_TRUE(player->OpenFile((Dir / "clip.avi").string(), nullptr, 0x00FF0000)) << player->LastError;
    EXPECT_TRUE(player->UsesNewerControl());
    EXPECT_EQ(player->VideoWidth(), 320);
    EXPECT_EQ(player->VideoHeight(), 160);
    EXPECT_TRUE(player->IsPaused()) << "an open leaves the medium paused at its start";
    player->SetVideoRect({0, 0, 400, 400});
    player->Play();
    auto &panel = static_cast<tOffscreenVideoPanel &>(player->Panel());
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
    for (const int force : {0, kWMPForceNewer}) {
        auto player = Make(force);
        EXPECT_FALSE(player->OpenFile((Dir / "noise.wav").string(), nullptr, 0));
        EXPECT_NE(player->LastError, "");
        EXPECT_FALSE(player->IsPlaying());
        EXPECT_EQ(player->GetPosition(), 0);
        EXPECT_TRUE(player->IsAvailable());
        ASSERT_TRUE(player->OpenFile((Dir / "clip.avi").string(), nullptr, 0))
            << "and the next file opens: " << player->LastError;
    }
}

// The sound as mpv hands it to the output, written to a file as fast as mpv
// makes it: two semitones up, the 440 Hz tone comes out at 493.9 Hz and as
// long as it went in; a new file plays in its own key again.
TEST_F(WindowsMediaPlayerTest, AKeyChangesThePitchAndKeepsTheLength)
{
    for (const int force : {0, kWMPForceNewer}) {
        const fs::path pcm = Dir / ("heard" + std::to_string(force) + ".raw");
        auto player = Make(force, {{"ao", "pcm"},
                                   {"ao-pcm-file", pcm.string()},
                                   {"ao-pcm-waveheader", "no"},
                                   {"ao-pcm-append", "yes"}, // a second open adds nothing
                                   {"audio-format", "s16"},
                                   {"audio-samplerate", "44100"},
                                   {"audio-channels", "mono"}});
        ASSERT_TRUE(player->OpenFile((Dir / "tone.wav").string(), nullptr, 0)) << player->LastError;
        ASSERT_TRUE(player->CanChangeKey());
        player->SetKey(2);
        EXPECT_EQ(player->GetKey(), 2);
        player->Play();
        for (int i = 0; i < 500 && player->IsPlaying(); ++i)
            std::this_thread::sleep_for(20ms);
        EXPECT_FALSE(player->IsPlaying()) << "played to its end";
        ASSERT_TRUE(player->OpenFile((Dir / "tone.wav").string(), nullptr, 0));
        EXPECT_EQ(player->GetKey(), 0);
        player->SetKey(9);
        EXPECT_EQ(player->GetKey(), kMaxKey) << "clamped to its range";
        player.reset(); // mpv writes the last of the sound as it ends

        std::ifstream in(pcm, std::ios::binary);
        const std::string bytes{std::istreambuf_iterator<char>(in), {}};

        std::vector<int16_t> samples(bytes.size() / 2);
        std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
        EXPECT_NEAR(double(samples.size()) / 44100, 3.0, 0.1) << force << ": the length stays";
        // The middle, away from the shifter's start and end.
        const std::vector<int16_t> middle(samples.begin() + std::min<size_t>(samples.size(), 22050),
                                          samples.begin() + std::min<size_t>(samples.size(), 3 * 44100 - 22050));
        EXPECT_NEAR(ToneHertz(middle, 44100), 493.88, 1.0) << force;
    }
}

} // namespace
} // namespace vocora
