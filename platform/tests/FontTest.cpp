/*
 * Checks tFont and tCanvas text: face substitution, shaping with bidirectional reordering,
 * monochrome drawing, and the underline and strike-out lines. Shape takes the text, whether the
 * paragraph runs right to left, and a glyph limit. It fills tShapedText with glyphs in visual
 * order, and for each glyph its source character index, its embedding level and a white-space
 * flag.
 */
#include "platform/Canvas.h"

#include <gtest/gtest.h>

#include <set>

using namespace vocora;

TEST(Font, ArialResolvesToLiberationSansAndBoldToItsBoldFace)
{
    tFont regular({.FaceName = "Arial", .Height = 32});
    tFont bold({.FaceName = "Arial", .Height = 32, .Bold = true});
    ASSERT_TRUE(regular.IsValid());
    // The requested Arial resolves to Liberation Sans, and Bold selects a different face file.
    EXPECT_EQ(regular.FamilyName(), "Liberation Sans");
    EXPECT_NE(regular.FileName(), bold.FileName());
    EXPECT_GT(regular.Height(), 32);
    EXPECT_GT(bold.TextWidth(u"Karaoke"), regular.TextWidth(u"Karaoke"));
}

TEST(Font, HebrewComesBackInVisualOrder)
{
    tFont font({.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kHebrewCharset});
    tShapedText shaped;
    ASSERT_TRUE(font.Shape(u"\u05D0\u05D1", false, 300, shaped));
    ASSERT_EQ(shaped.Glyphs.size(), 2u);
    EXPECT_EQ(shaped.Glyphs[0], font.GlyphOf(0x05D1)) << "bet, read second, stands on the left";
    EXPECT_EQ(shaped.Glyphs[1], font.GlyphOf(0x05D0));
    EXPECT_TRUE(font.LanguageInfo() & kGcpReorder);
}

TEST(Canvas, MonoTextUsesOnlyTheFontColourAndOpaqueModeFillsTheCell)
{
    tBitmap bitmap(120, 40, tPixelFormat::pf24bit);
    tCanvas canvas(&bitmap, {.FaceName = "Arial", .Height = 24, .Antialiased = false});
    canvas.FontColour = 0x0000FF;
    canvas.TextOut(2, 2, u"Wag");
    std::set<tColour> colours;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 120; ++x)
            colours.insert(bitmap.Pixel(x, y));
    // With antialiasing off, every pixel is either the black background or the font colour, with
    // no blended shades.
    EXPECT_EQ(colours, (std::set<tColour>{0, 0x0000FF}));

    // In opaque mode the text cell is filled with the brush colour down to the last row of the
    // font height.
    canvas.Transparent = false;
    canvas.BrushColour = 0x00FF00;
    canvas.TextOut(60, 0, u"-");
    EXPECT_EQ(bitmap.Pixel(60, canvas.Font().Height() - 1), 0x00FF00u);
}

TEST(Canvas, UnderlineAndStrikeOutAreDrawnAcrossTheText)
{
    for (bool strike : {false, true}) {
        tBitmap bitmap(100, 60, tPixelFormat::pf24bit);
        tCanvas canvas(&bitmap, {.FaceName = "Arial", .Height = 30, .Underline = !strike, .StrikeOut = strike,
                                 .Antialiased = false});
        canvas.FontColour = 0xFFFFFF;
        // Two spaces draw no ink, so a white pixel on the row can only come from the line, which
        // must span exactly the text width: ending at 10 + width − 1, with nothing at 10 + width.
        canvas.TextOut(10, 5, u"  ");
        const int32_t width = canvas.TextWidth(u"  ");
        const int32_t row = 5 + (strike ? canvas.Font().StrikeOutTop() : canvas.Font().UnderlineTop());
        EXPECT_EQ(bitmap.Pixel(10, row), 0xFFFFFFu);
        EXPECT_EQ(bitmap.Pixel(10 + width - 1, row), 0xFFFFFFu);
        EXPECT_EQ(bitmap.Pixel(10 + width, row), 0u);
        // Strike-out lies above the ascent line, underline below it.
        if (strike) {
            EXPECT_LT(row, 5 + canvas.Font().Ascent());
        } else {
            EXPECT_GT(row, 5 + canvas.Font().Ascent());
        }
    }
}

TEST(Font, MixedDirectionsFollowTheBidirectionalOrder)
{
    tFont font({.FaceName = "DejaVu Sans", .Height = 40});
    const uint16_t a = font.GlyphOf('a'), b = font.GlyphOf('b'), alef = font.GlyphOf(0x05D0), bet = font.GlyphOf(0x05D1);
    tShapedText shaped;
    // Right-to-left paragraph: "ab" is read first, so it stands on the right,
    // still written left to right; the Hebrew word read second is on the left.
    ASSERT_TRUE(font.Shape(u"ab \u05D0\u05D1", true, 300, shaped));
    ASSERT_EQ(shaped.Glyphs.size(), 5u);
    EXPECT_EQ(shaped.Glyphs[0], bet);
    EXPECT_EQ(shaped.Glyphs[1], alef);
    EXPECT_EQ(shaped.Glyphs[3], a);
    EXPECT_EQ(shaped.Glyphs[4], b);
    // Each glyph knows the character it comes from and its level (odd: read
    // right to left); the space between the two words sides with the paragraph.
    EXPECT_EQ(shaped.Clusters, (std::vector<uint32_t>{4, 3, 2, 0, 1}));
    // The Hebrew letters and the space sit at level 1, and the Latin run embedded in the
    // right-to-left paragraph at level 2.
    EXPECT_EQ(shaped.Levels, (std::vector<uint8_t>{1, 1, 1, 2, 2}));
    EXPECT_EQ(shaped.WhiteSpace, (std::vector<uint8_t>{0, 0, 1, 0, 0}));
    // Left-to-right paragraph: the same text starts with "ab" on the left.
    ASSERT_TRUE(font.Shape(u"ab \u05D0\u05D1", false, 300, shaped));
    EXPECT_EQ(shaped.Glyphs[0], a);
    EXPECT_EQ(shaped.Glyphs[3], bet);
    // The limit keeps the glyphs read first.
    ASSERT_TRUE(font.Shape(u"ab \u05D0\u05D1", true, 2, shaped));
    EXPECT_EQ(shaped.Glyphs, (std::vector<uint16_t>{a, b}));
    ASSERT_TRUE(font.Shape(u"\u05D0\u05D1 ab", true, 2, shaped));
    EXPECT_EQ(shaped.Glyphs, (std::vector<uint16_t>{bet, alef}));
}
