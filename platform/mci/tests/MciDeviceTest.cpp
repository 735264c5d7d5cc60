// The device layer playing real media on the dummy audio driver.
#include "platform/mci/AudioOutput.h"
#include "platform/mci/CdSource.h"
#include "platform/mci/FFmpegInput.h"
#include "platform/mci/MciDevice.h"
#include "platform/mci/VideoStream.h"
#include "testsupport/MediaFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>

namespace vocora::mci {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// The fixture media are made once for the whole suite in a per-process temporary folder. Every
// test reads the same files. Dir and the hooks are static because gtest calls SetUpTestSuite and
// TearDownTestSuite without an instance.
class MciDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Dir = fs::temp_directory_path() / ("vocora_mci_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        // The WAV lasts four seconds, which the checks below rely on: a length of 4000 ms, and 4 ×
        // 44100 = 176400 in samples.
        fixtures::WriteWav(Dir / "tone.wav", 4.0);
        fixtures::WriteMidi(Dir / "song.mid");
        fixtures::EncodeMedia(Dir / "tone.ogg", {.Seconds = 3.0, .AudioCodec = "libvorbis"});
        fixtures::EncodeMedia(Dir / "tone.mp3", {.Seconds = 3.0, .AudioCodec = "libmp3lame"});
        // The clip is 320 by 240 at 25 frames a second with PCM sound; the video test expects that
        // natural size and counts frames against that rate.
        fixtures::EncodeMedia(Dir / "clip.avi",
                              {.Seconds = 2.0, .AudioCodec = "pcm_s16le", .Width = 320, .Height = 240, .Fps = 25});
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    static std::string Path(const char *name) { return (Dir / name).string(); }
    static inline fs::path Dir;
};

// Stands in for a window: it counts presented frames and keeps the last frame's width and
// destination, with atomic counters so the test thread can read them while playback presents.
struct tCountingSurface : tDisplaySurface {
    void Present(const tVideoFrame &frame, const tMyRect &destination) override
    {
        ++Frames;
        Width = frame.Width;
        LastDestination = destination;
    }
    std::atomic<int> Frames{0};
    std::atomic<int> Width{0};
    tMyRect LastDestination;
};

// Positions follow the audio clock, so the bounds are wide: after 400 ms of play the position must
// fall between 250 and 700 ms to allow for start-up and buffering.
TEST_F(MciDeviceTest, WavPlaysPausesSeeksAndStopsOnTheAudioClock)
{
    tMciDevice dev(Path("tone.wav"));
    EXPECT_EQ(dev.DeviceType(), "mpegvideo");
    EXPECT_EQ(dev.Length(), 4000);
    EXPECT_EQ(dev.NumberOfTracks(), 1);
    EXPECT_EQ(dev.TrackPosition(1), 0);
    EXPECT_EQ(dev.TrackLength(1), 4000);
    EXPECT_EQ(dev.Mode(), tMciMode::Stopped);
    // A file with no picture reports an empty destination rectangle.
    EXPECT_EQ(dev.WhereDestination(), tMyRect{}); // sound only

    dev.Play();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(dev.Mode(), tMciMode::Playing);
    const int64_t played = dev.Position();
    EXPECT_GT(played, 250);
    EXPECT_LT(played, 700);

    dev.Pause();
    EXPECT_EQ(dev.Mode(), tMciMode::Paused);
    const int64_t held = dev.Position();
    std::this_thread::sleep_for(200ms);
    // While paused the position must not move at all, so it is compared exactly after 200 ms.
    EXPECT_EQ(dev.Position(), held);
    dev.Resume();
    std::this_thread::sleep_for(150ms);
    EXPECT_GT(dev.Position(), held + 50);

    // A seek leaves the device stopped at exactly the requested time; playing from 3900 ms runs
    // off the 4000 ms end within the 400 ms wait, which stops the device with the position pinned
    // at the length.
    dev.Seek(3900);
    EXPECT_EQ(dev.Mode(), tMciMode::Stopped);
    EXPECT_EQ(dev.Position(), 3900);
    dev.Play();
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(dev.Mode(), tMciMode::Stopped) << "the medium ran out";
    EXPECT_EQ(dev.Position(), 4000);

    dev.SetTimeFormat(tTimeFormat::Samples);
    EXPECT_EQ(dev.Length(), 4 * 44100);
}

// Each kind of file must report a length within 50 ms of what was encoded and pass 150 ms after
// 300 ms of play; ConsumedFrames shows that the audio output really pulled sound, the sequencer
// included.
TEST_F(MciDeviceTest, EveryKindOfFileHasItsLengthAndPlays)
{
    const struct {
        const char *Name, *Type;
        int64_t LengthMs;
    } cases[] = {
        {"tone.ogg", "mpegvideo", 3000},
        {"tone.mp3", "mpegvideo", 3000},
        {"song.mid", "sequencer", fixtures::kMidiLengthMs},
        {"clip.avi", "mpegvideo", 2000},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        tMciDevice dev(Path(c.Name));
        EXPECT_EQ(dev.DeviceType(), c.Type);
        EXPECT_NEAR(double(dev.Length()), double(c.LengthMs), 50.0);
        dev.Play();
        std::this_thread::sleep_for(300ms);
        EXPECT_GT(dev.Position(), 150);
        EXPECT_GT(dev.Output().ConsumedFrames(), 0);
    }
}

// After a seek to 2800 ms and 500 ms of play, the sequencer must have stopped at its last event,
// with the position equal to the fixture's length and not beyond it.
TEST_F(MciDeviceTest, SequencerStopsAtTheLastEventAndSeeksOnTheTempoMap)
{
    tMciDevice dev(Path("song.mid"));
    dev.Seek(2800);
    EXPECT_EQ(dev.Position(), 2800);
    dev.Play();
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(dev.Mode(), tMciMode::Stopped);
    EXPECT_EQ(dev.Position(), fixtures::kMidiLengthMs);
}

TEST_F(MciDeviceTest, VideoGoesToTheAttachedSurfaceAtItsPlace)
{
    tMciDevice dev(Path("clip.avi"));
    tCountingSurface surface;
    EXPECT_EQ(dev.WhereSource(), (tMyRect{0, 0, 320, 240}));
    // An empty rectangle given to Put resets the destination to the picture's natural size.
    dev.Put({});
    EXPECT_EQ(dev.WhereDestination(), (tMyRect{0, 0, 320, 240})) << "empty means natural size";
    dev.Window(&surface);
    dev.Put({10, 20, 170, 140});
    EXPECT_EQ(dev.WhereDestination(), (tMyRect{10, 20, 170, 140}));
    dev.Play();
    std::this_thread::sleep_for(600ms);
    // At 25 frames a second, 600 ms is about 15 frames; asking for 8 leaves room for start-up.
    EXPECT_GE(surface.Frames.load(), 8); // 25 frames a second
    EXPECT_EQ(surface.Width.load(), 320);
    EXPECT_EQ(surface.LastDestination, (tMyRect{10, 20, 170, 140}));
    dev.Pause();
    // The short wait lets a frame already on its way be presented before the count is taken, so
    // the later comparison sees only frames shown while paused.
    std::this_thread::sleep_for(50ms);
    const int shown = surface.Frames;
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(surface.Frames.load(), shown) << "a paused picture stays";
}

TEST_F(MciDeviceTest, CdImagePlaysAsADiscOfTracks)
{
    // With tracks of 2 s and 3 s, track 2 starts at 2000 ms and the disc lasts 5000 ms; the
    // image's drive is taken as the last one listed.
    const fs::path cue = fixtures::WriteCdImage(Dir, {2.0, 3.0});
    AddCDImageDrive(cue.string());
    const auto drives = ListCDDrives();
    ASSERT_FALSE(drives.empty());
    const char letter = drives.back().Letter;
    std::string name = std::string(1, letter) + ":\\track02.cda";
    tMciDevice dev(name);
    // The image drives are cleared right after opening, and the open device is still used
    // afterwards.
    ClearCDImageDrives();
    EXPECT_EQ(dev.DeviceType(), "cdaudio");
    EXPECT_EQ(dev.NumberOfTracks(), 2);
    EXPECT_EQ(dev.TrackPosition(1), 0);
    EXPECT_EQ(dev.TrackPosition(2), 2000);
    EXPECT_EQ(dev.TrackLength(2), 3000);
    EXPECT_EQ(dev.Length(), 5000);
    dev.Seek(dev.TrackPosition(2));
    dev.Play();
    std::this_thread::sleep_for(300ms);
    // Positions count from the start of the disc, so 300 ms into track 2 must pass 2150.
    EXPECT_GT(dev.Position(), 2150);
    EXPECT_THROW(dev.TrackPosition(3), tMciError);
}

// A name parses only as drive letter, colon, backslash, "track", digits and ".cda", in any case;
// the letter comes back in upper case. Missing digits, characters after them, or a path without a
// drive are refused.
TEST(MciNames, CdTrackNamesAreRecognised)
{
    const struct {
        const char *Name;
        bool Ok;
        char Letter;
        int Track;
    } cases[] = {
        {"D:\\track07.cda", true, 'D', 7}, {"e:\\Track11.CDA", true, 'E', 11}, {"D:\\track.cda", false, 0, 0},
        {"D:\\track7x.cda", false, 0, 0},  {"/music/track07.cda", false, 0, 0},
    };
    for (const auto &c : cases) {
        char letter = 0;
        int track = 0;
        EXPECT_EQ(ParseCDTrackName(c.Name, letter, track), c.Ok) << c.Name;
        if (c.Ok) {
            EXPECT_EQ(letter, c.Letter);
            EXPECT_EQ(track, c.Track);
        }
    }
}

// Each failed open must throw tMciError carrying the device text: a missing file gives
// kErrFileNotFound, a file that exists but holds junk gives kErrBadFile, and an unknown CD drive
// has its own text.
TEST_F(MciDeviceTest, OpenFailuresRaiseTheDeviceText)
{
    std::ofstream(Dir / "junk.mp3") << "this is not sound";
    // "MThd" alone is the header tag with nothing after it.
    std::ofstream(Dir / "junk.mid") << "MThd";
    const struct {
        std::string Element, Text;
    } cases[] = {
        {Path("missing.wav"), kErrFileNotFound},
        {Path("junk.mp3"), kErrBadFile},
        {Path("junk.mid"), kErrBadFile},
        {"Q:\\track01.cda", "The drive named in the file name is not a CD drive of this system."},
    };
    for (const auto &c : cases) {
        try {
            tMciDevice dev(c.Element);
            ADD_FAILURE() << c.Element << " opened";
        } catch (const tMciError &e) {
            EXPECT_EQ(e.what(), c.Text) << c.Element;
        }
    }
}

} // namespace
} // namespace vocora::mci
