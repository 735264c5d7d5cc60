// The demo song in samples/ is what make-demo-song writes, and it is a whole
// song: two singing parts, every sung line timed, its music and background
// inside it, and music and lyrics ending together.
#include "document/GraphicsImporter.h"
#include "document/VocoraData.h"
#include "testsupport/SongFileBuilder.h"
#include "platform/mci/MidiSource.h"
#include "testsupport/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace vocora;
using namespace vocora::test;

namespace {

// VOCORA_SOURCE_DIR comes from the build and points at the source tree, so the committed samples
// are read from there.
const std::filesystem::path kSamples = std::filesystem::path(VOCORA_SOURCE_DIR) / "samples";
// Four beats at 90 a minute.
constexpr int32_t kBarMs = 2667;

// The generator runs once for the whole suite. Each test first asserts that it exited 0, so a
// failed generation shows up in every test with the generator's output.
class DemoSong : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The folder is created in suite setup and destroyed in teardown, so the generated files
        // live only as long as the suite's tests.
        Dir = new tTempDir;
        Made = RunProgram(MAKE_DEMO_SONG, Quote(Dir->Path));
    }
    static void TearDownTestSuite()
    {
        delete Dir;
        Dir = nullptr;
    }
    static inline tTempDir *Dir = nullptr;
    static inline tRun Made;
};

TEST_F(DemoSong, TheCommittedSamplesAreWhatTheGeneratorWrites)
{
    ASSERT_EQ(Made.Exit, 0) << Made.Out;
    for (const char *name : {"twinkle.mid", "twinkle.vrd"}) {
        const std::string made = ReadFileBytes(*Dir / name);
        EXPECT_FALSE(made.empty()) << name;
        // Run make-demo-song samples to bring them up to date.
        EXPECT_TRUE(made == ReadFileBytes(kSamples / name)) << name << " in samples/ differs from a fresh one";
    }
    // Run with an empty argument, the generator must refuse with exit code 64.
    EXPECT_EQ(RunProgram(MAKE_DEMO_SONG, "").Exit, 64);
}

TEST_F(DemoSong, LoadsAsADuetWithItsMusicAndBackground)
{
    ASSERT_EQ(Made.Exit, 0) << Made.Out;
    tVocoraData song;
    // Loading with media writes the embedded music out to TempMediaFile. The test then compares it
    // byte for byte with the generated MIDI file.
    ASSERT_EQ(song.LoadFromFile(*Dir / "twinkle.vrd", true), 0);
    EXPECT_EQ(song.SongNameText(), "Twinkle, Twinkle, Little Star");
    EXPECT_EQ(song.SongArtistText(), "Traditional");
    EXPECT_EQ(song.AlbumNameText(), "Vocora Demo Songs");
    EXPECT_EQ(song.SongYearText(), "1806");

    EXPECT_TRUE(song.MediaIsFile && song.EmbedMedia && !song.MediaHasVideo);
    EXPECT_EQ(song.TempMediaFile.extension(), ".mid");
    EXPECT_TRUE(ReadFileBytes(song.TempMediaFile) == ReadFileBytes(*Dir / "twinkle.mid"));

    ASSERT_TRUE(song.BackgroundEnabled && song.EmbedBackground);
    tBitmap sky;
    // The background is decoded from its embedded stream as 24-bit pixels, and its size must equal
    // the play area.
    ASSERT_TRUE(LoadPictureStream(song.BackgroundStream, song.BackgroundFileName.Str(), sky, tPixelFormat::pf24bit));
    EXPECT_EQ(sky.Width(), song.PlayWidth);
    EXPECT_EQ(sky.Height(), song.PlayHeight);

    // Blank lines are where a part rests; every other line is timed to its
    // end, in order. Taken together the parts sing the verse in turn.
    ASSERT_EQ(song.Count(), 2);
    // The map sorts lines from both parts by start time, giving the order in which they are sung.
    // Two lines with the same start time would keep only the later one.
    std::map<int32_t, std::pair<int, std::string>> sung; // start -> part, text
    for (int p = 0; p < song.Count(); ++p) {
        const tLyricsData &part = *song.GetPart(p);
        EXPECT_TRUE(part.TimingsRecorded);
        EXPECT_NE(part.LyricsFont.Colour, 0u);
        for (const auto &line : part.Lines) {
            const std::string text = song.LineTextForDisplay(*line);
            if (text.empty()) {
                EXPECT_EQ(line->Count(), 0);
                continue;
            }
            // A sung line needs more than one timing. Both offsets and reveal counts must rise
            // strictly, and the last reveal count must equal the text's byte length, so the whole
            // line is revealed.
            ASSERT_GT(line->Count(), 1) << text;
            for (int k = 1; k < line->Count(); ++k) {
                EXPECT_GT(line->GetTiming(k).Offset, line->GetTiming(k - 1).Offset) << text;
                EXPECT_GT(line->GetTiming(k).RevealCount, line->GetTiming(k - 1).RevealCount) << text;
            }
            EXPECT_EQ(line->Timings.back().RevealCount, text.size()) << text;
            sung[line->StartTime] = {p, text};
        }
    }
    const std::vector<std::pair<int, std::string>> verse{
        {0, "Twinkle, twinkle, little star,"}, {0, "How I wonder what you are!"},
        {1, "Up above the world so high,"},   {1, "Like a diamond in the sky."},
        {0, "Twinkle, twinkle, little star,"}, {0, "How I wonder what you are!"},
    };
    std::vector<std::pair<int, std::string>> inOrder;
    for (const auto &[start, line] : sung)
        inOrder.push_back(line);
    EXPECT_EQ(inOrder, verse);
}

TEST_F(DemoSong, TheMusicEndsWithinABarOfTheLastSyllable)
{
    ASSERT_EQ(Made.Exit, 0) << Made.Out;
    const std::string midi = ReadFileBytes(*Dir / "twinkle.mid");
    // 14 bytes is the length of a MIDI file's MThd header chunk.
    ASSERT_GE(midi.size(), 14u);
    EXPECT_EQ(midi.substr(0, 4), "MThd");
    // Byte 9 is the low byte of the big-endian format field in the MThd header.
    EXPECT_EQ(midi[9], 1) << "format 1";
    const mci::tMidiSong music =
        mci::ParseMidiFile({reinterpret_cast<const uint8_t *>(midi.data()), midi.size()});

    tVocoraData song;
    ASSERT_EQ(song.LoadFromFile(*Dir / "twinkle.vrd", false), 0);
    int32_t lastSung = 0;
    // The absolute time of a line's last syllable is the part's StartOffset plus the line's start
    // plus its last timing offset.
    for (const auto &part : song.Parts)
        for (const auto &line : part->Lines)
            if (line->Count() > 0)
                lastSung = std::max(lastSung, part->StartOffset + line->StartTime + line->Timings.back().Offset);
    // The last event is given in microseconds; dividing by 1000 gives milliseconds.
    const int64_t length = music.LastEventUs / 1000;
    EXPECT_GT(length, lastSung);
    // The music must outlast the last syllable, but by no more than one bar, which is 2667 ms.
    EXPECT_LE(length - lastSung, kBarMs);
    EXPECT_TRUE(length >= 35000 && length <= 50000) << length; // about forty seconds
}

} // namespace
