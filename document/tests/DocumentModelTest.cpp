/*
 * Exercises the document model without touching files: a defaults provider feeding a new document,
 * the paired 8-bit halves that hold wide text, the one-byte timing list of a line, the two-way map
 * between legacy style codes and part settings, and lookups out of range. The provider is read
 * when the document is built, so the first test installs it only around the constructor.
 */
#include "document/VocoraData.h"

#include <gtest/gtest.h>

using namespace vocora;

TEST(DocumentModel, ResetLeavesOneEmptyMainPartAndTheSongDefaults)
{
    SetDocumentDefaultsProvider([] {
        tDocumentDefaults d;
        d.MainPartName = "Hauptteil";
        d.PlayWidth = 1920;
        d.PlayHeight = 1080;
        d.Multibyte = false;
        d.PreviewAlign = 2;
        return d;
    });
    tVocoraData doc;
    // Clearing the provider right after construction means the later Reset falls back to the
    // built-in defaults, which is why the part is then named "Main Part" and not the provided
    // name.
    SetDocumentDefaultsProvider(nullptr);

    ASSERT_EQ(doc.Count(), 1);
    const tLyricsData &part = *doc.GetPart(0);
    EXPECT_EQ(part.PartName.Str(), "Hauptteil");
    EXPECT_EQ(part.Count(), 0);
    EXPECT_EQ(part.CustomBall.FrameCount, 1);
    EXPECT_EQ(part.CustomAnimation.FrameCount, 1);
    EXPECT_EQ(part.AnimationPlacement(), 5);
    EXPECT_EQ(part.TextSpacing, 1);
    EXPECT_EQ(part.LyricsFont.Name.Str(), "Arial");
    EXPECT_EQ(part.LyricsFont.Size, 12);
    EXPECT_EQ(part.LyricsFont.Colour, 0xFFFFFFu);
    EXPECT_EQ(part.LyricsFont.Style, kFontBold);
    EXPECT_EQ(part.TextMode, 1) << "legacy style 0 is highlight line";

    EXPECT_EQ(doc.TitleFont.Name.Str(), "Arial");
    EXPECT_EQ(doc.TitleFont.Size, 16);
    EXPECT_EQ(doc.SplitSize, 40);
    EXPECT_EQ(doc.CDTrackNumber, 1);
    EXPECT_EQ(doc.PlayWidth, 1920);
    EXPECT_EQ(doc.PlayHeight, 1080);
    EXPECT_FALSE(doc.Multibyte);
    EXPECT_EQ(doc.PreviewAlign, 2);
    EXPECT_TRUE(doc.BackgroundTransparent);
    EXPECT_TRUE(doc.TitleFadeOut);
    EXPECT_FALSE(doc.TitleFadeIn);
    EXPECT_TRUE(doc.CutoutText);
    EXPECT_EQ(doc.TitleEffectSpeed, 1);
    EXPECT_EQ(doc.PartRecordsPosition, -1);
    EXPECT_FALSE(doc.IsNewerFile);

    // Adding a part and a line makes the document differ from its defaults, so Reset must really
    // drop both and leave one empty part.
    doc.AddPart();
    doc.GetPart(0)->AddLine();
    doc.Reset();
    EXPECT_EQ(doc.Count(), 1);
    EXPECT_EQ(doc.GetPart(0)->Count(), 0);
    EXPECT_EQ(doc.GetPart(0)->PartName.Str(), "Main Part");
}

TEST(DocumentModel, WideTextPairs)
{
    tTimingsLineType line;
    line.SetWideText(u"Caf\u00E9 \u65E5\u672C");
    EXPECT_EQ(line.WideText(), u"Caf\u00E9 \u65E5\u672C");
    // A line's two text halves are kept the same length, and WideText combines them character by
    // character.
    EXPECT_EQ(line.LineTextHigh.Length, line.LineTextLow.Length);

    // A high string of another length reads as all zero: plain 8-bit text.
    line.LineTextLow.Set("abc\xE9");
    // Clearing only the high half leaves the lengths unequal, so the reader treats every high byte
    // as zero and the low bytes alone give the text.
    line.LineTextHigh.Clear();
    EXPECT_EQ(line.WideText(), u"abc\u00E9");
    EXPECT_EQ(line.Text(), "abc\xE9");

    tVocoraData doc;
    doc.SetSongNameWide(u"\u4E2D\u6587");
    doc.Multibyte = true;
    // With Multibyte set, the name comes back as the UTF-8 of the wide name; with it cleared, the
    // low bytes are converted, so byte E9 comes back as the two bytes C3 A9.
    EXPECT_EQ(doc.SongNameText(), "\xE4\xB8\xAD\xE6\x96\x87");
    doc.SetSongName("Caf\xE9");
    doc.Multibyte = false;
    EXPECT_EQ(doc.SongNameText(), "Caf\xC3\xA9") << "8-bit texts are Windows-1252";

    // Texts longer than the capacity are cut to it.
    std::u16string longText(200, u'x');
    line.SetWideText(longText);
    // 200 characters go in and 160 come out.
    EXPECT_EQ(line.WideText().size(), 160u);

    doc.ExtraWordSeparatorLow = 0x2F;
    doc.ExtraWordSeparatorHigh = 0x30;
    // The two bytes form one UTF-16 unit with the high byte on top: 0x30 shifted left 8, plus
    // 0x2F, gives 0x302F.
    EXPECT_EQ(doc.ExtraWordSeparatorChar(), u'\u302F');
}

TEST(DocumentModel, TimingsOfALine)
{
    tTimingsLineType line;
    EXPECT_EQ(line.GetTiming(0).RevealCount, 0);
    // Fills the line to 255 entries, the most a one-byte count allows, with offsets 0, 10, up to
    // 2540.
    for (int i = 0; i < 255; ++i)
        ASSERT_TRUE(line.AddTiming({static_cast<uint8_t>(i), static_cast<uint16_t>(i * 10)}));
    EXPECT_FALSE(line.AddTiming({1, 1})) << "the count is one byte";
    // Insertion is refused at the cap just as appending is, so the count stays 255.
    EXPECT_FALSE(line.InsertTiming(0, {1, 1}));
    EXPECT_EQ(line.Count(), 255);

    // Index 255 is one past the end and, like -1, reads back as an all-zero timing instead of
    // failing.
    const tTimingMemoryData past = line.GetTiming(255);
    EXPECT_EQ(past.RevealCount, 0);
    EXPECT_EQ(past.Offset, 0);
    EXPECT_EQ(line.GetTiming(-1).Offset, 0);

    // The packed value holds the reveal count in its low byte and the offset in the next 16 bits,
    // and the top byte is dropped: 0xFFABCD12 gives 0x12 and 0xABCD.
    line.SetTiming(3, 0x00ABCD12u | 0xFF000000u);
    EXPECT_EQ(line.GetTiming(3).RevealCount, 0x12);
    EXPECT_EQ(line.GetTiming(3).Offset, 0xABCD);
    line.SetTiming(999, 0x010203); // out of range: nothing happens
    line.DeleteTiming(0);
    // Deleting entry 0 (reveal count 0) shifts entry 1, whose reveal count is 1, down to index 0.
    EXPECT_EQ(line.GetTiming(0).RevealCount, 1);
    line.ClearTimings();
    EXPECT_EQ(line.Count(), 0);
}

TEST(DocumentModel, LegacyStyleCodesMapBothWays)
{
    struct Case {
        uint8_t Code, TextMode, BallKind;
        bool Underline;
    } cases[] = {
        {0, 1, 0, false}, {1, 0, 0, true},  {2, 2, 0, false},  {3, 0, 1, false},  {4, 0, 2, false},
        {5, 1, 1, false}, {6, 1, 2, false}, {7, 4, 0, false},  {8, 6, 0, false},  {9, 4, 1, false},
        {10, 4, 2, false}, {11, 6, 1, false}, {12, 6, 2, false}, {13, 0, 0, false}, {200, 0, 0, false},
    };
    // Each code is applied to a fresh part and checked field by field; codes past 12, such as 13
    // and 200, fall back to mode 0, no ball and no underline, and only codes 0 to 12 are checked
    // in reverse.
    for (const auto &c : cases) {
        tLyricsData part;
        part.LegacyStyle = c.Code;
        part.ApplyLegacyStyle();
        EXPECT_EQ(part.TextMode, c.TextMode) << int(c.Code);
        EXPECT_EQ(part.BallKind, c.BallKind) << int(c.Code);
        EXPECT_EQ(bool(part.Underline), c.Underline) << int(c.Code);
        if (c.Code <= 12) {
            EXPECT_EQ(part.ComputeLegacyStyle(), c.Code) << "reverse of " << int(c.Code);
        }
    }
    // Modes without a code of their own fall back as the format says.
    tLyricsData part;
    // Text mode 3 has no legacy code: with no ball it gives 4, with ball 1 it gives 3, and once
    // underline is set it gives 1.
    part.TextMode = 3; // highlight characters
    part.BallKind = 0;
    EXPECT_EQ(part.ComputeLegacyStyle(), 4);
    part.BallKind = 1;
    EXPECT_EQ(part.ComputeLegacyStyle(), 3);
    part.Underline = 1;
    EXPECT_EQ(part.ComputeLegacyStyle(), 1);
}

TEST(DocumentModel, ListsAnswerNothingOutOfRange)
{
    tVocoraData doc;
    EXPECT_EQ(doc.GetPart(1), nullptr);
    EXPECT_EQ(doc.GetPart(-1), nullptr);
    EXPECT_EQ(doc.GetPart(0)->GetLine(0), nullptr);
    EXPECT_EQ(doc.Pictures.GetPictureRecord(0), nullptr);
    EXPECT_EQ(doc.Slides.GetSlide(0), nullptr);
    // Deleting the only part is ignored, so a document keeps at least one part.
    doc.DeletePart(0);
    EXPECT_EQ(doc.Count(), 1) << "part 0 always exists";
    // ToPartTime adds the part's StartOffset: 1000 + 0 = 1000, and after the change 1000 + (-250)
    // = 750.
    EXPECT_EQ(doc.GetPart(0)->ToPartTime(1000), 1000);
    doc.GetPart(0)->StartOffset = -250;
    EXPECT_EQ(doc.GetPart(0)->ToPartTime(1000), 750);
}
