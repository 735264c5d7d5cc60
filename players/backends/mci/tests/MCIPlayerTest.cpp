// The MCI back end on real media, through the chooser as the program uses it
// (linked in, so that the test sees the device beneath).
#include "document/VocoraData.h"
#include "platform/mci/AudioOutput.h"
#include "platform/mci/CdSource.h"
#include "testsupport/MediaFixtures.h"
#include "players/MyMediaPlayer.h"
#include "players/backends/mci/MCIPlayer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <thread>

#include <stdlib.h>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

class MCIPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_mciplayer_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        mci::fixtures::WriteWav(Dir / "long.wav", 12.0);
        mci::fixtures::EncodeMedia(Dir / "clip.avi",
                                   {.Seconds = 3.0, .AudioCodec = "pcm_s16le", .Width = 320, .Height = 160, .Fps = 25});
        mci::fixtures::EncodeMedia(Dir / "tone.mp3", {.Seconds = 2.0, .AudioCodec = "libmp3lame"});
        Cue = mci::fixtures::WriteCdImage(Dir, {2.0, 3.0});
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    static std::string Path(const char *name) { return (Dir / name).string(); }

    void SetUp() override
    {
        Settings.PlayerOrder = PlayerOrderFromText("2");
        const tPlayerEnvironment env{&Settings, NoTranslation, {}};
        std::vector<std::unique_ptr<tPlayer>> players;
        players.push_back(std::make_unique<tMCIPlayer>(env));
        Mci = static_cast<tMCIPlayer *>(players.back().get());
        Chooser = std::make_unique<tMyMediaPlayer>(env, std::move(players));
    }
    tOffscreenVideoPanel &Panel() { return static_cast<tOffscreenVideoPanel &>(Mci->Panel()); }

    static inline fs::path Dir, Cue;
    tPlayerSettings Settings;
    std::unique_ptr<tMyMediaPlayer> Chooser;
    tMCIPlayer *Mci = nullptr;
};

TEST_F(MCIPlayerTest, VideoPlaysPausesSeeksAndStopsLikeTheDevice)
{
    tVideoParent parent;
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), &parent, 0x00FF0000)) << Chooser->TakeLastError();
    EXPECT_EQ(PlayerName(Chooser->PlayerID()), "MCI Player");
    EXPECT_EQ(Chooser->VideoWidth(), 320);
    EXPECT_EQ(Chooser->VideoHeight(), 160);
    EXPECT_NEAR(Chooser->GetLength(), 3000, 50);
    EXPECT_EQ(Panel().Parent(), &parent);
    EXPECT_EQ(Panel().Bounds(), (tMyRect{-10, -10, -5, -5})) << "off screen until placed";

    // Placing the panel refits the picture, letter-boxed.
    Chooser->SetVideoRect({0, 0, 400, 400});
    EXPECT_EQ(Mci->Device()->WhereDestination(), (tMyRect{0, 100, 400, 300}));

    Chooser->Play();
    std::this_thread::sleep_for(400ms);
    EXPECT_TRUE(Chooser->IsPlaying());
    EXPECT_FALSE(Chooser->IsPaused());
    const int32_t moving = Chooser->GetPosition();
    EXPECT_GT(moving, 250);
    EXPECT_GT(Panel().FramesPresented(), 5);
    const auto shot = Panel().Snapshot();
    ASSERT_EQ(shot.size(), 400u * 400 * 4);
    EXPECT_EQ(shot[2], 0) << "background above the picture is the colour (red 0)";
    EXPECT_EQ(shot[0], 0xFF) << "(blue FF)";

    Chooser->Pause();
    EXPECT_TRUE(Chooser->IsPaused());
    const int32_t held = Chooser->GetPosition();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Chooser->GetPosition(), held);
    Chooser->Pause(); // resumes
    EXPECT_FALSE(Chooser->IsPaused());
    std::this_thread::sleep_for(150ms);
    EXPECT_GT(Chooser->GetPosition(), held + 50);

    // A seek during play leaves the device stopped there, reported as paused;
    // Pause resumes from the new place.
    Chooser->SetPosition(2000);
    EXPECT_TRUE(Chooser->IsPaused());
    EXPECT_EQ(Chooser->GetPosition(), 2000);
    std::this_thread::sleep_for(100ms);
    EXPECT_EQ(Chooser->GetPosition(), 2000);
    Chooser->Pause();
    std::this_thread::sleep_for(200ms);
    EXPECT_GT(Chooser->GetPosition(), 2100);

    Chooser->Stop();
    EXPECT_FALSE(Chooser->IsPaused());
    EXPECT_FALSE(Chooser->IsPlaying());
    EXPECT_EQ(Chooser->GetPosition(), 0);

    Chooser->ActivateVideo();
    Chooser->HideCursor();
    EXPECT_GE(Panel().Repaints(), 1);
    EXPECT_TRUE(Panel().CursorHidden());
    Chooser->CloseCurrent();
    EXPECT_EQ(Mci->Device(), nullptr);
    EXPECT_EQ(Mci->GetPosition(), 0);
}

TEST_F(MCIPlayerTest, AudioOnlyFilesHaveNoPictureSize)
{
    ASSERT_TRUE(Chooser->OpenFile(Path("tone.mp3"), nullptr, 0));
    EXPECT_EQ(Chooser->VideoWidth(), 0);
    EXPECT_EQ(Chooser->VideoHeight(), 0);
    EXPECT_EQ(Mci->TrackCount(), 1);
    EXPECT_FALSE(Chooser->CanChangeRate());
    Chooser->SetRate(2.0);
    EXPECT_EQ(Chooser->GetRate(), 1.0);
}

// Two semitones up from the start, three down from the silence between the
// bursts: the 440 Hz tone the device plays sounds at 493.9 Hz, then at 370 Hz,
// each burst is heard where it lies in the file (frame k the device takes is
// position k, and the position reported is that of the frames played), and
// the file keeps its length. MIDI changes key too; a new medium plays in its own key.
TEST_F(MCIPlayerTest, KeyChangesThePitchAndKeepsTheSoundInPlace)
{
    namespace fx = mci::fixtures;
    constexpr int kRate = 44100;
    auto frame = [](double seconds) { return size_t(seconds * kRate); };
    const auto source = fx::ToneBursts({0.5, 1.0, 0.5, 1.0});
    fx::WriteWav(Dir / "bursts.wav", source);
    ASSERT_TRUE(Chooser->OpenFile(Path("bursts.wav"), nullptr, 0));
#ifndef VOCORA_HAVE_RUBBERBAND
    EXPECT_FALSE(Chooser->CanChangeKey()) << "built without the pitch shifter";
    GTEST_SKIP() << "the MCI device is built without its pitch shifter";
#endif
    ASSERT_TRUE(Chooser->CanChangeKey());
    EXPECT_EQ(Chooser->GetKey(), 0);

    std::mutex lock;
    std::vector<float> heard;
    Mci->Device()->Output().SetTap([&](const float *frames, size_t count) {
        std::lock_guard guard(lock);
        heard.insert(heard.end(), frames, frames + count * 2);
    });
    auto heardFrames = [&] {
        std::lock_guard guard(lock);
        return heard.size() / 2;
    };
    Chooser->SetKey(2);
    EXPECT_EQ(Chooser->GetKey(), 2);
    Chooser->Play();
    while (heardFrames() < frame(1.75)) // into the silence after the first burst
        std::this_thread::sleep_for(5ms);
    // The position is that of the sound the device plays: at most the buffer
    // it took last behind the frames taken.
    const int32_t position = Chooser->GetPosition();
    const auto taken = int32_t(heardFrames() * 1000 / kRate);
    EXPECT_LE(position, taken);
    EXPECT_GE(position, taken - 50);
    Chooser->SetKey(-3);
    for (int i = 0; i < 300 && Chooser->IsPlaying(); ++i)
        std::this_thread::sleep_for(10ms);
    ASSERT_FALSE(Chooser->IsPlaying());
    EXPECT_EQ(Chooser->GetPosition(), Chooser->GetLength());

    std::lock_guard guard(lock);
    EXPECT_EQ(heard.size(), source.size()) << "the length stays";
    EXPECT_NEAR(fx::ToneFrequency(heard, frame(0.6), frame(1.4)), 493.88, 1.0);
    EXPECT_NEAR(fx::ToneFrequency(heard, frame(2.1), frame(2.9)), 369.99, 1.0);
    EXPECT_NEAR(double(fx::SoundOnset(heard, 0, 0.12f)) / kRate, 0.5, 0.005);
    EXPECT_NEAR(double(fx::SoundOnset(heard, frame(1.7), 0.12f)) / kRate, 2.0, 0.005);

    Chooser->SetKey(9);
    EXPECT_EQ(Chooser->GetKey(), kMaxKey) << "clamped to its range";
    mci::fixtures::WriteMidi(Dir / "song.mid");
    ASSERT_TRUE(Chooser->OpenFile(Path("song.mid"), nullptr, 0));
    EXPECT_EQ(Chooser->GetKey(), 0);
    ASSERT_TRUE(Chooser->CanChangeKey());
    Chooser->SetKey(-9);
    EXPECT_EQ(Chooser->GetKey(), kMinKey);
}

TEST_F(MCIPlayerTest, AdjustmentFlagScalesSeeksAndReports)
{
    ASSERT_TRUE(Chooser->OpenFile(Path("long.wav"), nullptr, 0));
    PlayerTimingFlags().AdjustOtherPlayers = true;
    Chooser->SetPosition(10000);
    EXPECT_EQ(Mci->Device()->Position(), 10037);
    EXPECT_EQ(Chooser->GetPosition(), 9599);
    PlayerTimingFlags().AdjustOtherPlayers = false;
}

TEST_F(MCIPlayerTest, OpenFailuresCarryTheDeviceText)
{
    EXPECT_FALSE(Chooser->OpenFile(Path("missing.wav"), nullptr, 0));
    EXPECT_EQ(Chooser->TakeLastError(),
              "Error opening file: The specified file was not found. Make sure the path and file name are correct.");
    EXPECT_FALSE(Chooser->OpenFile(Path("song.xyz"), nullptr, 0));
    EXPECT_EQ(Chooser->TakeLastError(), "Unable to find a suitable player for files of type .xyz");
    Settings.BackEnd(kPlayerMCI).Enabled = false;
    EXPECT_FALSE(Chooser->OpenFile(Path("long.wav"), nullptr, 0));
    EXPECT_EQ(Chooser->TakeLastError(), "Unable to find a suitable player for files of type .wav");
}

TEST_F(MCIPlayerTest, CdTracksPlayFromTheirOwnStart)
{
    EXPECT_EQ(CDTrackFileName('E', 7), "E:\\track07.cda");
    EXPECT_EQ(CDTrackFileName('E', 11), "E:\\track11.cda");

    // Seen by this test's device layer and by the drive list of the module.
    ::setenv("VOCORA_CD_IMAGES", Cue.c_str(), 1);
    Settings.DefaultCDROM = mci::ListCDDrives().back().Letter;
    ASSERT_TRUE(Chooser->OpenCDTrack(2, nullptr, 0)) << Chooser->TakeLastError();
    EXPECT_EQ(Chooser->GetLength(), 3000);
    EXPECT_EQ(Chooser->GetPosition(), 0);
    EXPECT_EQ(Mci->TrackCount(), 2);
    Chooser->Play();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Chooser->GetPosition(), 150);
    EXPECT_LT(Chooser->GetPosition(), 1000);

    EXPECT_FALSE(Chooser->OpenCDTrack(3, nullptr, 0));
    EXPECT_EQ(Chooser->TakeLastError(), "The track selected does not exist on this CD");
    EXPECT_EQ(Mci->Device(), nullptr) << "the device is closed";
    ::unsetenv("VOCORA_CD_IMAGES");
}

TEST(CDReject, HoldsBackLeapsForTwentyReadings)
{
    tCDRejectFilter filter;
    filter.Reset(1000, 50000);
    // 5000 ms ahead, 1000 ms later: held twenty times, the 21st accepted.
    for (int i = 0; i < tCDRejectFilter::kMaxHolds; ++i)
        EXPECT_EQ(filter.Filter(6000, false, 51000), 1000) << i;
    EXPECT_EQ(filter.Filter(6000, false, 51000), 6000);
    // Progress within twice the elapsed time is taken as it comes.
    EXPECT_EQ(filter.Filter(6300, false, 51200), 6300);
    EXPECT_EQ(filter.Filter(9000, true, 60000), 6300) << "paused: the last accepted";
    EXPECT_EQ(filter.Filter(100, false, 60000), 100) << "backwards is never held";
    filter.Clear();
    EXPECT_EQ(filter.Filter(500, true, 0), -1);
}

} // namespace
} // namespace vocora
