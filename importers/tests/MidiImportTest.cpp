/*
 * Builds MIDI files in memory, imports them with ImportMidiFile and checks the parts, lines,
 * timings, song settings and messages. When interactive, the fixture's Import passes both the
 * counting progress callback and the recording form. Otherwise it passes neither, so messages and
 * results appear only in interactive runs. The tests cover timing under tempo changes and SMPTE
 * division, karaoke header tags, line-break marks, text encodings, the failure cases and the
 * embedded copy of the file.
 */
#include "importers/MIDIImporter.h"
#include "testsupport/MidiBuilder.h"
#include "importers/tests/ImportTestSupport.h"

#include "testsupport/SongFileBuilder.h"
#include "platform/CodePage.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Display text of one line, so tests compare what the editor would show.
std::string TextOf(const tVocoraData &song, int part, int line)
{
    return song.LineTextForDisplay(*song.GetPart(part)->GetLine(line));
}

struct MidiImport : ::testing::Test {
    tTempDir dir;
    tVocoraData song;
    tRecordingForm form;
    tProgressCounter progress;

    tImportResult Import(const std::string &bytes, const std::string &name = "song.kar", bool interactive = false)
    {
        WriteFile(dir / name, bytes);
        return ImportMidiFile(dir / name, song, interactive ? progress.Callback() : tImportProgress{},
                              interactive ? &form : nullptr);
    }
};

// 480 ticks per quarter note and no tempo event: 480 ticks are half a second.
TEST_F(MidiImport, SyllablesBecomeLinesWithTimingsAtTheStandardDefaultTempo)
{
    // Ticks add up from each event's delta: Hel at 0, lo at 480 (500 ms), World at 2880 (3000 ms).
    // The slash opens the second line at 3000, and Hel is revealed once lo begins, 500 ms in.
    const std::string file = MidiFile({tMidiTrack().Lyric(0, "Hel").Lyric(480, "lo").Lyric(2400, "/World").End()});
    ASSERT_TRUE(Import(file));

    ASSERT_EQ(song.Count(), 1);
    const tLyricsData &part = *song.GetPart(0);
    ASSERT_EQ(part.Count(), 2);
    EXPECT_EQ(TextOf(song, 0, 0), "Hello");
    EXPECT_EQ(part.GetLine(0)->StartTime, 0);
    EXPECT_EQ(TimingsOf(*part.GetLine(0)), (tTimings{{3, 500}, {5, 1100}}));
    EXPECT_EQ(TextOf(song, 0, 1), "World");
    EXPECT_EQ(part.GetLine(1)->StartTime, 3000);
    EXPECT_EQ(TimingsOf(*part.GetLine(1)), (tTimings{{5, 500}}));
    EXPECT_EQ(part.GetLine(0)->NormalColour, 0x00FFFFu);
    EXPECT_EQ(part.GetLine(0)->HighlightBackColour, 0x800000u);
    EXPECT_EQ(part.PartName.Str(), "Unnamed 1");
    EXPECT_EQ(part.TextMode, 6);
    EXPECT_EQ(part.BallKind, 0);
    EXPECT_TRUE(part.TimingsRecorded);

    // The MIDI file itself is the song's embedded media, in a temporary copy.
    EXPECT_TRUE(song.EmbedMedia && song.MediaIsFile);
    EXPECT_EQ(song.PreferredPlayer, 3);
    EXPECT_FALSE(song.AdjustWMPTimings);
    // The media name points at the temporary copy, which must hold the file's exact bytes.
    EXPECT_EQ(song.MediaFileName.Str(), song.TempMediaFile.string());
    std::ifstream copy(song.TempMediaFile, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), file);
}

TEST_F(MidiImport, TempoChangesAndSmpteDivisionTimeTheSyllables)
{
    // A quarter note of 1 s from tick 480 on.
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Tempo(0, 500000).Tempo(480, 1000000).End(),
                                 tMidiTrack().Lyric(0, "a").Lyric(960, "b").Lyric(0, "/c").Lyric(480, "d").End()})));
    ASSERT_EQ(song.GetPart(0)->Count(), 2);
    EXPECT_EQ(TimingsOf(*song.GetPart(0)->GetLine(0)), (tTimings{{1, 1500}, {2, 1501}}));
    EXPECT_EQ(song.GetPart(0)->GetLine(1)->StartTime, 1500);
    EXPECT_EQ(TimingsOf(*song.GetPart(0)->GetLine(1)), (tTimings{{1, 1000}, {2, 1500}}));

    // 25 frames a second of 40 ticks: 1000 ticks a second. An interactive
    // import notes first that such timing is not fully supported.
    const uint16_t smpte = static_cast<uint16_t>(-25 << 8 | 40);
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Lyric(0, "x").Lyric(0, "\\y").Lyric(2000, "z").End()}, smpte),
                       "smpte.mid", true));
    EXPECT_EQ(song.GetPart(0)->GetLine(1)->StartTime, 0);
    EXPECT_EQ(TimingsOf(*song.GetPart(0)->GetLine(1)), (tTimings{{1, 2000}, {2, 2500}}));
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].Caption, "NOTE:");
    EXPECT_EQ(form.Messages[0].Kind, tMessageKind::Information);
    EXPECT_NE(form.Messages[0].Text.find("not completly supported by Vocora."), std::string::npos);
}

TEST_F(MidiImport, KaraokeHeaderGivesTitleArtistAndLineBreaks)
{
    tMidiTrack words;
    // @K marks the karaoke header, and the two @T texts give the title and then the artist. In the
    // text events a backslash or a slash opens a new line.
    words.Name("Words").Text(0, "@KMIDI KARAOKE FILE").Text(0, "@TMy Song").Text(0, "@TThe Band");
    words.Text(100, "\\Twin").Text(100, "kle ").Text(100, "twin").Text(100, "kle").Text(100, "/Lit").Text(100, "tle ")
        .Text(100, "star").End();
    tMidiTrack lyrics; // the same words as lyric events in their own track
    lyrics.Lyric(100, "Twin").Lyric(100, "kle ").Lyric(100, "twin").Lyric(100, "kle\r").Lyric(100, "Lit")
        .Lyric(100, "tle ").Lyric(100, "star").End();
    tMidiTrack alone; // one line only: dropped
    alone.Lyric(50, "Only one line").End();
    // Only one part comes out, named by the Words track's name event. The lyric-event copy and the
    // one-line track add no further part.
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Tempo(0, 600000).End(), words, lyrics, alone})));

    EXPECT_EQ(song.SongNameText(), "My Song");
    EXPECT_EQ(song.SongArtistText(), "The Band");
    ASSERT_EQ(song.Count(), 1);
    EXPECT_EQ(song.GetPart(0)->PartName.Str(), "Words");
    ASSERT_EQ(song.GetPart(0)->Count(), 2);
    EXPECT_EQ(TextOf(song, 0, 0), "Twinkle twinkle");
    EXPECT_EQ(TextOf(song, 0, 1), "Little star");
}

TEST_F(MidiImport, LineBreakCharactersInsideEventsBreakTheLineWhereTheyStand)
{
    // CR and LF break the line where they stand, at an event's end or start. A slash inside an
    // event breaks it mid-event: four joins three, and five opens the last line.
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Lyric(0, "one\r\n").Lyric(100, "two\n").Lyric(100, "\rthree")
                                     .Lyric(100, "four/five").Lyric(100, " six").End()})));
    ASSERT_EQ(song.GetPart(0)->Count(), 4);
    EXPECT_EQ(TextOf(song, 0, 0), "one");
    EXPECT_EQ(TextOf(song, 0, 1), "two");
    EXPECT_EQ(TextOf(song, 0, 2), "threefour");
    EXPECT_EQ(TextOf(song, 0, 3), "five six");
}

TEST_F(MidiImport, TextIsDecodedAsUtf8ShiftJisOrWindows1252)
{
    // "ソ" is 0x83 0x5C in Shift-JIS: its second byte is a backslash and must
    // not break the line.
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Lyric(0, "\x83\x5C\x82\xEB").Lyric(100, "/\x82\xB3\x82\xAD\x82\xE7")
                                     .End()})));
    EXPECT_TRUE(song.Multibyte);
    EXPECT_EQ(TextOf(song, 0, 0), "ソろ");
    EXPECT_EQ(TextOf(song, 0, 1), "さくら");

    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Lyric(0, "Gr\xC3\xBC\xC3\x9F").Lyric(100, "/e").End()})));
    EXPECT_EQ(TextOf(song, 0, 0), "Grüß");

    // These bytes are read as Windows-1252, as the expected é and € show.
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Lyric(0, "caf\xE9 \x80").Lyric(100, "/ok").End()})));
    EXPECT_EQ(TextOf(song, 0, 0), "café €");
}

TEST_F(MidiImport, FailuresShowTheirMessageAndLeaveAnEmptySong)
{
    const std::string good = MidiFile({tMidiTrack().Lyric(0, "a").Lyric(10, "/b").End()});
    std::string badTrack = good;
    // The first track chunk's tag follows the 14-byte header, so this damages that tag.
    badTrack.replace(14, 4, "MTrX");
    std::string longHeader = good;
    // Bytes 4 to 7 hold the header's length, and 1000 claims a header longer than the whole file.
    longHeader.replace(4, 4, Be(1000, 4));
    struct tCase {
        const char *Name;
        std::string Bytes;
        tImportError Error;
        std::string Message;
        std::string Caption;
    };
    const std::vector<tCase> cases = {
        {"text.mid", "just some text", tImportError::NotMidi, "This file is NOT a MIDI file...",
         "Vocora - Error Importing File..."},
        {"header.mid", longHeader, tImportError::Corrupt, "File is corrupt or incomplete.",
         "Vocora - Error Importing File..."},
        {"track.mid", badTrack, tImportError::Corrupt, "File is corrupt or incomplete.",
         "Vocora - Error Importing File..."},
        {"short.mid", good.substr(0, good.size() - 3), tImportError::Truncated, "Part of this file is missing...",
         "Vocora - Error Importing File..."},
        {"notes.mid", MidiFile({tMidiTrack().Note(0, 60).Note(100, 62).Text(0, "@TTitle").End()}),
         tImportError::NoLyrics, "This file doesn't contain any karaoke or lyrics information.", "Error"},
        {"oneline.mid", MidiFile({tMidiTrack().Lyric(0, "a").Lyric(10, "b").End()}), tImportError::NoUsableLyrics,
         "Error cleaning up file, probably has no usable lyrics.", "Error"},
    };
    // Each case must show exactly one warning through the form and leave one empty part, with no
    // media file and no temporary copy.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        form.Messages.clear();
        const auto result = Import(c.Bytes, c.Name, true);
        EXPECT_EQ(result.Error, c.Error);
        ASSERT_EQ(form.Messages.size(), 1u);
        EXPECT_EQ(form.Messages[0].Text, c.Message);
        EXPECT_EQ(form.Messages[0].Caption, c.Caption);
        EXPECT_EQ(form.Messages[0].Kind, tMessageKind::Warning);
        EXPECT_EQ(song.Count(), 1);
        EXPECT_EQ(song.GetPart(0)->Count(), 0);
        EXPECT_FALSE(song.MediaIsFile);
        EXPECT_TRUE(song.TempMediaFile.empty());
    }

    form.Messages.clear();
    // The missing-file message is shown because a progress callback is passed here.
    const auto missing = ImportMidiFile(dir / "missing.kar", song, progress.Callback(), &form);
    EXPECT_EQ(missing.Error, tImportError::CannotOpen);
    ASSERT_EQ(form.Messages.size(), 1u);
    EXPECT_EQ(form.Messages[0].Text, "File was not found or could not be opened.");

    // Without a progress callback nothing is shown.
    form.Messages.clear();
    EXPECT_EQ(ImportMidiFile(dir / "missing.kar", song, {}, &form).Error, tImportError::CannotOpen);
    EXPECT_TRUE(form.Messages.empty());
}

TEST_F(MidiImport, InteractiveImportShowsTheResultAndReportsEightStages)
{
    // Both the form and the counting callback are passed, so the result text and the stage count
    // of 8 are recorded, with no message shown.
    ASSERT_TRUE(Import(MidiFile({tMidiTrack().Lyric(0, "a").Lyric(10, "/b").End()}), "My Song.kar", true));
    ASSERT_EQ(form.Results.size(), 1u);
    EXPECT_EQ(form.Results[0].first, tImportKind::Midi);
    EXPECT_EQ(form.Results[0].second, "Import of the Midi karaoke file My Song.kar was sucessful. Please Note: You "
                                      "may need to adjust the \"Start Time Offset\" for this song");
    EXPECT_EQ(progress.LastStageCount, 8);
    EXPECT_TRUE(form.Messages.empty());
}

} // namespace
