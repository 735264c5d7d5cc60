// The animation wizard's decisions without a window: buttons and pages,
// what finishing writes, strips joined from pictures and checked before use.
#include "editor/AnimationWizardRules.h"

#include "document/GraphicsImporter.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vocora {
namespace {

using test::tTempDir;

// A PNG of one colour.
void WritePicture(const std::filesystem::path &path, int width, int height, tColour colour)
{
    // An ASSERT failure here returns from this helper only; the test goes on and fails.
    tBitmap b(width, height);
    b.Fill(colour);
    ASSERT_TRUE(SaveBitmapAsPng(b, path));
}

TEST(AnimationWizardPages, ButtonsFollowThePageAndItsInputs)
{
    // With the default inputs on the format page, neither Next nor Previous is offered until a
    // source is chosen.
    tWizardInputs in;
    in.Page = kFormatPage;
    EXPECT_FALSE(WizardButtons(in).Next);
    EXPECT_FALSE(WizardButtons(in).Previous);
    in.Source = tAnimSource::Strip;
    EXPECT_TRUE(WizardButtons(in).Next);

    in.Page = kFilesPage;
    EXPECT_TRUE(WizardButtons(in).Previous);
    EXPECT_FALSE(WizardButtons(in).Next); // empty file box
    in.FileName = "/gone.bmp";
    EXPECT_FALSE(WizardButtons(in).Next); // names no file
    in.FileExists = true;
    EXPECT_TRUE(WizardButtons(in).Next);
    in.FileName.clear();
    in.FileExists = false;
    in.FileBoxEnabled = false; // the embedded bytes are the source
    EXPECT_TRUE(WizardButtons(in).Next);
    // Joined pictures ignore the file box and need between 1 and kMaxStripFrames images.
    in.Source = tAnimSource::Images;
    EXPECT_FALSE(WizardButtons(in).Next);
    in.ImageCount = 1;
    EXPECT_TRUE(WizardButtons(in).Next);
    in.ImageCount = kMaxStripFrames + 1; // more frames than a slot can count
    EXPECT_FALSE(WizardButtons(in).Next);

    in.Page = kOptionsPage;
    // A strip target is required only while its box is shown.
    in.StripTargetShown = true;
    EXPECT_FALSE(WizardButtons(in).Next);
    in.StripTarget = "/tmp/strip.bmp";
    EXPECT_TRUE(WizardButtons(in).Next);
    in.StripTargetShown = false;
    in.StripTarget.clear();
    EXPECT_TRUE(WizardButtons(in).Next);

    // The progress page offers no button at all, while the ready page offers all three.
    in.Page = kProgressPage;
    const tWizardButtons progress = WizardButtons(in);
    EXPECT_FALSE(progress.Next);
    EXPECT_FALSE(progress.Previous);
    EXPECT_FALSE(progress.Cancel);

    in.Page = kReadyPage;
    EXPECT_TRUE(WizardButtons(in).Next);
    EXPECT_TRUE(WizardButtons(in).Previous);
    EXPECT_TRUE(WizardButtons(in).Cancel);
}

TEST(AnimationWizardPages, ProgressPageOnlyForJoinedPicturesAndSkippedGoingBack)
{
    // Only joined pictures pass through the progress page after the options; going back from the
    // ready page skips it.
    EXPECT_EQ(WizardNextPage(kOptionsPage, tAnimSource::Images), kProgressPage);
    EXPECT_EQ(WizardNextPage(kOptionsPage, tAnimSource::Strip), kReadyPage);
    EXPECT_EQ(WizardNextPage(kOptionsPage, tAnimSource::Gif), kReadyPage);
    EXPECT_EQ(WizardNextPage(kFormatPage, tAnimSource::Gif), kFilesPage);
    EXPECT_EQ(WizardPreviousPage(kReadyPage), kOptionsPage);
    EXPECT_EQ(WizardPreviousPage(kOptionsPage), kFilesPage);
}

TEST(AnimationWizardPages, GifNamesStartInGifMode)
{
    // The GIF extension is matched in any case, ".GiF" included; any other name or an empty one
    // starts as a strip.
    tAnimationSlot slot{};
    slot.FileName.Set("/songs/Spin.GiF");
    EXPECT_EQ(InitialSource(slot), tAnimSource::Gif);
    slot.FileName.Set("/songs/strip.bmp");
    EXPECT_EQ(InitialSource(slot), tAnimSource::Strip);
    slot.FileName.Set("");
    EXPECT_EQ(InitialSource(slot), tAnimSource::Strip);
}

TEST(AnimationStrip, PicturesOfDifferentSizesShareTheLargestCell)
{
    // Three 40 x 30 pictures and one 50 x 20 give cells of the widest 50 and the tallest 30, so
    // the strip is 4 x 50 = 200 wide and 30 high.
    tTempDir dir;
    const tColour colours[] = {RGB(200, 0, 0), RGB(0, 200, 0), RGB(0, 0, 200), RGB(200, 200, 0)};
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        const auto path = dir / ("p" + std::to_string(i) + ".png");
        WritePicture(path, i < 3 ? 40 : 50, i < 3 ? 30 : 20, colours[i]);
        files.push_back(path.string());
    }
    std::vector<int> progress;
    const tBitmap strip =
        JoinPicturesIntoStrip(files, tPixelFormat::pf24bit, [&](int done) { progress.push_back(done); });
    ASSERT_EQ(strip.Width(), 200);
    ASSERT_EQ(strip.Height(), 30);
    // Four pictures report eight progress steps, counting from 1.
    EXPECT_EQ(progress, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
    // Each picture at the left of its cell; the rest of the cell black.
    EXPECT_EQ(strip.Pixel(0, 0), colours[0]);
    EXPECT_EQ(strip.Pixel(39, 29), colours[0]);
    // Column 45 lies past the first picture's 40 columns but inside its 50-wide cell, so it is
    // black.
    EXPECT_EQ(strip.Pixel(45, 10), 0u);
    EXPECT_EQ(strip.Pixel(50, 0), colours[1]);
    EXPECT_EQ(strip.Pixel(100, 29), colours[2]);
    EXPECT_EQ(strip.Pixel(150, 19), colours[3]);
    // The fourth picture is only 20 high, so row 20 of its cell is black.
    EXPECT_EQ(strip.Pixel(150, 20), 0u);

    // Saved and read back as the karaoke window reads a custom ball: four
    // frames of 50 pixels.
    const auto saved = dir / "strip.bmp";
    ASSERT_TRUE(SaveStripFile(strip, saved.string()));
    // Four frames divide the 200 pixels into cells of 50.
    const tStripCheck check = CheckStrip(saved.string(), nullptr, 4);
    EXPECT_TRUE(check.Decoded);
    EXPECT_EQ(check.Width, 200);
    EXPECT_TRUE(check.Divides);
    tBitmap back;
    ASSERT_TRUE(LoadPictureFile(saved, back, tPixelFormat::pf24bit));
    EXPECT_EQ(back.Pixel(150, 19), colours[3]);
    // The bottom right corner lies in the fourth cell below its 20-row picture and stays black
    // after saving and loading.
    EXPECT_EQ(back.Pixel(199, 29), 0u);
}

TEST(AnimationStrip, UnreadablePictureLeavesItsCellBlack)
{
    // A four-byte file no decoder reads still takes a cell: with only the 10-wide picture readable
    // the strip is 2 x 10 = 20 wide, the broken cell first and black.
    tTempDir dir;
    WritePicture(dir / "a.png", 10, 8, RGB(1, 2, 3));
    test::WriteFile(dir / "broken.png", {1, 2, 3, 4});
    const tBitmap strip = JoinPicturesIntoStrip({(dir / "broken.png").string(), (dir / "a.png").string()},
                                                tPixelFormat::pf24bit);
    ASSERT_EQ(strip.Width(), 20);
    EXPECT_EQ(strip.Pixel(0, 0), 0u);
    EXPECT_EQ(strip.Pixel(10, 0), RGB(1, 2, 3));
}

TEST(AnimationStrip, CheckNamesWidthThatDoesNotDivideAndUndecodablePictures)
{
    tTempDir dir;
    WritePicture(dir / "strip.png", 100, 20, RGB(9, 9, 9));
    // 100 is not a multiple of 3 but is of 5, in cells of 20.
    const tStripCheck three = CheckStrip((dir / "strip.png").string(), nullptr, 3);
    EXPECT_TRUE(three.Decoded);
    EXPECT_EQ(three.Width, 100);
    EXPECT_FALSE(three.Divides);
    EXPECT_TRUE(CheckStrip((dir / "strip.png").string(), nullptr, 5).Divides);

    // The same bytes held in the song.
    const std::string file = test::ReadFileBytes(dir / "strip.png");
    const tStream bytes(file.begin(), file.end());
    // "ball.png" names no file on disk, so the check reads the bytes given: 100 divides by 4 but
    // not by 3.
    EXPECT_TRUE(CheckStrip("ball.png", &bytes, 4).Divides);
    EXPECT_FALSE(CheckStrip("ball.png", &bytes, 3).Divides);

    test::WriteFile(dir / "text.png", {'n', 'o', 't'});
    // A file of text and a missing file both report that nothing was decoded.
    EXPECT_FALSE(CheckStrip((dir / "text.png").string(), nullptr, 1).Decoded);
    EXPECT_FALSE(CheckStrip((dir / "missing.bmp").string(), nullptr, 1).Decoded);
}

TEST(AnimationStrip, UnwritableTargetFails)
{
    tTempDir dir;
    tBitmap strip(4, 4);
    // Saving fails for a missing folder, an empty name and an empty bitmap; a name ending in .PNG,
    // in capitals, writes a PNG, whose signature holds "PNG" in bytes 1 to 3.
    EXPECT_FALSE(SaveStripFile(strip, (dir / "no-such-folder" / "s.bmp").string()));
    EXPECT_FALSE(SaveStripFile(strip, ""));
    EXPECT_FALSE(SaveStripFile(tBitmap(), (dir / "s.bmp").string()));
    EXPECT_TRUE(SaveStripFile(strip, (dir / "s.PNG").string()));
    EXPECT_EQ(test::ReadFileBytes(dir / "s.PNG").substr(1, 3), "PNG");
}

TEST(AnimationFinish, WritesSlotOptionsAndStream)
{
    tTempDir dir;
    WritePicture(dir / "ball.png", 62, 31, RGB(5, 6, 7));
    tAnimationSlot slot{};
    // LastByte is set beforehand to show that finishing leaves it alone.
    slot.LastByte = 21;
    tLyricsData part;
    tStream stream{1, 2, 3};
    tWizardResult result;
    result.Embed = true;
    result.TransparentColour = RGB(1, 1, 1);
    result.ChosenFile = (dir / "ball.png").string();
    result.FrameCount = 2;
    result.Bouncing = false;
    result.Animating = true;
    result.SpinForward = false;
    // Embedding copies the chosen file's bytes into the stream, and the ball flags take the
    // opposite sense of the choices: Bouncing false sets BallNoBounce, Animating true clears
    // BallNoAnimation.
    FinishAnimationSetup(result, slot, &part, stream);
    EXPECT_TRUE(slot.Embedded);
    EXPECT_EQ(slot.TransparentColour, RGB(1, 1, 1));
    EXPECT_EQ(slot.FileName.Str(), result.ChosenFile);
    EXPECT_EQ(slot.FrameCount, 2);
    EXPECT_EQ(slot.LastByte, 21); // the placement is not the wizard's
    EXPECT_TRUE(part.BallNoBounce);
    EXPECT_FALSE(part.BallNoAnimation);
    EXPECT_FALSE(part.BallSpinForward);
    EXPECT_EQ(std::string(stream.begin(), stream.end()), test::ReadFileBytes(dir / "ball.png"));

    // Without ball options (an instrumental animation), a missing file: the
    // stream is left empty, and a long name keeps its first 255 characters.
    result.ChosenFile = "/" + std::string(300, 'x');
    FinishAnimationSetup(result, slot, nullptr, stream);
    EXPECT_TRUE(stream.empty());
    EXPECT_EQ(slot.FileName.Str(), result.ChosenFile.substr(0, 255));

    // Keeping the embedded bytes.
    stream = {4, 5};
    // With LoadStream false the stream keeps what it holds.
    result.LoadStream = false;
    FinishAnimationSetup(result, slot, nullptr, stream);
    EXPECT_EQ(stream, (tStream{4, 5}));
}

TEST(AnimationFinish, SaveAsCopiesTheFileOrTheSongsBytes)
{
    tTempDir dir;
    test::WriteFile(dir / "in.gif", {'G', 'I', 'F'});
    // With no bytes given, the file itself is copied; with bytes, they are written and the name is
    // not read. A missing source or target folder fails.
    ASSERT_TRUE(SaveAnimationCopy((dir / "in.gif").string(), nullptr, (dir / "out.gif").string()));
    EXPECT_EQ(test::ReadFileBytes(dir / "out.gif"), "GIF");
    const tStream bytes{'B', 'M'};
    ASSERT_TRUE(SaveAnimationCopy("whatever.bmp", &bytes, (dir / "out.gif").string())); // overwrites
    EXPECT_EQ(test::ReadFileBytes(dir / "out.gif"), "BM");
    EXPECT_FALSE(SaveAnimationCopy((dir / "gone.gif").string(), nullptr, (dir / "x.gif").string()));
    EXPECT_FALSE(SaveAnimationCopy((dir / "in.gif").string(), nullptr, (dir / "no" / "x.gif").string()));
    // The extension keeps its case and is only the part after the last dot; a name without a dot
    // gives an empty one.
    EXPECT_EQ(FileExtension("/a/b.Strip.GIF"), ".GIF");
    EXPECT_EQ(FileExtension("/a/b"), "");
}

} // namespace
} // namespace vocora
