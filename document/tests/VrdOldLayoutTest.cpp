// Files of older versions, built byte by byte as those versions wrote them.
#include "testsupport/SongFileBuilder.h"
#include "document/VocoraData.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// A song record with the fields an old file sets; the rest stays zero.
tSongRecord OldSongRecord()
{
    // Zero-initialised, so every field this helper does not set reads as zero.
    tSongRecord r{};
    r.SongNameLow.Set("Old Song");
    r.PartRecordsPosition = -1;
    // One line, matching the single line record the oldest-layout test writes.
    r.Part0LineCount = 1;
    r.LegacyLyricsFont.Name.Set("Times New Roman");
    r.LegacyLyricsFont.Colour = 0x00AA00;
    r.LegacyLyricsFont.Size = 20;
    // Set to italic so the test can show that the old reader ignores this style and the part keeps
    // bold.
    r.LegacyLyricsFont.Style = kFontItalic;
    r.LegacyHighlightBackColour = 0x112233;
    r.LegacyPartStyle = 7;
    r.LegacyTimingsRecorded = 1;
    // A negative start offset, expected on both the part and the song after loading.
    r.LegacyStartOffset = -300;
    r.LegacyBallIndex = 12;
    r.LegacyTextFormat = 2;
    r.LegacyFormattingColour = 0x445566;
    r.LegacyTextSpacing = 2;
    // Below 20, so it loads as 40.
    r.SplitSize = 10;
    return r;
}

} // namespace

TEST(VrdOldLayout, TheOldestSinglePartLayoutWithShortRecordsAndThePalette)
{
    tSongFileBuilder f;
    // Version 100 with line records of 170 bytes and a song record of 981 bytes; PatchHeader is
    // given the same sizes.
    const int32_t header = f.Add(tSongFileBuilder::Header(100, 170, 981));
    tSongRecord record = OldSongRecord();
    // The song record is written at its short 981-byte length, so fields beyond that keep their
    // reset values after loading.
    const int32_t songAt = f.Add(record, 981);
    tLineRecord line = MakeLine("hello world", 4000, 2);
    line.NormalColour = 0xF3; // palette index 3 in the low bits
    const int32_t linesAt = f.Add(line, 170);
    // Two timings follow the line record, matching the count of 2 passed to MakeLine.
    f.Add(tTimingMemoryData{5, 500});
    f.Add(tTimingMemoryData{11, 900});
    f.PatchHeader(header, 100, songAt, linesAt, 170, 981);

    tTempDir dir;
    f.Save(dir / "old.vrd");
    tVocoraData doc;
    ASSERT_EQ(doc.LoadFromFile(dir / "old.vrd", true), 0);

    EXPECT_EQ(doc.SongName(), "Old Song");
    ASSERT_EQ(doc.Count(), 1);
    const tLyricsData &part = *doc.GetPart(0);
    EXPECT_EQ(part.PartName.Str(), "Main Part");
    EXPECT_EQ(part.StartOffset, -300);
    EXPECT_EQ(doc.SongTimeOffset, -300);
    EXPECT_EQ(part.TimingsRecorded, 1);
    EXPECT_EQ(part.LyricsFont.Name.Str(), "Times New Roman");
    EXPECT_EQ(part.LyricsFont.Colour, 0x00AA00u);
    EXPECT_EQ(part.LyricsFont.Size, 20);
    EXPECT_EQ(part.LyricsFont.Style, kFontBold) << "the style byte keeps its default";
    EXPECT_EQ(part.BallIndex, 12);
    EXPECT_EQ(part.TextMode, 4) << "legacy style 7: highlight words";
    EXPECT_EQ(part.TextFormat, 2);
    EXPECT_EQ(part.FormattingColour, 0x445566u);
    EXPECT_EQ(part.LyricsCharset, 1) << "before version 230 the default character set";
    EXPECT_EQ(doc.TitleFontCharset, 1);
    EXPECT_EQ(doc.SplitSize, 40) << "below 20 reads as 40";
    // Bytes the short song record does not store keep their reset values.
    EXPECT_TRUE(doc.CutoutText);
    EXPECT_EQ(doc.CDTrackNumber, 0) << "stored in the record (zero)";

    ASSERT_EQ(part.Count(), 1);
    const tTimingsLineType &l = *part.GetLine(0);
    EXPECT_EQ(l.Text(), "hello world");
    EXPECT_EQ(l.StartTime, 4000);
    EXPECT_EQ(l.NormalColour, 0x0000FFu) << "palette colour 3";
    // Old lines take their highlight colour from the legacy lyrics font and their highlight back
    // colour from the song record.
    EXPECT_EQ(l.HighlightColour, 0x00AA00u) << "the legacy lyrics font's colour";
    EXPECT_EQ(l.HighlightBackColour, 0x112233u);
    EXPECT_EQ(l.FormattingColour, 0u) << "the part's formatting colour when the line was read";
    ASSERT_EQ(l.Count(), 2);
    EXPECT_EQ(l.GetTiming(1).RevealCount, 11);
    EXPECT_EQ(l.GetTiming(1).Offset, 900);
}

TEST(VrdOldLayout, StoredSizesLargerThanKnownAreReadAsFarAsKnownAndSkipped)
{
    // Song record of 1800 bytes, line records of 400: a newer writer.
    tSongFileBuilder f;
    const int32_t header = f.Add(tSongFileBuilder::Header(330, 400, 1800));
    tSongRecord record{};
    record.SongNameLow.Set("Newer");
    record.SplitSize = 50;
    record.PartCount = 1;
    const int32_t songAt = f.Add(record);
    // Bytes this reader does not know, placed after the song record; they must be skipped by the
    // stored record size to reach the line records.
    f.AddBytes(std::string(101, '\x7F')); // unknown song-record tail
    const int32_t linesAt = f.Here();
    for (int i = 0; i < 2; ++i) {
        f.Add(MakeLine(i ? "second" : "first", 1000 * i, 1));
        // The unknown tail of each line record sits between its known fields and its timing.
        f.AddBytes(std::string(53, '\x55')); // unknown line-record tail
        f.Add(tTimingMemoryData{3, 100});
    }
    tPartHeaderRecord part{};
    part.LineCount = 2;
    part.PartName.Set("Lead");
    record.PartRecordsPosition = f.Add(part);
    f.Patch(songAt, record);
    f.PatchHeader(header, 330, songAt, linesAt, 400, 1800);

    tTempDir dir;
    f.Save(dir / "newer.vrd");
    tVocoraData doc;
    ASSERT_EQ(doc.LoadFromFile(dir / "newer.vrd", true), 0);
    // Version 330 with larger stored sizes sets IsNewerFile, and the file still loads without
    // truncation.
    EXPECT_TRUE(doc.IsNewerFile);
    EXPECT_EQ(doc.FileVersion, 330);
    EXPECT_EQ(doc.SplitSize, 50);
    EXPECT_EQ(doc.GetPart(0)->PartName.Str(), "Lead");
    ASSERT_EQ(doc.GetPart(0)->Count(), 2);
    EXPECT_EQ(doc.GetPart(0)->GetLine(1)->Text(), "second");
    EXPECT_EQ(doc.GetPart(0)->GetLine(1)->GetTiming(0).Offset, 100);
    EXPECT_FALSE(doc.LoadWasTruncated);
}

TEST(VrdOldLayout, VersionRulesOfPicturesSlidesStylesAndBalls)
{
    struct Case {
        int16_t Version;
        size_t PictureRecord;
        bool PartBallsRead;
    } cases[] = {{115, 281, false}, {119, 282, false}, {120, 282, true}, {230, 282, true}};

    for (const auto &c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.Version));
        tSongFileBuilder f;
        const int32_t header = f.Add(tSongFileBuilder::Header(c.Version));
        tSongRecord record{};
        record.PartCount = 2;
        // BackgroundTile, FullScreenVideo and LegacyPartStyle 10 feed the older rules that the
        // loop checks below.
        record.BackgroundTile = 1;
        record.LegacyPartStyle = 10;
        record.FullScreenVideo = 1;
        record.MediaHasVideo = 1;
        record.Part0CustomBall.Enabled = 1;
        record.Part0CustomBall.FileName.Set("ball0.gif");
        const int32_t songAt = f.Add(record);
        const int32_t linesAt = f.Here();
        tPartHeaderRecord part{};
        part.LegacyStyle = 10;
        record.PartRecordsPosition = f.Add(part);
        f.Add(part); // part 1, no lines

        tPictureRecord pic{};
        pic.PictureName.Set("pic");
        record.PicturesPosition = f.Add(pic, c.PictureRecord);
        record.PictureCount = 1;
        // Slide 0 names picture 0 with transition 30, which must load as 0.
        record.SlidesPosition = f.Add(tSlideType{0, 30, 5, 0, 0, 1000});
        f.Add(tSlideType{1, 3, 5, 0, 0, 1000}); // names a picture that is not there
        record.SlideCount = 2;

        tAnimationSlot ball{};
        ball.FileName.Set("ball1.gif");
        record.PartBallRecordsPosition = f.Add(ball);
        tPartStyleRecord style{};
        style.TextMode = 3;
        style.LyricsCharset = 77;
        record.PartStyleRecordsPosition = f.Add(style);
        f.Add(style);
        // Style records are 12 bytes long in this file.
        record.PartStyleRecordSize = 12;
        f.Patch(songAt, record);
        f.PatchHeader(header, c.Version, songAt, linesAt);

        tTempDir dir;
        f.Save(dir / "v.vrd");
        tVocoraData doc;
        ASSERT_EQ(doc.LoadFromFile(dir / "v.vrd", false), 0);
        ASSERT_EQ(doc.Count(), 2);

        ASSERT_EQ(doc.Pictures.Count(), 1);
        EXPECT_EQ(doc.Pictures.GetPictureRecord(0)->FitMode, c.PictureRecord == 281 ? 1 : 0)
            << "old picture records take FitMode from BackgroundTile";
        ASSERT_EQ(doc.Slides.Count(), 1) << "a slide naming picture 1 of 1 is dropped";
        EXPECT_EQ(doc.Slides.GetSlide(0)->Transition, 0) << "transition 30 loads as 0";

        // Before version 120 part 1 gets part 0's ball file from the song record; from 120 on it
        // gets its own from the part ball records.
        EXPECT_EQ(doc.GetPart(1)->CustomBall.FileName.Str(), c.PartBallsRead ? "ball1.gif" : "ball0.gif");
        if (c.Version >= 230) {
            EXPECT_EQ(doc.GetPart(1)->TextMode, 3) << "style records win";
            EXPECT_EQ(doc.GetPart(1)->LyricsCharset, 77);
            EXPECT_EQ(doc.MultiLineMode, 0);
        } else {
            EXPECT_EQ(doc.GetPart(1)->TextMode, 4) << "legacy style 10: words with ball 2";
            EXPECT_EQ(doc.GetPart(1)->LyricsCharset, 1);
            EXPECT_EQ(doc.MultiLineMode, 1) << "full-screen video songs before 230";
        }
    }
}

TEST(VrdOldLayout, Version110StyleTenMeansStaticText)
{
    tSongFileBuilder f;
    const int32_t header = f.Add(tSongFileBuilder::Header(110));
    tSongRecord record = OldSongRecord();
    record.Part0LineCount = 0;
    // In a version-110 file style 10 is read differently from style 10 in later files.
    record.LegacyPartStyle = 10;
    const int32_t songAt = f.Add(record);
    f.PatchHeader(header, 110, songAt, f.Here());
    tTempDir dir;
    f.Save(dir / "v110.vrd");
    tVocoraData doc;
    ASSERT_EQ(doc.LoadFromFile(dir / "v110.vrd", true), 0);
    // Version 110's style 10 becomes legacy style 13, with text mode 0, no ball and no underline.
    EXPECT_EQ(doc.GetPart(0)->LegacyStyle, 13);
    EXPECT_EQ(doc.GetPart(0)->TextMode, 0);
    EXPECT_EQ(doc.GetPart(0)->BallKind, 0);
    EXPECT_FALSE(doc.GetPart(0)->Underline);
}
