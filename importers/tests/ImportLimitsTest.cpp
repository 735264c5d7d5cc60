// What the importers refuse: files without a single timed lyric, and files
// past what a song (or a file of their kind) can hold, each with a message
// that names the limit. Nothing is wrapped or cut silently.
#include "importers/GlobalImporter.h"
#include "importers/tests/ImportTestSupport.h"
#include "platform/MidiFile.h"
#include "testsupport/MidiBuilder.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <random>

using namespace vocora;
using namespace vocora::test;

namespace {

// A fixed seed gives the same bytes on every run, so a failure can be repeated. Each draw keeps
// only its low eight bits.
std::string RandomBytes(size_t size)
{
    std::mt19937 random(7);
    std::string bytes(size, '\0');
    for (auto &b : bytes)
        b = static_cast<char>(random());
    return bytes;
}

// Joins count lines, each ended by CRLF.
std::string Lines(int count, const std::function<std::string(int)> &line)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += line(i) + "\r\n";
    return text;
}

// A line every 10 ms.
std::string LrcLine(int i)
{
    // i counts hundredths of a second, so i = 6123 gives [01:01.23].
    char tag[32];
    std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", i / 6000, i / 100 % 60, i % 100);
    return tag + ("line " + std::to_string(i));
}

std::string KokLine(int i)
{
    // One syllable timed at i seconds, so line i is sung at i s.
    return "line;" + std::to_string(i) + ",0;";
}

std::string MidiOfLines(int count)
{
    tMidiTrack track;
    for (int i = 0; i < count; ++i)
        track.Lyric(10, "/la");
    return MidiFile({track.End()});
}

struct tCase {
    const char *Name;
    std::string Bytes;
    tImportError Error;
    std::string Message;
};

// Imports through the extension-based entry with no progress callback and no form. It then checks
// that the refusal left the song with its one part, and that part empty.
void Check(const tCase &c)
{
    tTempDir dir;
    WriteFile(dir / c.Name, c.Bytes);
    tVocoraData song;
    const tImportResult result = OpenFileByType(dir / c.Name, song, {}, nullptr);
    EXPECT_EQ(result.Error, c.Error) << c.Name;
    EXPECT_EQ(ImportErrorText(result), c.Message) << c.Name;
    EXPECT_EQ(song.Count(), 1) << c.Name;
    EXPECT_EQ(song.GetPart(0)->Count(), 0) << c.Name;
}

} // namespace

TEST(ImportLimits, FilesWithoutTimedLyricsAreRefused)
{
    const std::string none = "no timed lyrics found";
    const tCase cases[] = {
        {"empty.lrc", "", tImportError::NoTimedLyrics, none},
        {"tags.lrc", "[ti:Title]\r\n[ar:Artist]\r\nplain words\r\n", tImportError::NoTimedLyrics, none},
        {"untexted.lrc", "[00:01]\r\n[00:02]\r\n", tImportError::NoTimedLyrics, none},
        {"random.lrc", RandomBytes(4096), tImportError::NoTimedLyrics, none},
        {"empty.kok", "", tImportError::NoTimedLyrics, none},
        {"prose.kok", "Twinkle twinkle little star\r\nhow I wonder\r\n", tImportError::NoTimedLyrics, none},
        {"untimed.kok", "Twin;kle;twin;kle;\r\n", tImportError::NoTimedLyrics, none},
        {"random.kok", RandomBytes(4096), tImportError::NoTimedLyrics, none},
        // The MIDI importer says the same in its own words.
        {"notes.mid", MidiFile({tMidiTrack().Note(0, 60).Note(480, 62).End()}), tImportError::NoLyrics,
         "This file doesn't contain any karaoke or lyrics information."},
    };
    for (const auto &c : cases)
        Check(c);
}

TEST(ImportLimits, MoreLinesThanAPartHoldsAreRefusedNamingTheLimit)
{
    const std::string tooMany = "A song part holds at most this many lines: 32767; this file has more.";
    // Each file is one line past the limit in its own format. The tag-only file has no text, which
    // alone would be NoTimedLyrics (see untexted.lrc), so getting TooManyLines there shows the
    // tags are counted first.
    const tCase cases[] = {
        {"long.lrc", Lines(kMaxLinesPerPart + 1, LrcLine), tImportError::TooManyLines, tooMany},
        {"long.kok", Lines(kMaxLinesPerPart + 1, KokLine), tImportError::TooManyLines, tooMany},
        {"long.kar", MidiOfLines(kMaxLinesPerPart + 1), tImportError::TooManyLines, tooMany},
        // Time tags are counted while reading, before any line is made.
        {"tags.lrc", Lines(4 * kMaxLinesPerPart + 1, [](int i) { return "[0:" + std::to_string(i % 60) + "]"; }),
         tImportError::TooManyLines, tooMany},
    };
    for (const auto &c : cases)
        Check(c);

    // The most a part holds still imports, and saves and loads whole.
    tTempDir dir;
    // Exactly kMaxLinesPerPart lines: the limit is inclusive, and the count survives a save and a
    // reload.
    WriteFile(dir / "full.lrc", Lines(kMaxLinesPerPart, LrcLine));
    tVocoraData song;
    ASSERT_TRUE(OpenFileByType(dir / "full.lrc", song, {}, nullptr));
    ASSERT_EQ(song.SaveToFile(dir / "full.vrd"), 0);
    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(dir / "full.vrd", false), 0);
    EXPECT_EQ(loaded.GetPart(0)->Count(), kMaxLinesPerPart);
}

TEST(ImportLimits, FilesPastTheirKindsSizeAndEventsAreRefused)
{
    tTempDir dir;
    const struct {
        const char *Name;
        int64_t Size;
        std::string Message;
    } large[] = {
        {"huge.lrc", kMaxLyricsFileSize + 1, "The file is larger than 16 MB, the most a file of this kind may hold."},
        {"huge.kok", kMaxLyricsFileSize + 1, "The file is larger than 16 MB, the most a file of this kind may hold."},
        {"huge.kar", kMaxMidiFileSize + 1, "The file is larger than 32 MB, the most a file of this kind may hold."},
    };
    for (const auto &c : large) {
        { std::ofstream(dir / c.Name) << "[00:01]x\n"; }
        std::filesystem::resize_file(dir / c.Name, static_cast<uintmax_t>(c.Size));
        tVocoraData song;
        const tImportResult result = OpenFileByType(dir / c.Name, song, {}, nullptr);
        EXPECT_EQ(result.Error, tImportError::FileTooLarge) << c.Name;
        EXPECT_EQ(ImportErrorText(result), c.Message) << c.Name;
    }

    // A small MIDI file of nothing but tempo changes is no song either.
    tMidiTrack tempos;
    // (1 << 18) + 1 = 262145 tempo events, plus two lyrics, go past the 262144 named in the
    // message. Each sits 1 tick after the last, so the file stays small.
    for (int i = 0; i < (1 << 18) + 1; ++i)
        tempos.Tempo(1, 500000);
    Check({"tempos.mid", MidiFile({tMidiTrack().Lyric(0, "la").Lyric(10, "/la").End(), tempos.End()}),
           tImportError::TooManyEvents,
           "The file holds more than 262144 lyric and tempo events, more than a song can use."});
}
