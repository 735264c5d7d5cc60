// The appearance pages' rules: list items <-> stored codes, the ball and
// animation choices, which controls are usable, which offset a tab edits, and
// the background picture's file round trip.
#include "editor/AppearanceRules.h"

#include "players/BackEndTable.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vocora {
namespace {

// The text mode list and the stored codes differ, so both directions of the mapping are checked
// for every item.
TEST(AppearanceRules, TextModeItemsAndCodesMapBothWays)
{
    // item -> code, in list order.
    const uint8_t codes[kTextModeItemCount] = {0, 2, 3, 5, 4, 1, 6};
    // Each item must map to its code and the code back to the same item; a code shared by two
    // items would fail the second check.
    for (int item = 0; item < kTextModeItemCount; ++item) {
        EXPECT_EQ(TextModeOfItem(item), codes[item]) << item;
        EXPECT_EQ(ItemOfTextMode(codes[item]), item) << item;
    }
    // "highlight Blocks ..." stores 5, "Highlight Line" 1; "Reveal Line" shows for 2.
    EXPECT_EQ(TextModeOfItem(3), 5);
    EXPECT_EQ(TextModeOfItem(5), 1);
    EXPECT_EQ(ItemOfTextMode(2), 1);
    // Codes outside the table, near or far, show as the first item.
    for (uint8_t unknown : {uint8_t{7}, uint8_t{200}})
        EXPECT_EQ(ItemOfTextMode(unknown), 0);
}

// Codes not in the list (3 and 255) show as middle, item 1, like code 0.
TEST(AppearanceRules, LyricsPositionItemsAndCodes)
{
    EXPECT_EQ(LyricsPositionOfItem(0), 1); // top
    EXPECT_EQ(LyricsPositionOfItem(1), 0); // middle
    EXPECT_EQ(LyricsPositionOfItem(2), 2); // bottom
    // Pairs of stored code and the list item it shows as.
    const std::pair<uint8_t, int> shown[] = {{1, 0}, {0, 1}, {2, 2}, {3, 1}, {255, 1}};
    for (auto [code, item] : shown)
        EXPECT_EQ(ItemOfLyricsPosition(code), item) << int(code);
}

// The player list holds one entry per built back end, and codes not in it fall back to the first
// item.
TEST(AppearanceRules, PreferredPlayerListOffersEveryBuiltBackEndWithItsCode)
{
    const std::vector<uint8_t> codes = PreferredPlayerCodes();
    // All five back ends are built, in the list's order.
    EXPECT_EQ(codes, (std::vector<uint8_t>{kPlayerNone, kPlayerWinamp, kPlayerMCI, kPlayerWMP, kPlayerDirectShow,
                                           kPlayerQuickTime}));
    // The third entry is MCI with code 4; the item order differs from the code order.
    EXPECT_EQ(PreferredPlayerLabel(codes[2]), "Try MCI Media Player (Old)");
    EXPECT_EQ(codes[2], 4);
    // A stored 2 shows "Try Apple Quicktime"; an unknown code "Use Any Player".
    EXPECT_EQ(PreferredPlayerLabel(codes[static_cast<size_t>(ItemOfPreferredPlayer(codes, 2))]),
              "Try Apple Quicktime");
    // 6 and 99 are not in the list and show as item 0.
    EXPECT_EQ(ItemOfPreferredPlayer(codes, 6), 0);
    EXPECT_EQ(ItemOfPreferredPlayer(codes, 99), 0);
    EXPECT_EQ(PreferredPlayerLabel(0), "Use Any Player");
}

// The ball type shown comes from the kind and the custom flag, and the custom flag takes
// precedence over the kind.
TEST(AppearanceRules, BallTypeLoadsAndStores)
{
    tLyricsData part;
    EXPECT_EQ(BallTypeItemOf(part), kBallNone);
    part.BallKind = 2;
    EXPECT_EQ(BallTypeItemOf(part), kBallBuiltIn);
    part.CustomBall.Enabled = 1;
    EXPECT_EQ(BallTypeItemOf(part), kBallCustom);

    struct tCase {
        uint8_t Kind, Index;
        int Item;
        uint8_t WantKind;
        bool WantCustom;
    };
    // Choosing built-in with no kind yet derives it from the index: 45 and 50 give kind 1, 44 and
    // 10 give kind 2, so the switch lies between 44 and 45.
    const tCase cases[] = {
        {0, 50, kBallBuiltIn, 1, false}, // a spinning ball's index
        {0, 10, kBallBuiltIn, 2, false}, // a squash ball's index
        {0, 45, kBallBuiltIn, 1, false},
        {0, 44, kBallBuiltIn, 2, false},
        {2, 50, kBallBuiltIn, 2, false}, // a kind already chosen stays
        {1, 3, kBallCustom, 1, true},
        {1, 3, kBallNone, 0, false},
    };
    for (const tCase &c : cases) {
        tLyricsData p;
        p.BallKind = c.Kind;
        p.BallIndex = c.Index;
        // Every case starts with the custom ball on, so each case shows whether the chosen item
        // clears it.
        p.CustomBall.Enabled = 1;
        ApplyBallTypeItem(p, c.Item);
        EXPECT_EQ(p.BallKind, c.WantKind) << int(c.Kind) << "/" << int(c.Index) << "/" << c.Item;
        EXPECT_EQ(p.CustomBall.Enabled != 0, c.WantCustom);
    }
}

// Choosing the custom item only sets a flag over the stored animation, and the placement packs
// both positions and the scroll flag into one byte.
TEST(AppearanceRules, AnimationChoiceAndPlacement)
{
    tLyricsData part;
    part.InstrumentalAnimation = 3;
    EXPECT_EQ(AnimationItemOf(part), 3);
    // The stored animation 3 survives the switch to custom, so leaving custom brings it back.
    ApplyAnimationItem(part, kCustomAnimationItem);
    EXPECT_TRUE(part.CustomAnimation.Enabled);
    EXPECT_EQ(part.InstrumentalAnimation, 3); // kept for when custom is left again
    EXPECT_EQ(AnimationItemOf(part), kCustomAnimationItem);
    ApplyAnimationItem(part, 1);
    EXPECT_FALSE(part.CustomAnimation.Enabled);
    EXPECT_EQ(AnimationItemOf(part), 1);

    // The default placement 5 is middle-middle without scrolling.
    EXPECT_EQ(HorizontalPlacement(5), 1);
    EXPECT_EQ(VerticalPlacement(5), 1);
    EXPECT_FALSE(ScrollsOnAndOff(5));
    // 2 | 0 << 2 | 0x10 = 0x12, and the three readers take it apart again.
    const uint8_t placement = MakePlacement(2, 0, true);
    EXPECT_EQ(placement, 0x12);
    EXPECT_EQ(HorizontalPlacement(placement), 2);
    EXPECT_EQ(VerticalPlacement(placement), 0);
    EXPECT_TRUE(ScrollsOnAndOff(placement));

    // Arguments are the animation item, then horizontal and vertical placement; scrolling is
    // refused with no animation or in the middle of both axes.
    EXPECT_FALSE(ScrollChoiceEnabled(0, 0, 0)); // no animation
    EXPECT_FALSE(ScrollChoiceEnabled(2, 1, 1)); // middle of both
    EXPECT_TRUE(ScrollChoiceEnabled(2, 1, 2));
    EXPECT_TRUE(ScrollChoiceEnabled(kCustomAnimationItem, 0, 1));
}

// Tab 0 edits the slide show's offset, tab n edits part n - 1's, and a tab beyond the last part
// gets null.
TEST(AppearanceRules, StartOffsetTabsEditSlideShowThenParts)
{
    tVocoraData song;
    song.AddPart();
    ASSERT_EQ(song.Count(), 2);
    EXPECT_EQ(StartOffsetOfTab(song, 0), &song.SongTimeOffset);
    EXPECT_EQ(StartOffsetOfTab(song, 1), &song.GetPart(0)->StartOffset);
    EXPECT_EQ(StartOffsetOfTab(song, 2), &song.GetPart(1)->StartOffset);
    EXPECT_EQ(StartOffsetOfTab(song, 3), nullptr);
}

// In these cases the split applies while video or slides are on without being full screen, and the
// cutout only with full-screen video.
TEST(AppearanceRules, ScreenSplitAndCutoutFollowVideoAndSlides)
{
    struct tCase {
        bool Video, FullVideo, Slides, FullSlides, Split, Cutout;
    };
    const tCase cases[] = {
        {false, false, false, false, false, false}, {true, false, false, false, true, false},
        {true, true, false, false, false, true},    {false, false, true, false, true, false},
        {false, false, true, true, false, false},   {true, true, true, false, true, true},
    };
    for (const tCase &c : cases) {
        tVocoraData song;
        song.MediaHasVideo = c.Video;
        song.FullScreenVideo = c.FullVideo;
        song.SlideShowEnabled = c.Slides;
        song.FullScreenSlideShow = c.FullSlides;
        EXPECT_EQ(ScreenSplitEnabled(song), c.Split) << c.Video << c.FullVideo << c.Slides << c.FullSlides;
        EXPECT_EQ(CutoutEnabled(song), c.Cutout);
    }
}

// The file name is editable only when enabled and not embedded, and Save As only when enabled and
// embedded.
TEST(AppearanceRules, BackgroundPictureControls)
{
    struct tCase {
        bool Enabled, Embedded;
        tBackgroundControls Want;
    };
    const tCase cases[] = {
        {false, false, {false, false, false}},
        {false, true, {false, false, false}},
        {true, false, {true, true, false}},
        {true, true, {true, false, true}}, // the name is fixed, the picture can be saved
    };
    for (const tCase &c : cases) {
        const tBackgroundControls got = BackgroundControlsFor(c.Enabled, c.Embedded);
        EXPECT_EQ(got.Options, c.Want.Options) << c.Enabled << c.Embedded;
        EXPECT_EQ(got.FileName, c.Want.FileName) << c.Enabled << c.Embedded;
        EXPECT_EQ(got.SaveAs, c.Want.SaveAs) << c.Enabled << c.Embedded;
    }
}

TEST(AppearanceRules, SpacingLabelAndSaveFilter)
{
    // The bubble format item reads "Size", other formats "Spacing", without the colon the page
    // adds.
    EXPECT_STREQ(SpacingLabelOfFormat(kTextFormatBubbleItem), "Size");
    EXPECT_STREQ(SpacingLabelOfFormat(1), "Spacing");
    const auto german = [](std::string_view s) { return s == "Files" ? std::string("Dateien") : std::string(s); };
    EXPECT_EQ(PictureSaveFilter(".png", german), "png Dateien (*.png)|*.png|All Files (*.*)|*.*");
}

// Save returns 0 on success; Load replaces what the stream held, and on failure leaves it empty
// and fills error.
TEST(AppearanceRules, PictureBytesLoadAndSave)
{
    test::tTempDir dir;
    const tStream bytes{'P', 'I', 'C', 0, 255};
    ASSERT_EQ(SaveStreamToFile(bytes, dir.Path / "out.png"), 0);
    // Starts non-empty so the check after it proves Load replaces rather than appends.
    tStream read{1, 2, 3};
    std::string error;
    ASSERT_TRUE(LoadFileIntoStream(dir.Path / "out.png", read, error)) << error;
    EXPECT_EQ(read, bytes);

    EXPECT_FALSE(LoadFileIntoStream(dir.Path / "missing.png", read, error));
    EXPECT_TRUE(read.empty());
    EXPECT_FALSE(error.empty());
    // A folder that doesn't exist makes Save return non-zero.
    EXPECT_NE(SaveStreamToFile(bytes, dir.Path / "no" / "such" / "folder.png"), 0);
}

} // namespace
} // namespace vocora
