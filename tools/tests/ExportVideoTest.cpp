// vocora-tool export-video, run as a script would, its files read back with
// FFmpeg's own programs.
#include "testsupport/ToolRun.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/MediaReadBack.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>

using namespace vocora;
using namespace vocora::test;
namespace fixtures = vocora::mci::fixtures;

namespace {

// Adjacent string literals join with the macro's path at compile time.
const std::string kDemo = VOCORA_SOURCE_DIR "/samples/twinkle.vrd";

// A two-second 440 Hz tone under one line of lyrics.
std::filesystem::path WriteToneSong(const tTempDir &dir, double seconds = 2)
{
    // The song has one part with a single line, and its media is the tone file written beside it.
    fixtures::WriteWav(dir / "tone.wav", seconds);
    WriteSong(dir / "tone.vrd", {.Name = "Tone", .Parts = {{"La la la la"}}, .MediaFile = (dir / "tone.wav").string()});
    return dir / "tone.vrd";
}

// The environment text is placed in front of the command as written, so it must end in a space or
// a semicolon, as in "SDL_AUDIODRIVER=dummy " or "ulimit -f 16; ".
tRun Export(const std::filesystem::path &song, const std::filesystem::path &out, const std::string &options,
            const std::string &environment = {})
{
    return RunTool("export-video " + Quote(song) + " -o " + Quote(out) + " " + options, environment);
}

} // namespace

// With --no-title, both the video and the audio streams must last as long as the music, to within
// 50 ms.
TEST(ExportVideo, DemoSongIsH264AndAacOfTheSongsLength)
{
    tTempDir dir;
    const tRun run = Export(kDemo, dir / "demo.mp4", "--no-title --size 160x120 --fps 10");
    ASSERT_EQ(run.Exit, 0) << run.Out;
    const std::vector<tProbedStream> streams = Probe(dir / "demo.mp4");
    ASSERT_EQ(streams.size(), 2u);
    EXPECT_EQ(streams[0].Codec, "h264");
    EXPECT_EQ(streams[1].Codec, "aac");
    // The length of the music: the MIDI file's last event.
    const tRun info = RunTool("media --song " + Quote(kDemo), "SDL_AUDIODRIVER=dummy ");
    const auto at = info.Out.find("length ");
    ASSERT_NE(at, std::string::npos) << info.Out;
    const double songSeconds = std::stod(info.Out.substr(at + 7)) / 1000.0;
    for (const tProbedStream &s : streams)
        EXPECT_NEAR(s.Seconds, songSeconds, 0.05) << s.Codec;

    // The title screen comes before the song: the sound waits under it.
    ASSERT_EQ(Export(kDemo, dir / "titled.mp4", "--size 160x120 --fps 10").Exit, 0);
    const std::vector<tProbedStream> titled = Probe(dir / "titled.mp4");
    ASSERT_EQ(titled.size(), 2u);
    EXPECT_GT(titled[0].Seconds, songSeconds + 1);
    EXPECT_NEAR(titled[0].Seconds, titled[1].Seconds, 0.05);
}

// At 10 fps the frame index is the time divided by 100: 10000 ms is frame 100, and 23400 ms is
// frame 234. A PSNR of 35 dB leaves room for encoder loss but not for a different picture.
TEST(ExportVideo, FrameEqualsTheRenderedScreenAtTheSameTime)
{
    tTempDir dir;
    ASSERT_EQ(Export(kDemo, dir / "demo.mp4", "--no-title --size 320x240 --fps 10").Exit, 0);
    // Mid-line, the colour wipe and the ball under way; frame 100 is at 10 s.
    for (const int ms : {10000, 23400}) {
        const tRun render = RunTool("render " + Quote(kDemo) + " --time " + std::to_string(ms) +
                                    " --size 320x240 -o " + Quote(dir / "frame.png"));
        ASSERT_EQ(render.Exit, 0) << render.Out;
        const std::vector<uint8_t> exported = DecodePicture(dir / "demo.mp4", ms / 100);
        const std::vector<uint8_t> rendered = DecodePicture(dir / "frame.png");
        ASSERT_EQ(exported.size(), size_t(320 * 240 * 3));
        ASSERT_EQ(rendered.size(), exported.size());
        EXPECT_GE(Psnr(exported, rendered), 35.0) << ms;
    }
}

// Expected pitches follow 440 × 2^(semitones/12): +2 gives 493.9, −3 gives 370.0 and +1 gives
// 466.2. A tempo of 50 doubles the two seconds to 4, and 200% halves them to 1, without changing
// the pitch.
TEST(ExportVideo, KeyAndTempoChangeTheSoundAsAsked)
{
    struct tCase {
        const char *Options;
        double Hz;
        double Seconds;
    } cases[] = {
        {"", 440.0, 2},
        {"--key +2", 493.9, 2},
        {"--key -3", 370.0, 2},
        {"--tempo 50", 440.0, 4},
        {"--tempo 200% --key 1", 466.2, 1},
    };
    tTempDir dir;
    const auto song = WriteToneSong(dir);
    for (const tCase &c : cases) {
        // Every case overwrites the same out.mp4, so each one reads back only its own export.
        const tRun run = Export(song, dir / "out.mp4", std::string("--no-title --size 64x48 --fps 5 ") + c.Options);
        ASSERT_EQ(run.Exit, 0) << c.Options << run.Out;
        const std::vector<float> sound = DecodeSound(dir / "out.mp4");
        EXPECT_NEAR(Frequency(sound), c.Hz, 1.0) << c.Options;
        // The decoded sample count divided by kReadBackRate gives the length in seconds.
        EXPECT_NEAR(double(sound.size()) / kReadBackRate, c.Seconds, 0.05) << c.Options;
        for (const tProbedStream &s : Probe(dir / "out.mp4"))
            EXPECT_NEAR(s.Seconds, c.Seconds, 0.05) << c.Options << " " << s.Codec;
    }
}

TEST(ExportVideo, ReducedVocalsCancelWhatBothChannelsShare)
{
    tTempDir dir;
    const auto song = WriteToneSong(dir);
    ASSERT_EQ(Export(song, dir / "plain.mp4", "--no-title --size 64x48 --fps 5").Exit, 0);
    const tRun run = Export(song, dir / "reduced.mp4", "--no-title --size 64x48 --fps 5 --reduce-vocals");
    ASSERT_EQ(run.Exit, 0) << run.Out;
    // The level is the root mean square of the samples. Using std::max with 1 keeps an empty
    // decode from dividing by zero.
    auto level = [](const std::vector<float> &s) {
        double sum = 0;
        for (float v : s)
            sum += double(v) * v;
        return std::sqrt(sum / double(std::max<size_t>(1, s.size())));
    };
    const std::vector<float> plain = DecodeSound(dir / "plain.mp4"), reduced = DecodeSound(dir / "reduced.mp4");
    EXPECT_NEAR(double(reduced.size()) / kReadBackRate, 2.0, 0.05);
    // The tone is the same in both channels: the reduction takes most of it away.
    EXPECT_LT(level(reduced), level(plain) * 0.3);
}

// Every refused option must exit 64 and print its own message. A run without -o is also a usage
// error, and no out.mp4 may be left behind.
TEST(ExportVideo, UsageErrorsExit64)
{
    tTempDir dir;
    const auto song = WriteToneSong(dir);
    struct tCase {
        const char *Options;
        const char *Says;
    } cases[] = {
        {"--key 7", "--key takes semitones from -6 to +6"},
        {"--key -7", "--key takes semitones from -6 to +6"},
        {"--key two", "--key takes"},
        {"--tempo 39", "--tempo takes a percentage"},
        {"--tempo 451", "--tempo takes a percentage"},
        {"--fps 0", "--fps takes"},
        {"--size 321x240", "must be even"},
        {"--loud", "unknown option"},
    };
    for (const tCase &c : cases) {
        const tRun run = Export(song, dir / "out.mp4", c.Options);
        EXPECT_EQ(run.Exit, 64) << c.Options;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << c.Options << ": " << run.Out;
    }
    EXPECT_EQ(RunTool("export-video " + Quote(song)).Exit, 64);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.mp4"));
}

// Each failure must exit 1 and say why. It must also leave old.mp4 with its old bytes and leave
// the folder's list of names unchanged, so no partial or temporary file remains.
TEST(ExportVideo, FailuresSaySoAndLeaveNothingUnderTheTargetName)
{
    tTempDir dir;
    const auto song = WriteToneSong(dir, 4);
    WriteSong(dir / "missing.vrd", {.MediaFile = (dir / "gone.wav").string()});
    std::ofstream(dir / "junk.mp3") << "not a sound file at all";
    WriteSong(dir / "junk.vrd", {.MediaFile = (dir / "junk.mp3").string()});
    std::ofstream(dir / "old.mp4") << "the user's old video";
    std::ofstream(dir / "read-only.mp4") << "kept";
    // Only the owner's read permission is set, so opening the file for writing is refused.
    std::filesystem::permissions(dir / "read-only.mp4", std::filesystem::perms::owner_read);
    const std::vector<std::string> before = FolderNames(dir.Path);

    struct tCase {
        std::filesystem::path Song, Target;
        const char *Says;
        std::string Environment;
    } cases[] = {
        {dir / "missing.vrd", dir / "old.mp4", "The song's media file could not be found", ""},
        {dir / "junk.vrd", dir / "old.mp4", "The song's media could not be read", ""},
        {song, dir / "tone.wav" / "out.mp4", "The video file could not be written", ""},
        // Marked read-only: refused, even as root.
        {song, dir / "read-only.mp4", "read-only.mp4: Permission denied", ""},
        // A full disk: writes past a few kilobytes fail.
        {song, dir / "old.mp4", "The video file could not be written", "ulimit -f 16; "},
    };
    for (const tCase &c : cases) {
        const tRun run = Export(c.Song, c.Target, "--no-title --size 320x240 --fps 25", c.Environment);
        EXPECT_EQ(run.Exit, 1) << c.Says;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << run.Out;
        // The check runs after every case, including those that target old.mp4 itself, so a failed
        // export must leave the existing file untouched.
        EXPECT_EQ(ReadFileBytes(dir / "old.mp4"), "the user's old video") << c.Says;
        EXPECT_EQ(FolderNames(dir.Path), before) << c.Says;
    }
}
