// Files that are not songs, damaged songs and hostile songs: the reader says
// so or loads what stands before the damage, and never reads past the end,
// trusts a count, allocates without bound or crashes.
#include "testsupport/SongFileBuilder.h"
#include "document/VocoraData.h"

#include <gtest/gtest.h>

#include <cerrno>

using namespace vocora;
using namespace vocora::test;

namespace {

// A valid song with two parts, lines, pictures and embedded data.
std::string ValidSongBytes(const tTempDir &dir)
{
    // The song is saved by the real writer and read back as bytes; the 3000, 2000 and 500-byte
    // streams give the embedded blocks lengths the truncation loop can cut through.
    tVocoraData doc;
    doc.EmbedPics = true;
    doc.BackgroundEnabled = true;
    doc.EmbedBackground = true;
    doc.BackgroundStream.assign(3000, 7);
    tPictureRecord rec{};
    doc.Pictures.AddPicture(rec)->Stream.assign(2000, 9);
    doc.Slides.AddSlide({0, 1, 1, 0, 0, 100});
    for (int p = 0; p < 2; ++p) {
        // A new document already holds part 0, so only the second part is added.
        tLyricsData &part = p ? *doc.AddPart() : *doc.GetPart(0);
        part.CustomBall.Enabled = part.CustomBall.Embedded = 1;
        part.BallStream.assign(500, 3);
        for (int l = 0; l < 3; ++l) {
            auto &line = *part.AddLine();
            line.SetText("la la la");
            line.AddTiming({2, 100});
        }
    }
    EXPECT_EQ(doc.SaveToFile(dir / "valid.vrd"), 0);
    return ReadFileBytes(dir / "valid.vrd");
}

} // namespace

TEST(VrdDamagedFile, FilesThatAreNotSongs)
{
    tTempDir dir;
    struct Case {
        const char *Name;
        std::string Bytes;
    } cases[] = {
        {"empty", ""},
        {"ten bytes", "VRDF\x40\x01\0\0\0\0"},
        {"other signature", "RIFF" + std::string(100, '\0')},
        {"lower-case signature", "vrdf" + std::string(100, '\0')},
    };
    // Each case overwrites the same file and is read into a fresh document; the lower-case case
    // shows the signature must match exactly.
    for (const auto &c : cases) {
        std::ofstream(dir / "x.vrd", std::ios::binary) << c.Bytes;
        tVocoraData doc;
        EXPECT_EQ(doc.LoadFromFile(dir / "x.vrd", true), kNotADocument) << c.Name;
        EXPECT_EQ(doc.Count(), 1) << "the document stays reset";
    }
    tVocoraData doc;
    // File-system failures come back as errno values, not as kNotADocument.
    EXPECT_EQ(doc.LoadFromFile(dir / "missing.vrd", true), ENOENT);
    EXPECT_EQ(doc.LoadFromFile(dir.Path, true), EISDIR);
}

TEST(VrdDamagedFile, EveryTruncationLoadsWhatStandsBeforeTheCut)
{
    tTempDir dir;
    const std::string bytes = ValidSongBytes(dir);
    // Cut at every length near the records and in steps through the blocks.
    for (size_t len = 0; len < bytes.size(); len += (len < 2200 ? 1 : 97)) {
        std::ofstream(dir / "cut.vrd", std::ios::binary | std::ios::trunc) << bytes.substr(0, len);
        tVocoraData doc;
        const int result = doc.LoadFromFile(dir / "cut.vrd", true);
        // A cut below the header size is not recognised. From there on, every cut must load with
        // counts no larger than the whole song's.
        if (len < kHeaderSize) {
            ASSERT_EQ(result, kNotADocument) << len;
            continue;
        }
        ASSERT_EQ(result, 0) << len;
        ASSERT_GE(doc.Count(), 1);
        for (auto &part : doc.Parts)
            ASSERT_LE(part->Count(), 3) << len;
        ASSERT_LE(doc.Pictures.Count(), 1);
        // No slide may name a picture that the cut removed.
        for (const auto &slide : doc.Slides.Items)
            ASSERT_LT(slide.PictureIndex, doc.Pictures.Count());
        ASSERT_LE(doc.BackgroundStream.size(), 3000u);
    }
    tVocoraData whole;
    ASSERT_EQ(whole.LoadFromFile(dir / "valid.vrd", true), 0);
    // Removing only the last byte is enough to set LoadWasTruncated.
    EXPECT_FALSE(whole.LoadWasTruncated);
    std::ofstream(dir / "cut.vrd", std::ios::binary | std::ios::trunc) << bytes.substr(0, bytes.size() - 1);
    tVocoraData cut;
    ASSERT_EQ(cut.LoadFromFile(dir / "cut.vrd", true), 0);
    EXPECT_TRUE(cut.LoadWasTruncated);
}

TEST(VrdDamagedFile, HugeCountsAndSizesInASmallFileAreNotTrusted)
{
    tSongFileBuilder f;
    // The file holds only a header, a song record, one part header and one picture record, so
    // every count and size set below is far beyond what the file contains.
    const int32_t header = f.Add(tSongFileBuilder::Header(320));
    tSongRecord record{};
    record.PartCount = 32767;
    record.PictureCount = 0x7FFFFFFF;
    record.SlideCount = 0x7FFFFFFF;
    record.EmbedPics = 1;
    record.EmbedMedia = record.MediaIsFile = 1;
    record.EmbeddedMediaSize = 0x7FFFFFFF;
    record.BackgroundEnabled = record.EmbedBackground = 1;
    record.EmbeddedBackgroundSize = 0x7FFFFFFF;
    // A negative record size must not be taken as a length.
    record.PartStyleRecordSize = -5;
    const int32_t songAt = f.Add(record);
    tPartHeaderRecord part{};
    part.LineCount = 32767;
    record.PartRecordsPosition = f.Add(part);
    tPictureRecord pic{};
    pic.EmbeddedSize = 0x7FFFFFFF;
    record.PicturesPosition = f.Add(pic);
    // The slides and both embedded blocks point back into records already written, so reading them
    // runs into record bytes and then the end of the file.
    record.SlidesPosition = record.PicturesPosition;
    record.EmbeddedMediaPosition = songAt;
    record.EmbeddedBackgroundPosition = songAt;
    f.Patch(songAt, record);
    f.PatchHeader(header, 320, songAt, record.PartRecordsPosition);

    tTempDir dir;
    f.Save(dir / "huge.vrd");
    tVocoraData doc;
    // The load still succeeds, keeping only what the file can back, and reports the truncation.
    ASSERT_EQ(doc.LoadFromFile(dir / "huge.vrd", true), 0);
    EXPECT_TRUE(doc.LoadWasTruncated);
    EXPECT_LE(doc.Count(), 2);
    EXPECT_LE(doc.Pictures.Count(), 1);
    for (auto &picture : doc.Pictures.Items)
        EXPECT_LE(picture->Stream.size(), f.Bytes.size());
    EXPECT_LE(doc.BackgroundStream.size(), f.Bytes.size());
    ASSERT_TRUE(doc.HasTempMediaFile());
    // The embedded media is written out to a temporary file, and that file's size is bounded by
    // the input as well.
    EXPECT_LE(std::filesystem::file_size(doc.TempMediaFile), f.Bytes.size());
}

TEST(VrdDamagedFile, ManyPartsNamingOneBlockCanNotMultiplyIt)
{
    // 2000 parts whose balls all point at the same 40 KB block.
    tSongFileBuilder f;
    const int32_t header = f.Add(tSongFileBuilder::Header(320));
    tSongRecord record{};
    const int kParts = 2000;
    record.PartCount = kParts;
    const int32_t songAt = f.Add(record);
    // One 40000-byte block that every part's ball slot names.
    const int32_t blockAt = f.AddBytes(std::string(40000, 'G'));
    tPartHeaderRecord part{};
    record.PartRecordsPosition = f.Add(part);
    for (int i = 1; i < kParts; ++i)
        f.Add(part);
    tAnimationSlot slot{};
    slot.Enabled = slot.Embedded = 1;
    slot.EmbeddedPosition = blockAt;
    slot.EmbeddedSize = 40000;
    // Part 0's slot is stored in the song record and the other slots in a table of 2000 entries;
    // all of them point at the same block.
    record.Part0CustomBall = slot;
    record.PartAnimationRecordsPosition = f.Here();
    for (int i = 0; i < kParts; ++i)
        f.Add(slot);
    f.Patch(songAt, record);
    f.PatchHeader(header, 320, songAt, record.PartRecordsPosition);

    tTempDir dir;
    f.Save(dir / "many.vrd");
    tVocoraData doc;
    ASSERT_EQ(doc.LoadFromFile(dir / "many.vrd", true), 0);
    ASSERT_EQ(doc.Count(), kParts);
    // The embedded streams of all parts are summed and checked against the file size as a whole,
    // not part by part.
    size_t held = 0;
    for (auto &p : doc.Parts)
        held += p->BallStream.size() + p->AnimationStream.size();
    EXPECT_LE(held, f.Bytes.size()) << "embedded data held never exceeds the file";
    EXPECT_EQ(doc.GetPart(0)->BallStream.size(), 40000u) << "the first reader gets the block";
}

TEST(VrdDamagedFile, DamagedLineRecordSizeReadsNoLines)
{
    tSongFileBuilder f;
    // The header gives a line record size of 0, so none of the 30000 lines the part claims can be
    // read.
    const int32_t header = f.Add(tSongFileBuilder::Header(320, 0));
    tSongRecord record{};
    record.PartCount = 1;
    const int32_t songAt = f.Add(record);
    tPartHeaderRecord part{};
    part.LineCount = 30000;
    record.PartRecordsPosition = f.Add(part);
    f.Patch(songAt, record);
    f.PatchHeader(header, 320, songAt, f.Here(), 0);
    tTempDir dir;
    f.Save(dir / "zero.vrd");
    tVocoraData doc;
    ASSERT_EQ(doc.LoadFromFile(dir / "zero.vrd", true), 0);
    EXPECT_EQ(doc.GetPart(0)->Count(), 0);
    // Lines that could not be read count as a truncated load.
    EXPECT_TRUE(doc.LoadWasTruncated);
}
