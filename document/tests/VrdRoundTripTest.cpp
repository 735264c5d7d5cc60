/*
 * Saves a fully populated song to a .vrd file in a temporary folder, loads it back and compares
 * the in-memory records byte for byte with memcmp. FillSong sets every block the format stores,
 * including non-zero bytes in the Kept arrays and a disabled ball slot, so a field dropped on
 * either side shows as a mismatch. Further tests check three more cases: a reload and resave gives
 * identical bytes, loading with false reads the records but leaves every embedded stream empty,
 * and pictures that are not embedded are read back from their own paths.
 */
#include "testsupport/SongFileBuilder.h"
#include "document/VocoraData.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Copies the characters of a string into a tStream byte buffer, used both to fill streams and to
// build expected values.
tStream Bytes(const std::string &s)
{
    return tStream(s.begin(), s.end());
}

// A song that uses every block of the file: three parts with lines and
// timings, embedded media, pictures, background, balls and animations.
void FillSong(tVocoraData &doc, const std::filesystem::path &media)
{
    doc.Multibyte = true;
    doc.SetSongNameWide(u"Sakura \u685C");
    doc.SetSongArtistWide(u"Art\u00EFst");
    doc.SetAlbumNameWide(u"Album");
    doc.SetSongYearWide(u"1999");
    doc.MediaIsFile = true;
    doc.MediaHasVideo = true;
    // Media is embedded only when a path is given; the resave test passes an empty path so the
    // file holds no media.
    doc.EmbedMedia = !media.empty();
    doc.MediaFileName.Set(media.string());
    doc.BackgroundColour = 0x123456;
    doc.BackgroundEnabled = true;
    doc.EmbedBackground = true;
    doc.BackgroundStream = Bytes(std::string(10000, 'B'));
    doc.BackgroundFileName.Set("bg.png");
    doc.TitleEffect = 12;
    doc.TitleFontCharset = 128;
    doc.SlideShowEnabled = true;
    doc.EmbedPics = true;
    doc.SongTimeOffset = -1500;
    doc.VerticalShift = -20;
    doc.PreferredPlayer = 5;
    doc.MultiLineMode = 3;
    doc.ExtraWordSeparatorLow = '/';
    // Non-zero bytes in the Kept arrays make the record memcmp fail if load or save drops them.
    doc.Kept606[0] = 0xAA;
    doc.Kept626[1] = 0xBB;
    doc.Kept1264[2] = 0xCC;

    for (int p = 0; p < 3; ++p) {
        // A new document already holds part 0, so the loop fills it and adds two more, giving the
        // three parts the test expects.
        tLyricsData &part = p == 0 ? *doc.GetPart(0) : *doc.AddPart();
        part.PartName.Set("Part " + std::to_string(p));
        part.StartOffset = p * 100;
        part.TimingsRecorded = 1;
        part.TextMode = static_cast<uint8_t>(p * 2 + 1);
        part.BallKind = static_cast<uint8_t>(p);
        part.TextFormat = 5;
        part.TextSpacing = 3;
        part.LyricsCharset = 0;
        part.LyricsPosition = 2;
        part.InstrumentalAnimation = static_cast<uint8_t>(p + 1);
        part.BallIndex = 50;
        part.BallIndexHigh = 5;
        part.SetAnimationPlacement(9);
        part.CustomBall.LastByte = 0x77;
        // Part 1 gets no custom ball or animation, yet its LastByte is still set, so the slot
        // bytes must round-trip even when the slot is off.
        if (p != 1) {
            part.CustomBall.Enabled = true;
            part.CustomBall.Embedded = true;
            part.CustomBall.FrameCount = 8;
            part.BallStream = Bytes("GIF89a-ball-" + std::to_string(p));
            part.CustomAnimation.Enabled = true;
            part.CustomAnimation.Embedded = true;
            part.CustomAnimation.FrameCount = 4;
            part.AnimationStream = Bytes("GIF89a-anim-" + std::to_string(p));
        }
        for (int l = 0; l < 4; ++l) {
            tTimingsLineType &line = *part.AddLine();
            line.SetNewLineDefaults();
            line.SetWideText(u"Line \u266A " + std::u16string(1, char16_t(u'A' + l)));
            line.StartTime = 1000 * l + p;
            line.FormattingColour = 0x010203;
            line.HighlightFormattingColour = 0x040506;
            for (int t = 0; t < l * 3; ++t)
                line.AddTiming({static_cast<uint8_t>(t), static_cast<uint16_t>(t * 250)});
        }
    }
    for (int i = 0; i < 3; ++i) {
        tPictureRecord rec{};
        rec.PictureName.Set("Pic" + std::to_string(i));
        rec.PictureFile.Set("/pictures/" + std::to_string(i) + ".jpg");
        rec.FitMode = static_cast<uint8_t>(i % 2);
        doc.Pictures.AddPicture(rec)->Stream = Bytes(std::string(5000 + i, static_cast<char>('a' + i)));
        // Every slide value derives from i, so a slide read into the wrong slot fails the compare;
        // for i = 2 the last two values are 10000 and 14000.
        doc.Slides.AddSlide({static_cast<uint16_t>(i), static_cast<uint8_t>(i + 3), 15, 1, i * 5000, i * 5000 + 4000});
    }
}

void ExpectSameSlot(const tAnimationSlot &a, const tAnimationSlot &b)
{
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof a));
}

} // namespace

TEST(VrdRoundTrip, EveryFieldOfAThreePartSongComesBack)
{
    tTempDir dir;
    const auto media = dir / "song.ogg";
    // The media must exist on disk before saving, since with EmbedMedia set the save copies its
    // 20000 bytes into the song file.
    std::ofstream(media, std::ios::binary) << std::string(20000, 'M');

    tVocoraData saved;
    FillSong(saved, media);
    ASSERT_EQ(saved.SaveToFile(dir / "song.vrd"), 0);

    tVocoraData loaded;
    // true asks for the embedded data as well; the third test passes false and gets the records
    // only.
    ASSERT_EQ(loaded.LoadFromFile(dir / "song.vrd", true), 0);
    EXPECT_EQ(loaded.FileVersion, 320);
    EXPECT_FALSE(loaded.LoadWasTruncated);

    // The media comes back as a temporary copy with the same bytes.
    ASSERT_TRUE(loaded.HasTempMediaFile());
    EXPECT_EQ(std::string(loaded.MediaFileName.View()), loaded.TempMediaFile.string());
    EXPECT_EQ(loaded.TempMediaFile.extension(), ".ogg");
    EXPECT_EQ(ReadFileBytes(loaded.TempMediaFile), std::string(20000, 'M'));

    // Apart from the media's name, the song record is the one written.
    tSongRecord expected = saved.Record();
    // The loaded name points at the temporary copy, so it is copied into the expected record
    // before the rest is compared.
    expected.MediaFileName = loaded.MediaFileName;
    EXPECT_EQ(0, std::memcmp(&expected, &loaded.Record(), sizeof expected));
    EXPECT_EQ(loaded.SongNameText(), "Sakura \xE6\xA1\x9C");

    ASSERT_EQ(loaded.Count(), 3);
    for (int p = 0; p < 3; ++p) {
        SCOPED_TRACE("part " + std::to_string(p));
        const tLyricsData &a = *saved.GetPart(p);
        const tLyricsData &b = *loaded.GetPart(p);
        EXPECT_EQ(0, std::memcmp(&a.Header(), &b.Header(), sizeof(tPartHeaderRecord)));
        EXPECT_EQ(0, std::memcmp(&a.Style(), &b.Style(), sizeof(tPartStyleRecord)));
        // The loaded LegacyStyle must match what ComputeLegacyStyle gives for the saved part.
        EXPECT_EQ(b.LegacyStyle, a.ComputeLegacyStyle());
        ExpectSameSlot(a.CustomBall, b.CustomBall);
        ExpectSameSlot(a.CustomAnimation, b.CustomAnimation);
        EXPECT_EQ(b.AnimationPlacement(), 9);
        EXPECT_EQ(a.BallStream, b.BallStream);
        EXPECT_EQ(a.AnimationStream, b.AnimationStream);
        ASSERT_EQ(b.Count(), 4);
        for (int l = 0; l < 4; ++l) {
            const tTimingsLineType &x = *a.GetLine(l);
            const tTimingsLineType &y = *b.GetLine(l);
            EXPECT_EQ(0, std::memcmp(&x.Record(), &y.Record(), sizeof(tLineRecord)));
            ASSERT_EQ(y.Count(), l * 3);
            for (int t = 0; t < y.Count(); ++t) {
                EXPECT_EQ(y.GetTiming(t).RevealCount, t);
                EXPECT_EQ(y.GetTiming(t).Offset, t * 250);
            }
        }
    }
    // The style records keep what the legacy code can not say.
    EXPECT_EQ(loaded.GetPart(1)->TextMode, 3);
    // Part 2 shows the two values apart: TextMode 5 beside legacy style 4.
    EXPECT_EQ(loaded.GetPart(1)->LegacyStyle, 3) << "characters with ball 1 store as static, ball 1";
    EXPECT_EQ(loaded.GetPart(2)->TextMode, 5);
    EXPECT_EQ(loaded.GetPart(2)->LegacyStyle, 4);

    ASSERT_EQ(loaded.Pictures.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(0, std::memcmp(saved.Pictures.GetPictureRecord(i), loaded.Pictures.GetPictureRecord(i),
                                 sizeof(tPictureRecord)));
        EXPECT_EQ(*saved.Pictures.GetPictureStream(i), *loaded.Pictures.GetPictureStream(i));
    }
    ASSERT_EQ(loaded.Slides.Count(), 3);
    EXPECT_EQ(0, std::memcmp(loaded.Slides.Items.data(), saved.Slides.Items.data(), 3 * sizeof(tSlideType)));
    EXPECT_EQ(loaded.BackgroundStream, saved.BackgroundStream);
}

TEST(VrdRoundTrip, ResavingGivesTheSameBytes)
{
    tTempDir dir;
    tVocoraData doc;
    // An empty media path keeps media out of the file, so both saves hold only the song data.
    FillSong(doc, {});
    ASSERT_EQ(doc.SaveToFile(dir / "a.vrd"), 0);
    tVocoraData again;
    ASSERT_EQ(again.LoadFromFile(dir / "a.vrd", true), 0);
    ASSERT_EQ(again.SaveToFile(dir / "b.vrd"), 0);
    // Identical bytes show that the load keeps everything the save writes, with nothing recomputed
    // differently.
    EXPECT_EQ(ReadFileBytes(dir / "a.vrd"), ReadFileBytes(dir / "b.vrd"));
}

TEST(VrdRoundTrip, WithoutMediaReadsEveryRecordButNoEmbeddedData)
{
    tTempDir dir;
    const auto media = dir / "song.mp3";
    std::ofstream(media, std::ios::binary) << "ID3 media";
    tVocoraData doc;
    FillSong(doc, media);
    ASSERT_EQ(doc.SaveToFile(dir / "song.vrd"), 0);

    tVocoraData quick;
    // false reads every record but skips embedded data, so there is no temporary media and every
    // stream stays empty.
    ASSERT_EQ(quick.LoadFromFile(dir / "song.vrd", false), 0);
    EXPECT_FALSE(quick.HasTempMediaFile());
    EXPECT_EQ(std::string(quick.MediaFileName.View()), media.string());
    ASSERT_EQ(quick.Pictures.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(quick.Pictures.GetPictureRecord(i)->PictureName.Str(), "Pic" + std::to_string(i));
        // EmbeddedSize still reports the 5000 + i bytes from the record even though the stream was
        // not read.
        EXPECT_EQ(quick.Pictures.GetPictureRecord(i)->EmbeddedSize, 5000 + i);
        EXPECT_TRUE(quick.Pictures.GetPictureStream(i)->empty());
    }
    EXPECT_EQ(quick.Slides.Count(), 3);
    EXPECT_TRUE(quick.BackgroundStream.empty());
    EXPECT_TRUE(quick.GetPart(0)->BallStream.empty());
    EXPECT_EQ(quick.GetPart(2)->Count(), 4);

    tSongRecord record;
    // QuickReadSongRecord reads only the song record, which must match the one from a full load.
    ASSERT_TRUE(QuickReadSongRecord(dir / "song.vrd", record));
    EXPECT_EQ(0, std::memcmp(&record, &quick.Record(), sizeof record));
    // The media file is not a song file, so the read fails and the next check expects the record
    // left zeroed.
    EXPECT_FALSE(QuickReadSongRecord(media, record));
    EXPECT_EQ(record.SongNameLow.Length, 0) << "the buffer is zeroed";
}

TEST(VrdRoundTrip, ExternalPicturesAreReadFromTheirFiles)
{
    tTempDir dir;
    std::ofstream(dir / "p.png", std::ios::binary) << "PNGDATA";
    tVocoraData doc;
    // With EmbedPics off the pictures are stored by path, and a full load reads each one from its
    // file.
    doc.EmbedPics = false;
    tPictureRecord rec{};
    rec.PictureFile.Set((dir / "p.png").string());
    doc.Pictures.AddPicture(rec)->Stream = Bytes("PNGDATA");
    rec.PictureFile.Set((dir / "missing.png").string());
    doc.Pictures.AddPicture(rec);
    ASSERT_EQ(doc.SaveToFile(dir / "s.vrd"), 0);

    tVocoraData loaded;
    ASSERT_EQ(loaded.LoadFromFile(dir / "s.vrd", true), 0);
    ASSERT_EQ(loaded.Pictures.Count(), 2);
    EXPECT_EQ(*loaded.Pictures.GetPictureStream(0), Bytes("PNGDATA"));
    EXPECT_TRUE(loaded.Pictures.GetPictureStream(1)->empty()) << "a missing file leaves the stream empty";
    // Nothing was embedded, so EmbeddedSize is 0 even though the stream was filled from the file.
    EXPECT_EQ(loaded.Pictures.GetPictureRecord(0)->EmbeddedSize, 0);
}
