// A song whose counts do not fit the file's fixed-width fields is refused
// before anything is written, with a message naming the limit: a count the
// writer wrapped would read back as another song (40,000 lines as none).
#include "document/VocoraData.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

using namespace vocora;
using namespace vocora::test;

TEST(FormatLimits, ASongPastACountIsRefusedAndTheOldFileKept)
{
    const struct {
        const char *Name;
        std::function<void(tVocoraData &)> Grow;
        std::string Message;
    } cases[] = {
        {"lines",
         [](tVocoraData &song) {
             // Runs kMaxLinesPerPart + 1 times, giving 32768 lines, one past the limit; the
             // message numbers parts from 1.
             for (int i = 0; i <= kMaxLinesPerPart; ++i)
                 song.GetPart(0)->AddLine();
         },
         "A song part holds at most this many lines: 32767; part 1 has 32768."},
        {"lines of a later part",
         [](tVocoraData &song) {
             // Part 1 stays empty, so the refusal shows that every part is checked, not only the
             // first.
             tLyricsData *part = song.AddPart();
             for (int i = 0; i < 40000; ++i)
                 part->AddLine();
         },
         "A song part holds at most this many lines: 32767; part 2 has 40000."},
        {"timings",
         [](tVocoraData &song) {
             song.GetPart(0)->AddLine();
             song.GetPart(0)->AddLine()->Timings.resize(kMaxTimingsPerLine + 1);
         },
         "A line holds at most this many timings: 255; line 2 of part 1 has 256."},
        {"parts",
         [](tVocoraData &song) {
             // Stops once the count reaches kMaxParts + 1.
             while (song.Count() <= kMaxParts)
                 song.AddPart();
         },
         "A song holds at most this many parts: 32767; this song has 32768."},
    };
    tTempDir dir;
    const auto target = dir / "song.vrd";
    for (const auto &c : cases) {
        // Each case starts from a marker file, so any partial write or replacement would show.
        std::ofstream(target, std::ios::binary) << "the old song";
        tVocoraData song;
        c.Grow(song);
        EXPECT_EQ(song.SaveToFile(target), kOverFormatLimits) << c.Name;
        EXPECT_EQ(FormatLimitText(song), c.Message) << c.Name;
        std::ifstream in(target, std::ios::binary);
        EXPECT_TRUE(std::string(std::istreambuf_iterator<char>(in), {}) == "the old song") << c.Name;
        // No temporary file may remain beside the target.
        EXPECT_EQ(FolderNames(dir.Path), std::vector<std::string>{"song.vrd"}) << c.Name;
    }
}

TEST(FormatLimits, TheMostEachCountHoldsSavesAndLoadsWhole)
{
    tTempDir dir;
    tVocoraData song;
    for (int i = 0; i < kMaxLinesPerPart; ++i)
        song.GetPart(0)->AddLine();
    // The limit applies line by line, so filling one line to the cap is enough.
    song.GetPart(0)->GetLine(0)->Timings.resize(kMaxTimingsPerLine);
    // An empty text means every count fits.
    EXPECT_EQ(FormatLimitText(song), "");
    ASSERT_EQ(song.SaveToFile(dir / "full.vrd"), 0);
    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(dir / "full.vrd", false), 0);
    EXPECT_EQ(loaded.GetPart(0)->Count(), kMaxLinesPerPart);
    EXPECT_EQ(loaded.GetPart(0)->GetLine(0)->Count(), kMaxTimingsPerLine);
}
