// Every back end through the chooser, as the program drives it: one suite,
// one line per back end. A back end whose module or engine is missing on
// this machine is skipped with the reason.
#include "players/BackEndLoader.h"
#include "players/MyMediaPlayer.h"
#include "players/backends/null/NullPlayer.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using tClock = std::chrono::steady_clock;

// The tone's length, which Length() below adjusts for Winamp.
constexpr int kWavMs = 3000;
// Engines start and stop within this much of the wall clock.
constexpr int kSlackMs = 250;

// Before the suite's names are made from the table.
const bool kNullRegistered = (RegisterBackEnd(NullBackEnd()), true);

// The parameter is the player ID of the back end under test.
class BackEndTest : public ::testing::TestWithParam<uint8_t> {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_backends_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::WriteWav(Dir / "tone.wav", kWavMs / 1000.0);
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 1.0, .AudioCodec = "pcm_s16le", .Width = 320,
                                                     .Height = 160, .Fps = 25});
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }

    void SetUp() override
    {
        const uint8_t id = GetParam();
        // Only this back end is in the order, so the chooser cannot fall back to another. It is
        // given both test extensions.
        Settings.PlayerOrder = {id, 0, 0, 0, 0};
        Settings.BackEnd(id) = {".wav|.avi", true, true};
        // The timing flags are global and start each test cleared.
        PlayerTimingFlags() = {};
        if (id == kPlayerWinamp)
            Settings.WinampEXE = kMpv;
        Chooser = std::make_unique<tMyMediaPlayer>(tPlayerEnvironment{&Settings, NoTranslation, {}});
        // The reason comes from the back-end table's load error for this ID.
        if (!Chooser->IsPlayerAvailable(id))
            GTEST_SKIP() << PlayerName(id) << " is not available here: " << BackEndLoadError(*FindBackEnd(id));
    }

    // The Winamp back end ends the player it started with it.
    void TearDown() override { Chooser.reset(); }

    // The position after playing for `ms` of wall-clock time from `from`.
    void ExpectAdvance(int32_t from, int ms, double rate = 1.0)
    {
        // The wall clock is measured rather than taken from `ms`, because sleeps may overrun.
        const auto start = tClock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        const double elapsed = std::chrono::duration<double, std::milli>(tClock::now() - start).count();
        const int32_t now = Chooser->GetPosition();
        // The position must move at least half the expected distance and no more than the full
        // distance plus kSlackMs. For 400 ms at rate 1 from 0, that is above 200 and below 650.
        EXPECT_GT(now, from + elapsed * rate * 0.5) << "the position follows the clock";
        EXPECT_LT(now, from + elapsed * rate + kSlackMs) << "and does not run ahead of it";
    }

    // Windows Media Player reports its positions this far ahead of its control.
    int32_t StartPosition() const { return GetParam() == kPlayerWMP ? 150 : 0; }
    // Winamp reports whole seconds less 150 ms.
    int32_t Length(int32_t ms) const { return GetParam() == kPlayerWinamp ? ms / 1000 * 1000 - 150 : ms; }

    static constexpr const char *kMpv = "/usr/bin/mpv";
    static inline fs::path Dir;
    tPlayerSettings Settings;
    std::unique_ptr<tMyMediaPlayer> Chooser;
};

TEST_P(BackEndTest, PlaysPausesSeeksStopsAndReopensInRealTime)
{
    const std::string wav = (Dir / "tone.wav").string();
    ASSERT_TRUE(Chooser->OpenFile(wav, nullptr, 0)) << Chooser->TakeLastError();
    EXPECT_EQ(Chooser->PlayerID(), GetParam());
    EXPECT_NEAR(Chooser->GetLength(), Length(kWavMs), 60);

    Chooser->Play();
    EXPECT_TRUE(Chooser->IsPlaying());
    EXPECT_FALSE(Chooser->IsPaused());
    ExpectAdvance(0, 400);

    Chooser->Pause();
    EXPECT_TRUE(Chooser->IsPaused());
    // The position is taken while paused, so the hold is measured against the back end's own
    // value.
    const int32_t held = Chooser->GetPosition();
    std::this_thread::sleep_for(300ms);
    EXPECT_NEAR(Chooser->GetPosition(), held, 50) << "a pause holds the position";

    // The seek happens while paused, and Play then runs on from 2000.
    Chooser->SetPosition(2000);
    EXPECT_NEAR(Chooser->GetPosition(), 2000, 60);
    Chooser->Play();
    ExpectAdvance(2000, 300);

    Chooser->Stop();
    EXPECT_FALSE(Chooser->IsPaused());
    // After a close there is no current player, and the position reads 0.
    Chooser->CloseCurrent();
    EXPECT_EQ(Chooser->PlayerID(), 0);
    EXPECT_EQ(Chooser->GetPosition(), 0);

    ASSERT_TRUE(Chooser->OpenFile(wav, nullptr, 0)) << "reopens after a close: " << Chooser->TakeLastError();
    EXPECT_NEAR(Chooser->GetLength(), Length(kWavMs), 60);
    // StartPosition() allows for WMP's 150 ms lead.
    EXPECT_NEAR(Chooser->GetPosition(), StartPosition(), 60) << "from the start";
}

TEST_P(BackEndTest, AMissingFileFailsWithAMessage)
{
    EXPECT_FALSE(Chooser->OpenFile((Dir / "missing.wav").string(), nullptr, 0));
    // Any message passes, since each engine words its own.
    EXPECT_NE(Chooser->TakeLastError(), "");
}

TEST_P(BackEndTest, RatesWhereTheBackEndOffersThem)
{
    ASSERT_TRUE(Chooser->OpenFile((Dir / "tone.wav").string(), nullptr, 0)) << Chooser->TakeLastError();
    // A back end that cannot change rate ignores SetRate and still reports 1.0.
    if (!Chooser->CanChangeRate()) {
        Chooser->SetRate(2.0);
        EXPECT_EQ(Chooser->GetRate(), 1.0) << "a back end at its own speed stays there";
        return;
    }
    Chooser->SetRate(2.0);
    EXPECT_DOUBLE_EQ(Chooser->GetRate(), 2.0);
    Chooser->Play();
    // At 2.0 the expected span doubles: for 500 ms it is above 500 and below 1250.
    ExpectAdvance(0, 500, 2.0);
}

TEST_P(BackEndTest, VideoSizeWhereTheBackEndShowsPictures)
{
    ASSERT_TRUE(Chooser->OpenFile((Dir / "clip.avi").string(), nullptr, 0)) << Chooser->TakeLastError();
    // A back end without Video() reports no picture size.
    if (!Chooser->CurrentPlayer->Video()) {
        EXPECT_EQ(Chooser->VideoWidth(), 0) << "no pictures, no size";
        return;
    }
    EXPECT_EQ(Chooser->VideoWidth(), 320);
    EXPECT_EQ(Chooser->VideoHeight(), 160);
    Chooser->SetVideoRect({0, 0, 640, 480});
    Chooser->Play();
    ExpectAdvance(0, 300);
    Chooser->CloseCurrent();
    // Closing drops the size back to 0.
    EXPECT_EQ(Chooser->VideoWidth(), 0);
}

// GoogleTest names may hold only letters, digits and underscores, so the player's display name is
// stripped to its letters and digits.
std::string BackEndName(const ::testing::TestParamInfo<uint8_t> &info)
{
    std::string name;
    for (char c : PlayerName(info.param))
        if (std::isalnum(static_cast<unsigned char>(c)))
            name += c;
    return name;
}

// One line per back end.
INSTANTIATE_TEST_SUITE_P(All, BackEndTest,
                         ::testing::Values(kPlayerMCI,
                                           kPlayerDirectShow,
                                           kPlayerWMP,
                                           kPlayerQuickTime,
                                           kPlayerWinamp,
                                           kPlayerNull),
                         BackEndName);

TEST(BackEndModules, AMissingModuleLeavesItsBackEndUnavailable)
{
    // The empty folder made here becomes the back-end folder, so no module can load from it.
    const fs::path empty = fs::temp_directory_path() / ("vocora_nomodules_" + std::to_string(::getpid()));
    fs::create_directories(empty);
    SetBackEndFolder(empty);
    {
        const auto wav = empty / "tone.wav";
        mci::fixtures::WriteWav(wav, 0.2);
        tPlayerSettings settings;
        tMyMediaPlayer chooser(tPlayerEnvironment{&settings, NoTranslation, {}});
        EXPECT_FALSE(chooser.IsPlayerAvailable(kPlayerMCI));
        // DirectShow is not found at all, where MCI and WMP are found but unavailable.
        EXPECT_EQ(chooser.FindPlayer(kPlayerDirectShow), nullptr);
        EXPECT_FALSE(chooser.IsPlayerAvailable(kPlayerWMP)) << "its module is not there";
        EXPECT_FALSE(chooser.OpenFile(wav.string(), nullptr, 0));
        // With no back end loaded, no player accepts .wav, and the message names the extension.
        EXPECT_EQ(chooser.TakeLastError(), "Unable to find a suitable player for files of type .wav");
        EXPECT_NE(BackEndLoadError(*FindBackEnd(kPlayerMCI)), "");
        // No modules also means no CD drives are listed.
        EXPECT_TRUE(CDDriveRoots().empty());
    }
    // The folder setting is global, so it is reset before the folder is removed.
    SetBackEndFolder({});
    fs::remove_all(empty);
}

TEST(NullBackEnd, ReadsTheLengthOfWaveFilesOnly)
{
    const fs::path dir = fs::temp_directory_path() / ("vocora_nullwav_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // 1.5 s at 22050 Hz must come back as 1500 ms, give or take 1.
    mci::fixtures::WriteWav(dir / "tone.wav", 1.5, 22050);
    // A RIFF/WAVE header with no data chunk after it.
    std::ofstream(dir / "text.wav") << "RIFF....WAVEjunk";
    std::ofstream(dir / "empty.wav");
    EXPECT_NEAR(WaveFileLengthMs((dir / "tone.wav").string()), 1500, 1);
    EXPECT_EQ(WaveFileLengthMs((dir / "text.wav").string()), 0) << "no data chunk";
    EXPECT_EQ(WaveFileLengthMs((dir / "empty.wav").string()), 0);
    // Unreadable, empty and missing files all give 0 rather than an error.
    EXPECT_EQ(WaveFileLengthMs((dir / "missing.wav").string()), 0);
    fs::remove_all(dir);
}

} // namespace
} // namespace vocora
