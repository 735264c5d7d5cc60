// The Slide Show page's decisions: the mode flags, the rows of both lists and
// their sort orders, deleting a picture with its slides, and the editors'
// conversions and checks.
#include "editor/SlideShowRules.h"

#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vocora {
namespace {

using test::AddSlidePicture;
using test::MakeSlide;

TEST(SlideShowMode, EachItemSetsOnlyItsOwnFlag)
{
    tVocoraData song;
    for (int mode : {kFullScreenSlideShow, kSlideShowEnabled, kNoSlideShow}) {
        // Both flags are set before each call, so the test shows that each mode clears the other
        // flag.
        song.SlideShowEnabled = song.FullScreenSlideShow = 1;
        SetSlideShowMode(song, mode);
        EXPECT_EQ(bool(song.FullScreenSlideShow), mode == kFullScreenSlideShow);
        EXPECT_EQ(bool(song.SlideShowEnabled), mode == kSlideShowEnabled);
        EXPECT_EQ(SlideShowModeOf(song), mode);
    }
    song.SlideShowEnabled = song.FullScreenSlideShow = 1; // as an old file might have it
    // When both flags are set, full screen is the mode reported.
    EXPECT_EQ(SlideShowModeOf(song), kFullScreenSlideShow);

    song.MediaIsFile = 1;
    // A media file alone does not block the slide show; it is blocked only once the file also has
    // video.
    EXPECT_FALSE(SlideShowBlockedByVideo(song));
    song.MediaHasVideo = 1;
    EXPECT_TRUE(SlideShowBlockedByVideo(song));
}

TEST(SlideShowPictures, DeletingAPictureDeletesItsSlidesAndRenumbersTheRest)
{
    tVocoraData song;
    AddSlidePicture(song, "zero");
    AddSlidePicture(song, "one");
    AddSlidePicture(song, "two");
    AddSlidePicture(song, "three");
    // Slides use pictures 1, 2, 0, 1, 2. Picture 1 is used twice and picture 3 by none.
    for (const tSlideType &slide :
         {MakeSlide(1, 0, 10), MakeSlide(2, 10, 20), MakeSlide(0, 20, 30), MakeSlide(1, 30, 40), MakeSlide(2, 40, 50)})
        song.Slides.AddSlide(slide);
    // An unused picture gets the plain question. A used one adds the slide count and warns that
    // those slides go too.
    EXPECT_EQ(DeletePictureQuestion(song, 3, nullptr), "Are you sure you want to delete the picture called \"three\"?");
    EXPECT_EQ(DeletePictureQuestion(song, 1, nullptr),
              "Are you sure you want to delete the picture called \"one\"?\nWarning: This picture is used by 2 "
              "slide(s). If you delete this picture then these slides will also be deleted. Are you sure?");

    DeletePictureAndItsSlides(song, 1);
    ASSERT_EQ(song.Pictures.Count(), 3);
    EXPECT_EQ(PictureNameText(*song.Pictures.Get(1)), "two");
    ASSERT_EQ(song.Slides.Count(), 3);
    // The slides starting at 0 and 30 are gone. Those at 10 and 40 move from picture 2 to 1, and
    // the one at 20 stays on 0.
    const int32_t starts[] = {10, 20, 40};
    const int pictures[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(song.Slides.Items[i].StartTime, starts[i]);
        EXPECT_EQ(song.Slides.Items[i].PictureIndex, pictures[i]) << i;
    }
    // An index past the end changes nothing.
    DeletePictureAndItsSlides(song, 5); // no such picture
    EXPECT_EQ(song.Pictures.Count(), 3);
}

TEST(SlideShowPictures, StatusSaysWhetherThePictureCanBeFound)
{
    test::tTempDir dir;
    const std::string present = (dir / "present.jpg").string();
    std::ofstream(present) << "x";
    tVocoraData song;
    AddSlidePicture(song, "There", present);
    AddSlidePicture(song, "Gone", (dir / "gone.jpg").string());
    // Held's file is missing, but it has an embedded size. Nameless has no file at all.
    AddSlidePicture(song, "Held", (dir / "held.jpg").string()).EmbeddedSize = 1234;
    AddSlidePicture(song, "Nameless");

    const std::vector<tPictureRow> embedded = PictureRows(song, true, nullptr);
    const std::vector<tPictureRow> linked = PictureRows(song, false, nullptr);
    // With embedding, Held counts as found. Linked, only the file actually on disk does.
    const bool okEmbedded[] = {true, false, true, false};
    const bool okLinked[] = {true, false, false, false};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(embedded[i].Ok, okEmbedded[i]) << i;
        EXPECT_EQ(linked[i].Ok, okLinked[i]) << i;
        EXPECT_EQ(linked[i].Status, okLinked[i] ? "Ok" : "File Not Found");
    }
    // The file column shows only the file's name, without its folder.
    EXPECT_EQ(linked[0].FileName, "present.jpg");
    EXPECT_EQ(linked[0].PictureName, "There");
}

TEST(SlideShowSlides, RowsNameThePictureTimesAndTransition)
{
    tVocoraData song;
    AddSlidePicture(song, "Sunset");
    song.Slides.AddSlide(MakeSlide(0, 61500, 62000, false, 1));
    // Picture 7 does not exist, and the slide is left on.
    song.Slides.AddSlide(MakeSlide(7, 1000, 0, true, 24));
    const std::vector<tSlideRow> rows = SlideRows(song, nullptr);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].Caption, "Sunset");
    // 61500 ms is shown as 00:01:01.500.
    EXPECT_EQ(rows[0].Start, "00:01:01.500");
    EXPECT_EQ(rows[0].End, "00:01:02.000");
    EXPECT_EQ(rows[0].Transition, "Cross-Fade");
    EXPECT_EQ(rows[1].Caption, "7"); // a slide whose picture is gone shows the number
    EXPECT_EQ(rows[1].End, "and leave on");
    EXPECT_EQ(rows[1].Transition, "Random");
}

// Sorts a copy of the rows and returns the slide indexes in the resulting order.
std::vector<int> SortedSlides(const std::vector<tSlideRow> &unsorted, int column, bool descending)
{
    std::vector<tSlideRow> rows = unsorted;
    SortSlideRows(rows, {column, descending});
    std::vector<int> order;
    for (const tSlideRow &row : rows)
        order.push_back(row.Index);
    return order;
}

TEST(SlideShowSlides, SortOrders)
{
    tVocoraData song;
    AddSlidePicture(song, "beach");
    AddSlidePicture(song, "Alps");
    // Column 0 is picture name, 1 is show time, 2 is hide time and 3 is transition.
    song.Slides.AddSlide(MakeSlide(0, 3000, 9000, false, 2));  // 0
    song.Slides.AddSlide(MakeSlide(1, 1000, 0, true, 1));      // 1
    song.Slides.AddSlide(MakeSlide(0, 2000, 4000, false, 0));  // 2
    song.Slides.AddSlide(MakeSlide(1, 5000, 99999, true, 17)); // 3
    const std::vector<tSlideRow> rows = SlideRows(song, nullptr);
    const struct {
        int Column;
        bool Descending;
        std::vector<int> Order;
    } cases[] = {
        {0, false, {1, 3, 0, 2}}, // "Alps" before "beach" whatever the case
        {1, false, {1, 2, 0, 3}},
        {1, true, {3, 0, 2, 1}},
        {2, false, {1, 3, 2, 0}}, // the slides left on first, in list order, then by end time
        {2, true, {0, 2, 1, 3}},
        {3, false, {1, 3, 2, 0}}, // Cross-Fade, Dissolve, No Transition, Wipe Left
    };
    for (const auto &c : cases)
        EXPECT_EQ(SortedSlides(rows, c.Column, c.Descending), c.Order) << c.Column << " " << c.Descending;
}

TEST(SlideShowPictures, SortIgnoresLetterCase)
{
    // Fields are index, file name, picture name, found flag and status.
    std::vector<tPictureRow> rows = {{0, "b.jpg", "zebra", false, "File Not Found"},
                                     {1, "A.jpg", "Yak", true, "Ok"},
                                     {2, "c.jpg", "ant", true, "Ok"}};
    // By picture name ignoring case: ant, Yak, zebra gives indexes 2, 1, 0.
    SortPictureRows(rows, {1, false});
    EXPECT_EQ(rows[0].Index, 2);
    EXPECT_EQ(rows[2].Index, 0);
    // By file name descending: c, b, A.
    SortPictureRows(rows, {0, true});
    EXPECT_EQ(rows[0].Index, 2);
    EXPECT_EQ(rows[2].Index, 1);
    // By status: "File Not Found" sorts before "Ok".
    SortPictureRows(rows, {2, false});
    EXPECT_EQ(rows[0].Index, 0);
}

TEST(SlideShowLists, ClickingAColumnSortsByItThenTurnsTheDirection)
{
    tListSort sort;
    // The default is column 0 ascending, so the first click on 0 reverses it.
    sort.ColumnClicked(0);
    EXPECT_TRUE(sort.Descending);
    // A new column starts ascending; a second click on it reverses it.
    sort.ColumnClicked(2);
    EXPECT_EQ(sort.Column, 2);
    EXPECT_FALSE(sort.Descending);
    sort.ColumnClicked(2);
    EXPECT_TRUE(sort.Descending);
}

TEST(SlideEditorRules, TransitionTimeAndSlideTimes)
{
    // Text is read as seconds and stored in tenths. A comma also works as the decimal mark; empty
    // or unreadable text gives 0.
    const std::pair<const char *, int> tenths[] = {{"2.5", 25}, {"0.0", 0}, {"9.9", 99}, {"0.1", 1},
                                                  {"", 0},     {"x", 0},   {"1,5", 15}, {" .5", 5}};
    for (const auto &[text, expected] : tenths)
        EXPECT_EQ(TransitionTenths(text), expected) << text;
    EXPECT_EQ(TransitionSecondsText(25), "2.5");
    // 200 tenths is shown as the maximum, "9.9".
    EXPECT_EQ(TransitionSecondsText(200), "9.9");

    // A slide shows from its show time, inclusive, up to its hide time, exclusive. If it is left
    // on, the hide time is ignored.
    EXPECT_FALSE(SlideShowingAt(999, 1000, 2000, false));
    EXPECT_TRUE(SlideShowingAt(1000, 1000, 2000, false));
    EXPECT_FALSE(SlideShowingAt(2000, 1000, 2000, false));
    EXPECT_TRUE(SlideShowingAt(50000, 1000, 2000, true));
    EXPECT_EQ(SlidePreviewStart(5000, 1000), 2000);
    EXPECT_EQ(SlidePreviewStart(1500, 0), 0);
    EXPECT_EQ(SlidePreviewStart(1500, -3000), 2500);

    // The hide time must be strictly after the show time. Left-on slides skip the check.
    EXPECT_EQ(SlideTimesProblem(1000, 2000, false, nullptr), "");
    EXPECT_EQ(SlideTimesProblem(2000, 2000, false, nullptr), "The hide time must be after the show time");
    EXPECT_EQ(SlideTimesProblem(3000, 2000, false, nullptr), "The hide time must be after the show time");
    EXPECT_EQ(SlideTimesProblem(3000, 2000, true, nullptr), ""); // the end time is not used
}

TEST(PictureEditorRules, NamesFilesAndTheSaveFilter)
{
    // Names are cut to 20 bytes.
    EXPECT_EQ(PictureNameBytes("A very long picture name indeed"), "A very long picture ");
    // "é" becomes the single Latin-1 byte 0xE9.
    EXPECT_EQ(PictureNameBytes("Café"), "Caf\xE9");
    EXPECT_EQ(PictureFileBytes(std::string(300, 'a')).size(), kMaxPictureFile);
    // The filter is built from the file's own extension.
    EXPECT_EQ(SavePictureFilter("/pics/sun.jpeg", nullptr), ".jpeg files|*.jpeg|All files|*.*");
}

} // namespace
} // namespace vocora
