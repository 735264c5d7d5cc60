// The song editor's decisions without a window: the title, lyrics typed into
// lines, part commands, colours, media type and the file-command rules.
#include "editor/SongEditorRules.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vocora {
namespace {

// Texts reads through the display path, so each check sees the stored lines as the editor lists
// them.
constexpr tColour kYellow = 0x00FFFF;
constexpr tColour kRed = 0x0000FF;

std::vector<std::string> Texts(const tVocoraData &song, const tLyricsData &part)
{
    return PartLinesForDisplay(song, part);
}

// An empty file name stands for a new file, a path shows only its file name in brackets, and the
// changed flag appends the changes mark; an empty translator leaves the English words as they are.
TEST(SongEditorTitle, NameNewFileAndChangesMark)
{
    struct {
        const char *File;
        bool Changed;
        const char *Title;
    } cases[] = {
        {"", false, "Vocora Song Editor (new file)"},
        {"", true, "Vocora Song Editor (new file) (changes made)"},
        {"/home/me/songs/SONG.vrd", false, "Vocora Song Editor [SONG.vrd]"},
        {"/home/me/songs/SONG.vrd", true, "Vocora Song Editor [SONG.vrd] (changes made)"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(SongEditorTitle(c.File, c.Changed, {}), c.Title) << c.File << c.Changed;
    // The translator swaps only the "new file" phrase and passes every other phrase through, so
    // the result shows which phrase the title sends through it.
    const auto german = [](std::string_view s) { return s == "new file" ? std::string("neue Datei") : std::string(s); };
    EXPECT_EQ(SongEditorTitle("", false, german), "Vocora Song Editor (neue Datei)");
}

TEST(ChangeTracker, FillingNeverMarksAndTheFlagRisesOnce)
{
    // While a fill scope lives, Mark neither reports nor sets a change; after it ends, only the
    // first Mark returns true, which is the cue to redraw the title.
    tChangeTracker changes;
    {
        const tChangeTracker::tFillScope filling(changes);
        EXPECT_FALSE(changes.Mark());
        EXPECT_FALSE(changes.Changed());
    }
    EXPECT_TRUE(changes.Mark());
    EXPECT_FALSE(changes.Mark()); // already changed: the title stays
    EXPECT_TRUE(changes.Changed());
    changes.Clear();
    EXPECT_FALSE(changes.Changed());
}

TEST(LyricsTyping, LinesFollowTheMemoAndColoursStayWithPositions)
{
    // The song starts with one part, reached here as part 0.
    tVocoraData song;
    song.Multibyte = 1;
    tLyricsData &part = *song.GetPart(0);
    StoreMemoLines(song, part, {"one", "two"});
    part.GetLine(0)->NormalColour = 0x123456; // the user coloured line 0
    // Growing the memo by one line appends a lyric line with the typed-line defaults: yellow text,
    // red highlight, a zero highlight background and start time 0.
    StoreMemoLines(song, part, {"one", "two", "three"});
    ASSERT_EQ(part.Count(), 3);
    EXPECT_EQ(part.GetLine(2)->NormalColour, kYellow);
    EXPECT_EQ(part.GetLine(2)->HighlightColour, kRed);
    EXPECT_EQ(part.GetLine(2)->HighlightBackColour, 0u);
    EXPECT_EQ(part.GetLine(2)->StartTime, 0);

    // Deleting the first memo line deletes the last lyric line; the texts move
    // up and the colours stay where they were.
    StoreMemoLines(song, part, {"two", "three"});
    EXPECT_EQ(Texts(song, part), (std::vector<std::string>{"two", "three"}));
    EXPECT_EQ(part.GetLine(0)->NormalColour, 0x123456u);
}

TEST(LyricsTyping, LongLinesAreCutTo160InBothTextModes)
{
    // 200 characters are stored as 160 in both modes; in multibyte mode each character is two
    // UTF-8 bytes, so 160 characters make 320 bytes and 160 UTF-16 units.
    for (bool multibyte : {false, true}) {
        tVocoraData song;
        song.Multibyte = multibyte;
        tLyricsData &part = *song.GetPart(0);
        std::string text;
        for (int i = 0; i < 200; ++i)
            text += multibyte ? "\xC3\xA4" : "a"; // ä or a
        StoreMemoLines(song, part, {text});
        const std::string stored = Texts(song, part)[0];
        EXPECT_EQ(stored.size(), multibyte ? 320u : 160u);
        if (multibyte) {
            EXPECT_EQ(part.GetLine(0)->WideText(), std::u16string(160, u'\u00E4'));
        }
    }
}

TEST(TimedLines, InsertStartsAfterThePreviousLinesLastTimingAndDeleteSelectsTheNeighbour)
{
    tLyricsData part;
    EXPECT_EQ(InsertTimedLine(part, -1), 0);
    EXPECT_EQ(part.GetLine(0)->StartTime, 0);
    EXPECT_EQ(part.GetLine(0)->NormalColour, kYellow);
    part.GetLine(0)->StartTime = 1000;
    part.GetLine(0)->AddTiming({3, 250});
    part.GetLine(0)->AddTiming({6, 900});
    // Position 99 lands at the end, index 1; the new line starts one past the previous line's last
    // timing: 1000 + 900 + 1 = 1901.
    EXPECT_EQ(InsertTimedLine(part, 99), 1);
    EXPECT_EQ(part.GetLine(1)->StartTime, 1901);
    EXPECT_EQ(InsertTimedLine(part, 1), 1); // before line 1: after line 0 again
    EXPECT_EQ(part.GetLine(1)->StartTime, 1901);
    EXPECT_EQ(DeleteTimedLine(part, 2), 1); // the last one: the new last is selected
    EXPECT_EQ(DeleteTimedLine(part, 0), 0);
    EXPECT_EQ(DeleteTimedLine(part, 0), -1);
    EXPECT_EQ(DeleteTimedLine(part, 0), -1);
}

TEST(SongParts, NamesAreProposedAndCutTo40)
{
    // With the starting part and two more the song holds three parts, so the proposed name numbers
    // the fourth.
    tVocoraData song;
    song.AddPart();
    song.AddPart();
    EXPECT_EQ(NewPartName(song, {}), "Unnamed Part 4");
    // A 60-character name is cut to its first 40 characters.
    tLyricsData &part = AddNamedPart(song, std::string(60, 'x'));
    EXPECT_EQ(PartNameForDisplay(part), std::string(40, 'x'));
    SetPartName(part, "Duet");
    // A copy's name is the source name with "Copy of " put in front.
    EXPECT_EQ(CopyPartName(part, {}), "Copy of Duet");
}

TEST(SongParts, CopyTakesSettingsStreamsLinesAndTimings)
{
    tVocoraData song;
    tLyricsData &source = *song.GetPart(0);
    source.StartOffset = -250;
    source.TimingsRecorded = 1;
    source.TextMode = 3;
    source.BallStream = {1, 2, 3};
    source.AnimationStream = {9};
    source.CustomBall.Enabled = 1;
    tTimingsLineType &line = *source.AddLine();
    line.SetText("hello");
    line.StartTime = 4000;
    line.NormalColour = 0xABCDEF;
    line.AddTiming({2, 100});
    // The copy is added to the song after the source and named with the name given.
    tLyricsData &copy = CopyPart(song, 0, "Second voice");
    ASSERT_EQ(song.Count(), 2);
    EXPECT_EQ(copy.StartOffset, -250);
    EXPECT_EQ(copy.TimingsRecorded, 1);
    EXPECT_EQ(copy.TextMode, 3);
    EXPECT_EQ(copy.BallStream, source.BallStream);
    EXPECT_EQ(copy.AnimationStream, source.AnimationStream);
    EXPECT_EQ(copy.CustomBall.Enabled, 1);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_EQ(copy.GetLine(0)->Text(), "hello");
    EXPECT_EQ(copy.GetLine(0)->StartTime, 4000);
    EXPECT_EQ(copy.GetLine(0)->NormalColour, 0xABCDEFu);
    ASSERT_EQ(copy.GetLine(0)->Count(), 1);
    EXPECT_EQ(copy.GetLine(0)->GetTiming(0).Offset, 100);
    EXPECT_EQ(PartNameForDisplay(copy), "Second voice");
    // A deep copy: changing the copy leaves the source alone.
    copy.GetLine(0)->SetText("changed");
    EXPECT_EQ(source.GetLine(0)->Text(), "hello");
}

TEST(SongParts, TheLastPartCannotBeDeleted)
{
    tVocoraData song;
    // A song starts with one part, which cannot be deleted; a second part makes deletion possible.
    EXPECT_FALSE(CanDeletePart(song));
    song.AddPart();
    EXPECT_TRUE(CanDeletePart(song));
}

TEST(LyricsText, LoadedLinesTakeTheTextColoursAndTheFileName)
{
    tVocoraData song;
    tLyricsData &part = *song.GetPart(0);
    part.StartOffset = 500;
    part.TimingsRecorded = 1;
    part.AddLine()->SetText("old");
    // Text loading splits on CRLF, LF and CR alike, replaces the part's old lines, clears its
    // start offset and recorded flag and names the part after the file's name.
    LoadPartFromText(song, part, "first\r\nsecond\nthird\rfourth", "/x/lyrics.txt", {});
    EXPECT_EQ(Texts(song, part), (std::vector<std::string>{"first", "second", "third", "fourth"}));
    EXPECT_EQ(part.StartOffset, 0);
    EXPECT_EQ(part.TimingsRecorded, 0);
    EXPECT_EQ(PartNameForDisplay(part), "Imported from lyrics.txt");
    // Loaded lines take the two colours the other way round from typed lines: red text and a
    // yellow highlight.
    EXPECT_EQ(part.GetLine(0)->NormalColour, kRed);
    EXPECT_EQ(part.GetLine(0)->HighlightColour, kYellow);
    // Written back as text, every line ends in a single LF, the last one included.
    EXPECT_EQ(PartAsText(song, part), "first\nsecond\nthird\nfourth\n");
}

TEST(LyricsColours, PresetsAndKindsApplyToTheSelectedLinesOnly)
{
    // White and black are the first and last presets; a colour outside the table gives -1.
    EXPECT_EQ(PresetIndexOf(0xFFFFFF), 0);
    EXPECT_EQ(PresetIndexOf(0x000000), 15);
    EXPECT_EQ(PresetIndexOf(0x123456), -1);
    tLyricsData part;
    for (int i = 0; i < 4; ++i)
        part.AddLine()->SetNewLineDefaults();
    for (int kind = 0; kind < kColourKindCount; ++kind) {
        const tColour colour = kPresetColours[static_cast<size_t>(kind + 1)];
        ApplyColourToLines(part, {1, 3, 99}, static_cast<tColourKind>(kind), colour);
        EXPECT_EQ(LineColour(*part.GetLine(1), static_cast<tColourKind>(kind)), colour);
        EXPECT_EQ(LineColour(*part.GetLine(3), static_cast<tColourKind>(kind)), colour);
        EXPECT_NE(LineColour(*part.GetLine(0), static_cast<tColourKind>(kind)), colour);
    }
    EXPECT_EQ(part.GetLine(1)->NormalColour, kPresetColours[1]);
    // The last kind, the formatting highlight, ends with preset 5, so it is the fifth kind counted
    // from normal at preset 1.
    EXPECT_EQ(part.GetLine(1)->HighlightFormattingColour, kPresetColours[5]);
}

TEST(SongMedia, TypeMapsToTheTwoFlagsAndVideoAsksAboutTheSlideShow)
{
    tVocoraData song;
    // Each of the three list items maps to the song's two media flags and reads back as the same
    // item.
    for (int item : {0, 1, 2}) {
        SetMediaType(song, item);
        EXPECT_EQ(MediaTypeOf(song), item);
    }
    // Only item 2 asks about the slide show, and only when the full screen slide show is on.
    EXPECT_FALSE(MediaTypeNeedsSlideShowQuestion(song, 2));
    song.FullScreenSlideShow = 1;
    EXPECT_TRUE(MediaTypeNeedsSlideShowQuestion(song, 2));
    EXPECT_FALSE(MediaTypeNeedsSlideShowQuestion(song, 1));
}

TEST(FileCommands, MessagesAndWhenSaveAsksForAName)
{
    // -1 stands for a file that is not a Vocora file; the second argument drops the trailing
    // ellipsis.
    EXPECT_EQ(OpenFailureText(-1, false, {}), "This is not a valid Vocora file...");
    EXPECT_EQ(OpenFailureText(-1, true, {}), "This is not a valid Vocora file");
    // A system error number gives a fixed CRLF-ended lead-in followed by the error's text.
    EXPECT_EQ(OpenFailureText(ENOENT, false, {}).rfind("Error loading the specified file:\r\n", 0), 0u);
    EXPECT_EQ(SaveFailureText(-1, {}), "An unknown error occured saving the file");
    EXPECT_EQ(SaveFailureText(ENOSPC, {}).rfind("Error saving the file:\r\n", 0), 0u);
    // The extension check ignores case.
    EXPECT_TRUE(IsSongFileName("a/B.VrD"));
    EXPECT_FALSE(IsSongFileName("a/b.kar"));

    test::tTempDir dir;
    // Save asks for a name when there is no path, when the path is a folder or when an existing
    // file can't be written; a path that doesn't exist yet is accepted.
    EXPECT_TRUE(SaveNeedsName(""));
    EXPECT_TRUE(SaveNeedsName(dir.Path));
    EXPECT_FALSE(SaveNeedsName(dir / "not-yet.vrd"));
    const auto file = dir / "song.vrd";
    tVocoraData().SaveToFile(file);
    EXPECT_FALSE(SaveNeedsName(file));
    ::chmod(file.c_str(), 0444); // read-only for everyone, root included
    EXPECT_TRUE(SaveNeedsName(file));
    tVocoraData song;
    SetPartName(*song.GetPart(0), "Main");
    // The export caption quotes the part's display name.
    EXPECT_EQ(ExportMenuCaption(*song.GetPart(0), {}), "Export part \"Main\" -> .LRC file");
}

} // namespace
} // namespace vocora
