// The ball and animation dialogs through their controls: the ball selector's
// pointer and options, the animation wizard's pages, sources and messages,
// the colour picker; and their screenshots in English and German.
#include "document/GraphicsImporter.h"
#include "document/VocoraData.h"
#include "editor/AnimationWizard.h"
#include "editor/BallSelector.h"
#include "editor/ColourPicker.h"
#include "render/BallAnimation.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"
#include "ui/BitmapImage.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace vocora {
namespace {

using test::tBoxAnswerer;
using test::tTempDir;

// Fatal assertions in a void helper end only the helper, so callers carry on after a failed save.
void WritePicture(const std::filesystem::path &path, int width, int height, tColour colour)
{
    tBitmap b(width, height);
    b.Fill(colour);
    ASSERT_TRUE(SaveBitmapAsPng(b, path));
}

// The whole file as a stream, to compare with the bytes a wizard stored.
tStream FileStream(const std::filesystem::path &path)
{
    const std::string bytes = test::ReadFileBytes(path);
    return tStream(bytes.begin(), bytes.end());
}

// A mouse event on the grid bevel with the buttons held.
void Pointer(TSelectBB &form, QEvent::Type type, QPoint at, Qt::MouseButtons held)
{
    // Moves carry no button of their own; presses and releases are the left button, and held gives
    // the button state.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    // The global position is mapped from Border so the event's two positions agree.
    QMouseEvent event(type, at, form.Border->mapToGlobal(at), button, held, Qt::NoModifier);
    QApplication::sendEvent(form.Border, &event);
}

// Centre of cell index in a nine-column grid of 33-pixel cells starting one pixel in: cell 53 is
// column 8, row 5, so (1 + 264 + 16, 1 + 165 + 16) = (281, 182).
QPoint CellCentre(int index) { return {1 + (index % 9) * 33 + 16, 1 + (index / 9) * 33 + 16}; }

// The selector starts from the part's ball and writes each option into the part as soon as it
// changes.
TEST(BallSelector, StartsFromThePartAndWritesEveryChoiceAtOnce)
{
    tVocoraData song;
    tLyricsData &part = *song.GetPart(0);
    part.BallKind = 1;
    part.BallIndexHigh = 3;
    part.BallNoBounce = true;
    part.BallNoAnimation = false;
    part.BallSpinForward = false;
    TSelectBB form(song, 0);
    EXPECT_EQ(form.Selected(), 48);
    // The part stores "no bounce", "no animation" and "spin forward"; the boxes show the opposite
    // where the names differ.
    EXPECT_FALSE(form.Bouncing->isChecked());
    EXPECT_TRUE(form.Animating->isChecked());
    EXPECT_TRUE(form.SpinBackward->isChecked());
    EXPECT_FALSE(form.Changed());

    form.Bouncing->setChecked(true);
    EXPECT_TRUE(form.Changed());
    EXPECT_FALSE(part.BallNoBounce);
    form.SpinForward->setChecked(true);
    EXPECT_TRUE(part.BallSpinForward);
    form.Animating->setChecked(false);
    EXPECT_TRUE(part.BallNoAnimation);
}

// Pressing or dragging with the button held picks the cell under the pointer and writes it at
// once; off the grid the last cell stays.
TEST(BallSelector, DraggingAcrossTheGridSelectsContinuouslyAndOutsideChangesNothing)
{
    tVocoraData song;
    tLyricsData &part = *song.GetPart(0);
    part.BallKind = 2;
    part.BallIndex = 4;
    TSelectBB form(song, 0);

    // Moving without the button only changes the cursor.
    Pointer(form, QEvent::MouseMove, CellCentre(10), Qt::NoButton);
    EXPECT_EQ(form.Selected(), 4);
    EXPECT_FALSE(form.Changed());
    EXPECT_EQ(form.Border->cursor().shape(), Qt::PointingHandCursor);

    // Cell 44 is a kind-2 ball, so the kind stays 2 with index 44.
    Pointer(form, QEvent::MouseButtonPress, CellCentre(44), Qt::LeftButton);
    EXPECT_EQ(form.Selected(), 44);
    EXPECT_EQ(part.BallKind, 2);
    EXPECT_EQ(part.BallIndex, 44);
    Pointer(form, QEvent::MouseMove, CellCentre(52), Qt::LeftButton);
    // Dragging on to 298,199 ends on cell 53, a kind-1 ball: kind 1 and high index 53 - 45 = 8.
    Pointer(form, QEvent::MouseMove, QPoint(298, 199), Qt::LeftButton);
    EXPECT_EQ(form.Selected(), 53);
    EXPECT_EQ(part.BallKind, 1);
    EXPECT_EQ(part.BallIndexHigh, 8);
    EXPECT_TRUE(form.Changed());

    // Dragged off the grid: the last cell stays chosen.
    Pointer(form, QEvent::MouseMove, QPoint(0, 100), Qt::LeftButton);
    Pointer(form, QEvent::MouseMove, QPoint(299, 150), Qt::LeftButton);
    EXPECT_EQ(form.Selected(), 53);
    EXPECT_EQ(part.BallIndex, 53);
    EXPECT_EQ(form.Border->cursor().shape(), Qt::ArrowCursor);
    Pointer(form, QEvent::MouseButtonRelease, QPoint(299, 150), Qt::NoButton);
    EXPECT_EQ(form.Selected(), 53);
}

// Drawing at two times 120 ms apart must change both the grid and the preview bytes, so both
// animate with time.
TEST(BallSelector, GridAndPreviewAnimate)
{
    tVocoraData song;
    song.GetPart(0)->BallKind = 1;
    song.GetPart(0)->BallIndexHigh = 0;
    TSelectBB form(song, 0);
    form.DrawAt(1000);
    const tBitmap grid = form.GridBitmap(), preview = form.PreviewBitmap();
    form.DrawAt(1000 + 120);
    // Compared over Stride times Height, the whole bitmap including row padding.
    EXPECT_NE(std::memcmp(grid.Bits(), form.GridBitmap().Bits(), grid.Stride() * grid.Height()), 0);
    EXPECT_NE(std::memcmp(preview.Bits(), form.PreviewBitmap().Bits(), preview.Stride() * preview.Height()), 0);
}

// A wizard with its slot, stream and part.
struct tWizardFixture {
    tLyricsData Part;
    tAnimationSlot &Slot = Part.CustomBall;
    tStream &Stream = Part.BallStream;
    tAnimationSlot Before{};
};

class AnimationWizard : public testing::Test {
protected:
    tTempDir Dir;
    tWizardFixture F;
    // Collects the message boxes of each test.
    tBoxAnswerer Boxes;

    void SetUp() override
    {
        // A path that doesn't exist, so the files page starts with Next disabled.
        F.Slot.FileName.Set("/old/ball.bmp");
        F.Slot.FrameCount = 7;
        F.Slot.TransparentColour = RGB(1, 2, 3);
        F.Part.BallNoBounce = false;
        F.Part.BallSpinForward = true;
        F.Before = F.Slot;
    }
    // Compared byte for byte, so any field the wizard writes counts as a change.
    bool SlotUnchanged() const { return std::memcmp(&F.Slot, &F.Before, sizeof(tAnimationSlot)) == 0; }
};

// A 124-pixel strip of 4 frames gives 31-pixel frames; nothing reaches the slot until Close, and
// then all options at once.
TEST_F(AnimationWizard, StripFromAFile)
{
    WritePicture(Dir / "strip.png", 124, 31, RGB(0, 90, 200));
    TAnimWizard wizard(F.Stream, &F.Part, F.Slot);
    EXPECT_TRUE(wizard.Mode0->isChecked());
    EXPECT_FALSE(wizard.PreviousButton->isEnabled());
    wizard.NextClicked();
    ASSERT_EQ(wizard.Page(), kFilesPage);
    EXPECT_EQ(wizard.FileHeading->text(), "Step 2: Select animated bitmap file to use");
    // The slot's old file doesn't exist, so nothing can go on yet.
    EXPECT_FALSE(wizard.NextButton->isEnabled()); // the old file is gone
    wizard.FName->setText(QString::fromStdString((Dir / "strip.png").string()));
    EXPECT_TRUE(wizard.NextButton->isEnabled());
    wizard.FrameCount->setValue(4);
    wizard.NextClicked();
    ASSERT_EQ(wizard.Page(), kOptionsPage);
    // BitmapMaker is hidden in strip mode.
    EXPECT_FALSE(wizard.BitmapMaker->isVisibleTo(&wizard));
    wizard.Embed->setChecked(true);
    wizard.Bouncing->setChecked(false);
    wizard.SpinBackward->setChecked(true);
    wizard.NextClicked();
    ASSERT_EQ(wizard.Page(), kReadyPage); // no progress page for a strip
    EXPECT_EQ(wizard.NextButton->text(), "&Close");
    EXPECT_EQ(wizard.StepLabel->text(), "Step 5 of 5");
    EXPECT_TRUE(SlotUnchanged()) << "nothing is written before the end";
    // Close on the ready page applies everything: unticked Bouncing becomes BallNoBounce set,
    // SpinBackward becomes BallSpinForward cleared, and Embed copies the file into the stream.
    wizard.NextClicked();

    EXPECT_TRUE(wizard.Finished());
    EXPECT_EQ(wizard.result(), QDialog::Accepted);
    EXPECT_EQ(F.Slot.FileName.Str(), (Dir / "strip.png").string());
    EXPECT_EQ(F.Slot.FrameCount, 4);
    EXPECT_TRUE(F.Slot.Embedded);
    EXPECT_TRUE(F.Part.BallNoBounce);
    EXPECT_FALSE(F.Part.BallSpinForward);
    EXPECT_EQ(F.Stream, FileStream(Dir / "strip.png"));
    EXPECT_TRUE(Boxes.Seen.empty());
}

// A strip whose width doesn't split into the frames, or a file no decoder reads, keeps the wizard
// on the files page with a message.
TEST_F(AnimationWizard, RefusesStripsItCannotUse)
{
    // 100 pixels over 3 frames doesn't divide evenly; the message names both numbers.
    WritePicture(Dir / "strip.png", 100, 31, RGB(0, 90, 200));
    test::WriteFile(Dir / "broken.bmp", {'B', 'M', 0, 0});
    TAnimWizard wizard(F.Stream, &F.Part, F.Slot);
    wizard.NextClicked();
    wizard.FName->setText(QString::fromStdString((Dir / "strip.png").string()));
    wizard.FrameCount->setValue(3);
    wizard.NextClicked();
    EXPECT_EQ(wizard.Page(), kFilesPage);
    ASSERT_EQ(Boxes.Seen.size(), 1u);
    EXPECT_TRUE(Boxes.Seen[0].Text.contains("100 pixels, 3 frames")) << Boxes.Seen[0].Text.toStdString();

    wizard.FName->setText(QString::fromStdString((Dir / "broken.bmp").string()));
    wizard.NextClicked();
    EXPECT_EQ(wizard.Page(), kFilesPage);
    ASSERT_EQ(Boxes.Seen.size(), 2u);
    EXPECT_EQ(Boxes.Seen[1].Text, "No suitable graphics plugin was found to load this file...");

    // Cancel leaves the slot as it was and the stream still empty.
    wizard.CancelClicked();
    EXPECT_FALSE(wizard.Finished());
    EXPECT_TRUE(SlotUnchanged());
    EXPECT_TRUE(F.Stream.empty());
}

// Pictures in list order are joined into one strip file and its frame count.
TEST_F(AnimationWizard, ImagesJoinedIntoAStrip)
{
    tAnimationSlot slot{};
    tStream stream;
    std::vector<std::string> files;
    for (int i = 0; i < 4; ++i) {
        files.push_back((Dir / ("f" + std::to_string(i) + ".png")).string());
        // Three pictures of 40 by 30 and one of 50 by 20; the joined strip is checked at 4 times
        // the widest, 200, and the tallest, 30.
        WritePicture(files.back(), i < 3 ? 40 : 50, i < 3 ? 30 : 20, RGB(50 * i, 100, 0));
    }
    // Null options means an instrumental animation, so bounce and spin aren't offered.
    TAnimWizard wizard(stream, nullptr, slot); // an instrumental animation
    EXPECT_FALSE(wizard.Bouncing->isVisibleTo(&wizard));
    EXPECT_FALSE(wizard.SpinDir->isVisibleTo(&wizard));
    wizard.Mode1->setChecked(true);
    wizard.NextClicked();
    // Mode 1 selects the second file type, and with no pictures listed Next is off.
    ASSERT_EQ(wizard.FileType->currentIndex(), 1);
    EXPECT_FALSE(wizard.NextButton->isEnabled());
    for (const auto &file : files)
        wizard.AddImageFile(file);
    // Order: the last one moved to the top and back again.
    wizard.Files->setCurrentRow(3);
    wizard.MoveUpClicked();
    EXPECT_EQ(wizard.ImageFiles()[2], files[3]);
    wizard.MoveDownClicked();
    wizard.MoveDownClicked(); // at the end: nothing happens
    EXPECT_EQ(wizard.ImageFiles(), files);
    wizard.NextClicked();
    ASSERT_EQ(wizard.Page(), kOptionsPage);
    EXPECT_TRUE(wizard.BitmapMaker->isVisibleTo(&wizard));
    // Next stays off until the strip's file name is given.
    EXPECT_FALSE(wizard.NextButton->isEnabled());

    // First to a folder that does not exist: the message, back on the options page.
    wizard.Savepicto->setText(QString::fromStdString((Dir / "none" / "strip.bmp").string()));
    wizard.NextClicked();
    ASSERT_EQ(wizard.Page(), kProgressPage);
    EXPECT_FALSE(wizard.CancelButton->isEnabled());
    // The joining takes time, so the test waits up to five seconds for the page to change.
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.Page() != kProgressPage; }, 5000));
    EXPECT_EQ(wizard.Page(), kOptionsPage);
    ASSERT_EQ(Boxes.Seen.size(), 1u);
    EXPECT_EQ(Boxes.Seen[0].Text, "Error saving the picture to strip.bmp");
    EXPECT_EQ(Boxes.Seen[0].Caption, "Error");

    wizard.Savepicto->setText(QString::fromStdString((Dir / "strip.bmp").string()));
    wizard.NextClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.Page() == kReadyPage; }, 5000));
    // The frame count becomes the number of pictures, and the progress bar ends full.
    EXPECT_EQ(wizard.FrameCount->value(), 4);
    EXPECT_EQ(wizard.Progress->value(), wizard.Progress->maximum());
    // Going back from the ready page skips the progress page, so the join runs again with the next
    // Next.
    wizard.PreviousClicked();
    EXPECT_EQ(wizard.Page(), kOptionsPage) << "the progress page is skipped going back";
    wizard.Savepicto->setText(QString::fromStdString((Dir / "strip.bmp").string()));
    wizard.NextClicked();
    ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.Page() == kReadyPage; }, 5000));
    // Close writes the strip's name and frame count to the slot and the file's bytes to the
    // stream.
    wizard.NextClicked();

    EXPECT_TRUE(wizard.Finished());
    EXPECT_EQ(slot.FileName.Str(), (Dir / "strip.bmp").string());
    EXPECT_EQ(slot.FrameCount, 4);
    tBitmap strip;
    ASSERT_TRUE(LoadPictureFile(Dir / "strip.bmp", strip, tPixelFormat::pf24bit));
    EXPECT_EQ(strip.Width(), 200);
    EXPECT_EQ(strip.Height(), 30);
    EXPECT_EQ(stream, FileStream(Dir / "strip.bmp"));
}

// The whole way: a ball joined from pictures in the wizard, embedded,
// saved with the song, read back and loaded as the karaoke window loads it.
TEST_F(AnimationWizard, JoinedBallEmbeddedInTheSongPlaysAfterSaving)
{
    // Joined, embedded and saved with the song, then read back after the joined file is deleted
    // and loaded as playback loads it.
    tVocoraData song;
    tLyricsData &part = *song.GetPart(0);
    // The part uses its custom ball.
    part.CustomBall.Enabled = 1;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back((Dir / ("f" + std::to_string(i) + ".png")).string());
        WritePicture(files.back(), 30, 30, RGB(0, 80 * i, 200));
    }
    {
        TAnimWizard wizard(part.BallStream, &part, part.CustomBall);
        wizard.Mode1->setChecked(true);
        wizard.NextClicked();
        for (const auto &file : files)
            wizard.AddImageFile(file);
        wizard.NextClicked();
        wizard.Savepicto->setText(QString::fromStdString((Dir / "joined.bmp").string()));
        wizard.Embed->setChecked(true);
        wizard.NextClicked();
        ASSERT_TRUE(QTest::qWaitFor([&] { return wizard.Page() == kReadyPage; }, 5000));
        wizard.NextClicked();
        ASSERT_TRUE(wizard.Finished());
    }
    ASSERT_EQ(song.SaveToFile(Dir / "song.vrd"), 0);
    // Deleting the joined file means the ball loaded below can only come from the song's embedded
    // bytes.
    std::filesystem::remove(Dir / "joined.bmp"); // the song holds the bytes

    tVocoraData back;
    ASSERT_EQ(back.LoadFromFile(Dir / "song.vrd", true), 0);
    tBouncingBall ball;
    ASSERT_TRUE(LoadPartBall(ball, *back.GetPart(0), false));
    EXPECT_EQ(ball.FrameCount, 3);
    EXPECT_EQ(ball.FrameWidth, 30);
    // Frames are 30 wide, so x 65 falls in the third frame, whose colour is RGB(0, 80 * 2, 200).
    EXPECT_EQ(ball.Strip.Pixel(65, 15), RGB(0, 160, 200));
}

// Naming a GIF fills in its frame count and transparent colour at once; both come from the file.
TEST_F(AnimationWizard, GifSetsFrameCountAndKeyAsSoonAsItIsNamed)
{
    const std::vector<tColour> colours = {RGB(0, 255, 0), RGB(255, 0, 255)};
    std::vector<test::tGifFrame> frames;
    for (int i = 0; i < 3; ++i) {
        test::tGifFrame frame;
        frame.Width = frame.Height = 4;
        // Frames alternate between the two palette entries, so consecutive frames differ.
        frame.Pixels.assign(16, static_cast<uint8_t>(i % 2));
        frame.Control = test::tGifControl{10, 1, 0};
        frames.push_back(frame);
    }
    test::WriteFile(Dir / "spin.gif", test::MakeGif(4, 4, colours, frames));
    TAnimWizard wizard(F.Stream, &F.Part, F.Slot);
    wizard.Mode2->setChecked(true);
    wizard.NextClicked();
    // The frame count comes from the GIF, so the box for entering it is hidden.
    EXPECT_FALSE(wizard.BitmapFrames->isVisibleTo(&wizard));
    EXPECT_EQ(wizard.FileHeading->text(), "Step 2: Select animated GIF file to use");
    wizard.FName->setText(QString::fromStdString((Dir / "spin.gif").string()));
    EXPECT_EQ(wizard.FrameCount->value(), 3);
    tBitmap strip;
    tColour key = 0;
    int32_t count = 0;
    std::vector<int32_t> times;
    ASSERT_TRUE(LoadAnimationFile(Dir / "spin.gif", strip, key, count, times, tPixelFormat::pf24bit));
    // The wizard's colour equals what the loader reports as the key of the same file.
    EXPECT_EQ(wizard.TransparentColour(), key);
}

// With embedded bytes the wizard reads the song's stream, so Next works though the named file is
// elsewhere, and finishing keeps both the name and the bytes.
TEST_F(AnimationWizard, EmbeddedBytesAreTheSourceUntilAFileIsChosen)
{
    WritePicture(Dir / "strip.png", 62, 31, RGB(0, 90, 200));
    F.Stream = FileStream(Dir / "strip.png");
    F.Slot.Embedded = true;
    F.Slot.FrameCount = 2;
    F.Slot.FileName.Set("/elsewhere/strip.png");
    TAnimWizard wizard(F.Stream, &F.Part, F.Slot);
    // The name is locked while the bytes are embedded.
    EXPECT_FALSE(wizard.FName->isEnabled());
    wizard.NextClicked();
    EXPECT_TRUE(wizard.NextButton->isEnabled());
    wizard.NextClicked(); // the check reads the song's bytes
    ASSERT_EQ(wizard.Page(), kOptionsPage);
    wizard.NextClicked();
    wizard.NextClicked();
    EXPECT_TRUE(wizard.Finished());
    EXPECT_EQ(F.Slot.FileName.Str(), "/elsewhere/strip.png");
    EXPECT_EQ(F.Stream, FileStream(Dir / "strip.png")) << "the embedded bytes stay";
}

// Cancel on the ready page drops every choice: slot, bounce flag and stream stay as they were.
TEST_F(AnimationWizard, CancelOnTheLastPageChangesNothing)
{
    WritePicture(Dir / "strip.png", 62, 31, RGB(0, 90, 200));
    F.Stream = {9, 9};
    TAnimWizard wizard(F.Stream, &F.Part, F.Slot);
    wizard.NextClicked();
    wizard.FName->setText(QString::fromStdString((Dir / "strip.png").string()));
    wizard.FrameCount->setValue(2);
    wizard.NextClicked();
    wizard.Bouncing->setChecked(false);
    wizard.NextClicked();
    ASSERT_EQ(wizard.Page(), kReadyPage);
    wizard.CancelClicked();
    EXPECT_FALSE(wizard.Finished());
    EXPECT_TRUE(SlotUnchanged());
    EXPECT_FALSE(F.Part.BallNoBounce);
    EXPECT_EQ(F.Stream, (tStream{9, 9}));
}

// "Pick..." takes the colour from the first picture of the list, or from the
// named file; a picture that cannot be shown only brings the message.
TEST_F(AnimationWizard, PickTakesTheTransparentColourFromThePicture)
{
    tBitmap picture(8, 8);
    picture.Fill(RGB(12, 34, 56));
    ASSERT_TRUE(SaveBitmapAsPng(picture, Dir / "first.png"));
    WritePicture(Dir / "second.png", 8, 8, RGB(200, 0, 0));
    test::WriteFile(Dir / "broken.png", {'x'});
    TAnimWizard wizard(F.Stream, &F.Part, F.Slot);
    wizard.Mode1->setChecked(true);
    wizard.AddImageFile((Dir / "first.png").string());
    wizard.AddImageFile((Dir / "second.png").string());
    QTimer::singleShot(50, [] {
        if (auto *picker = qobject_cast<TColorPicker *>(QApplication::activeModalWidget()))
            picker->ImageMouseDown(QPoint(1, 1));
    });
    // In list mode the first listed picture is opened.
    wizard.PickColourClicked();
    EXPECT_EQ(wizard.TransparentColour(), RGB(12, 34, 56));

    // Back in strip mode the named broken file is used; Pick and Preview each show one message and
    // change nothing.
    wizard.Mode0->setChecked(true);
    wizard.FName->setText(QString::fromStdString((Dir / "broken.png").string()));
    wizard.PickColourClicked();
    wizard.PreviewClicked();
    ASSERT_EQ(Boxes.Seen.size(), 2u);
    for (const auto &box : Boxes.Seen) {
        EXPECT_EQ(box.Caption, "Error previewing picture");
        EXPECT_EQ(box.Text, "No suitable graphics plugin was found to load this file...");
    }
    EXPECT_EQ(wizard.TransparentColour(), RGB(12, 34, 56));
    EXPECT_TRUE(SlotUnchanged());
}

// The swatch sits 30 pixels right of the pointer and 29 + 30 above it: (100 + 30, 200 - 59) =
// (130, 141); at x 360 the right side would run past 400, so it goes to 360 - 59 = 301.
TEST(ColourPicker, SwatchFollowsThePointer)
{
    const QSize swatch(29, 29);
    struct {
        int X, Y;
        QSize Client;
        QPoint At;
    } cases[] = {
        {100, 200, {400, 300}, {130, 141}},       // right of and above the pointer
        {360, 200, {400, 300}, {360 - 29 - 30, 141}}, // near the right edge: on its left
        {100, 20, {400, 300}, {130, 50}},         // near the top: below it
        {100, 60, {400, 99}, {130, 0}},           // a low window: at the top
    };
    for (const auto &c : cases)
        EXPECT_EQ(SwatchPosition(c.X, c.Y, c.Client, swatch), c.At) << c.X << "," << c.Y;
    // The client area is scaled to the picture: 399 * 4 / 400 gives 3 and 299 * 2 / 300 gives 1,
    // the last pixel.
    EXPECT_EQ(PicturePixelAt(399, 299, {400, 300}, {4, 2}), QPoint(3, 1));
    EXPECT_EQ(PicturePixelAt(0, 0, {400, 300}, {4, 2}), QPoint(0, 0));
}

// Hovering shows the colour under the pointer in the swatch; a click stores it and accepts the
// dialog. An unreadable file throws.
TEST(ColourPicker, ClickTakesTheColourUnderThePointer)
{
    tTempDir dir;
    tBitmap picture(4, 2);
    picture.Fill(RGB(10, 20, 30));
    picture.SetPixel(3, 1, RGB(200, 100, 50));
    ASSERT_TRUE(SaveBitmapAsPng(picture, dir / "p.png"));
    auto picker = TColorPicker::CreateFromFile((dir / "p.png").string(), nullptr);
    // The caption ends with the picture's size, 4x2.
    EXPECT_EQ(picker->windowTitle(), "Colour Picker - Click on desired colour - 4x2");
    EXPECT_GE(picker->minimumWidth(), 100);
    EXPECT_GE(picker->minimumHeight(), 50);
    picker->resize(400, 200);
    picker->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(picker.get()));
    // The last pixel of the Image widget maps to picture pixel (3, 1), the one odd colour.
    const QPoint bottomRight(picker->Image->width() - 1, picker->Image->height() - 1);
    picker->ImageMouseMove(bottomRight);
    EXPECT_EQ(FromQColor(picker->SelColor->palette().color(QPalette::Window)), RGB(200, 100, 50));
    QTest::mouseClick(picker->Image, Qt::LeftButton, {}, bottomRight);
    EXPECT_EQ(picker->Colour, RGB(200, 100, 50));
    EXPECT_EQ(picker->result(), QDialog::Accepted);

    const tStream bytes = FileStream(dir / "p.png");
    // Opened from bytes with a name instead of from a file.
    auto fromSong = TColorPicker::CreateFromStream("ball.png", bytes, nullptr);
    EXPECT_EQ(fromSong->Picture().Width(), 4);

    test::WriteFile(dir / "bad.png", {'x'});
    try {
        TColorPicker::CreateFromFile((dir / "bad.png").string(), nullptr);
        // Reached only when no exception was thrown.
        ADD_FAILURE() << "an undecodable picture must raise";
    } catch (const tColourPickerError &error) {
        EXPECT_STREQ(error.what(), "No suitable graphics plugin was found to load this file...");
    }
}

// Screenshots for a person to look at: VOCORA_SCREENSHOTS names the folder.
TEST(BallForms, Screenshots)
{
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    std::filesystem::create_directories(folder.toStdString());
    tTempDir dir;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) {
        files.push_back((dir / ("frame" + std::to_string(i) + ".png")).string());
        WritePicture(files.back(), 40, 30, RGB(80 * i, 160, 255 - 80 * i));
    }
    tBitmap picture(160, 90);
    for (int y = 0; y < 90; ++y)
        for (int x = 0; x < 160; ++x)
            picture.SetPixel(x, y, RGB(x * 255 / 160, y * 255 / 90, 128));
    ASSERT_TRUE(SaveBitmapAsPng(picture, dir / "picture.png"));
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-";
        {
            tVocoraData song;
            song.GetPart(0)->BallKind = 2;
            song.GetPart(0)->BallIndex = 31;
            TSelectBB form(song, 0);
            // The timer is stopped so DrawAt alone sets each frame, 130 ms apart.
            form.DisplayTimer->stop();
            form.show();
            for (int frame = 0; frame < 4; ++frame) {
                form.DrawAt(1000 + frame * 130);
                QApplication::processEvents();
                form.grab().save(prefix + QString("selectbb-%1.png").arg(frame));
            }
        }
        {
            tLyricsData part;
            part.CustomBall.FileName.Set(files[0]);
            part.CustomBall.FrameCount = 1;
            TAnimWizard wizard(part.BallStream, &part, part.CustomBall);
            wizard.show();
            auto shot = [&](const QString &name) {
                QApplication::processEvents();
                wizard.grab().save(prefix + "animwiz-" + name + ".png");
            };
            shot("0-format");
            wizard.NextClicked();
            shot("1-strip");
            wizard.PreviousClicked();
            wizard.Mode2->setChecked(true);
            wizard.NextClicked();
            shot("1-gif");
            wizard.PreviousClicked();
            wizard.Mode1->setChecked(true);
            wizard.NextClicked();
            for (const auto &file : files)
                wizard.AddImageFile(file);
            shot("1-images");
            wizard.NextClicked();
            wizard.Savepicto->setText(QString::fromStdString((dir / "strip.bmp").string()));
            shot("2-options");
            wizard.NextClicked();
            // The join is held on the progress page with a fixed 3 of 7 for the shot; one tick by
            // hand then moves on to the ready page.
            wizard.AssemblyTimer->stop();
            wizard.Progress->setRange(0, 7);
            wizard.Progress->setValue(3);
            shot("3-progress");
            wizard.AssemblyTimerTick();
            shot("4-ready");
            wizard.CancelClicked();
        }
        {
            auto picker = TColorPicker::CreateFromFile((dir / "picture.png").string(), nullptr);
            picker->show();
            QApplication::processEvents();
            // Hovered a third of the way across and halfway down, so the swatch shows a picked
            // colour.
            picker->ImageMouseMove(QPoint(picker->Image->width() / 3, picker->Image->height() / 2));
            QApplication::processEvents();
            picker->grab().save(prefix + "colourpicker.png");
        }
    }
    // Back to the default language for the tests after this one.
    SetProgramLanguage("default");
    LoadLanguage();
}

} // namespace
} // namespace vocora
