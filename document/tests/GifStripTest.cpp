/*
 * Checks that ReadGifStrip turns a GIF into one bitmap strip with one cell per frame, side by
 * side, each cell drawn over the previous one according to that frame's disposal method.
 * FrameTimes holds running end times in milliseconds. Key is a colour chosen to stand for
 * transparency. The helpers build one-row frames at the top and read back row 0 of a cell.
 */
#include "testsupport/PictureFixtures.h"
#include "document/PictureReaders.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

// Colour values keep red in the low byte, so 0x0000FF is red and 0xFF0000 is blue.
constexpr tColour kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
constexpr tColour kMagenta = RGB(255, 0, 255);

tGifFrame Frame(int left, int width, std::vector<uint8_t> pixels, std::optional<tGifControl> control)
{
    // A frame at row 0, one row high, with no local colour table and not interlaced.
    return {left, 0, width, 1, std::move(pixels), {}, control, false};
}

std::vector<tColour> Cell(const tAnimationStrip &s, int k)
{
    // A cell's width is the strip width divided by the frame count.
    const int w = s.Strip.Width() / s.FrameCount;
    std::vector<tColour> row;
    for (int x = 0; x < w; ++x)
        row.push_back(s.Strip.Pixel(k * w + x, 0));
    return row;
}

} // namespace

TEST(GifStrip, FrameTimesUseTheEightHundredthsFloorAndOneHundredMsWithoutControl)
{
    // Delays are in hundredths of a second, and anything under 8 counts as 8: 5 gives 80 ms, 10
    // adds 100 ms to end at 180, and the frame without control adds 100 ms to end at 280.
    const auto gif = MakeGif(2, 1, {kRed, kGreen}, {Frame(0, 2, {0, 1}, tGifControl{5}), Frame(0, 2, {1, 0}, tGifControl{10}),
                                                    Frame(0, 2, {0, 0}, std::nullopt)});
    tAnimationStrip s;
    ASSERT_TRUE(ReadGifStrip(gif, s));
    EXPECT_EQ(s.FrameCount, 3);
    EXPECT_EQ(s.FrameTimes, (std::vector<int32_t>{80, 180, 280}));
    // Three 2-pixel cells side by side make the strip 6 wide.
    EXPECT_EQ(s.Strip.Width(), 6);
    EXPECT_EQ(s.Strip.Height(), 1);
}

TEST(GifStrip, DisposalMethodsComposeEachCell)
{
    // Colours: 0 red, 1 green, 2 blue, 3 white, 4 magenta (transparent in the last frame).
    const std::vector<tColour> colours{kRed, kGreen, kBlue, kWhite, kMagenta};
    // Each of the frames 1 to 3 draws one pixel over the all-red frame 0, and what later cells
    // show there depends on the disposal of the frame that drew it.
    const auto gif = MakeGif(4, 1, colours,
                             {Frame(0, 4, {0, 0, 0, 0}, tGifControl{0, DISPOSE_DO_NOT}),
                              Frame(1, 1, {1}, tGifControl{0, DISPOSE_BACKGROUND}),
                              Frame(2, 1, {2}, tGifControl{0, DISPOSE_PREVIOUS}),
                              Frame(3, 1, {3}, tGifControl{0, DISPOSAL_UNSPECIFIED}),
                              Frame(0, 4, {4, 4, 1, 4}, tGifControl{0, DISPOSE_DO_NOT, 4})});
    tAnimationStrip s;
    ASSERT_TRUE(ReadGifStrip(gif, s));
    ASSERT_EQ(s.FrameCount, 5);
    const tColour k = s.Key;
    EXPECT_EQ(Cell(s, 0), (std::vector<tColour>{kRed, kRed, kRed, kRed}));
    EXPECT_EQ(Cell(s, 1), (std::vector<tColour>{kRed, kGreen, kRed, kRed}));
    EXPECT_EQ(Cell(s, 2), (std::vector<tColour>{kRed, k, kBlue, kRed})) << "background disposal clears to the key";
    EXPECT_EQ(Cell(s, 3), (std::vector<tColour>{kRed, k, kRed, kWhite})) << "restore to previous undoes frame 2";
    EXPECT_EQ(Cell(s, 4), (std::vector<tColour>{kRed, k, kGreen, kWhite})) << "transparent pixels keep what lies below";
}

TEST(GifStrip, KeyColourChoice)
{
    // The first frame's transparent colour, used nowhere else, is the key.
    auto gif = MakeGif(2, 1, {kRed, kMagenta}, {Frame(0, 2, {0, 1}, tGifControl{0, 0, 1})});
    tAnimationStrip s;
    ASSERT_TRUE(ReadGifStrip(gif, s));
    // Index 1 is transparent and used nowhere else, so magenta becomes the key and the transparent
    // pixel shows it.
    EXPECT_EQ(s.Key, kMagenta);
    EXPECT_EQ(s.Strip.Pixel(1, 0), kMagenta);

    // Without transparency: the smallest colour value in no table (tables are
    // padded to a power of two with black).
    gif = MakeGif(2, 1, {RGB(1, 0, 0), RGB(2, 0, 0), 0, RGB(4, 0, 0)}, {Frame(0, 2, {0, 1}, std::nullopt)});
    // The colour values are 1, 2, 0 and 4, so 0, 1 and 2 are taken and 3 is the smallest one free.
    ASSERT_TRUE(ReadGifStrip(gif, s));
    EXPECT_EQ(s.Key, RGB(3, 0, 0));

    // A transparent colour that is also a visible colour cannot be the key.
    tGifFrame local = Frame(0, 2, {0, 1}, tGifControl{0, 0, 1});
    local.LocalColours = {0, kRed};
    gif = MakeGif(2, 1, {kRed, kGreen}, {local});
    ASSERT_TRUE(ReadGifStrip(gif, s));
    // 0 is in the local table, so the smallest value in no table is 1, and the transparent pixel
    // is painted with it.
    EXPECT_EQ(s.Key, 1u);
    EXPECT_EQ(s.Strip.Pixel(1, 0), 1u);
}

TEST(GifStrip, InterlacedRowsLandInPlace)
{
    std::vector<uint8_t> pixels;
    std::vector<tColour> colours;
    for (int y = 0; y < 11; ++y) {
        // Row y uses colour index y with red value 10 + y, so every row can be told apart after
        // deinterlacing.
        pixels.push_back(static_cast<uint8_t>(y));
        colours.push_back(RGB(static_cast<uint8_t>(10 + y), 0, 0));
    }
    // The last field marks the frame interlaced; rows stored in interlace pass order must come out
    // top to bottom.
    const auto gif = MakeGif(1, 11, colours, {{0, 0, 1, 11, pixels, {}, std::nullopt, true}});
    tAnimationStrip s;
    ASSERT_TRUE(ReadGifStrip(gif, s));
    for (int y = 0; y < 11; ++y)
        EXPECT_EQ(s.Strip.Pixel(0, y), colours[y]) << y;
}

TEST(GifStrip, DamagedFilesAnswerFalse)
{
    const auto gif = MakeGif(2, 1, {kRed, kGreen}, {Frame(0, 2, {0, 1}, tGifControl{5}), Frame(0, 2, {1, 0}, tGifControl{5})});
    tAnimationStrip s;
    // Cut lengths: empty, partial header, just past the screen descriptor at 13 bytes, and half
    // the file.
    for (size_t cut : {size_t{0}, size_t{6}, size_t{13}, gif.size() / 2})
        EXPECT_FALSE(ReadGifStrip(tBytes(gif.data(), cut), s)) << cut;
    // A frame whose size is far beyond the limits is refused before its pixels are read.
    auto huge = MakeGif(2, 1, {kRed, kGreen}, {Frame(0, 2, {0, 1}, std::nullopt)});
    const size_t desc = 13 + 6; // header + screen descriptor + global table of 2
    ASSERT_EQ(huge[desc], 0x2C);
    // The bytes 5 to 8 after the 0x2C image separator are the frame's width and height, set here
    // to 65535 each.
    huge[desc + 5] = huge[desc + 6] = huge[desc + 7] = huge[desc + 8] = 0xFF;
    EXPECT_FALSE(ReadGifStrip(huge, s));
}
