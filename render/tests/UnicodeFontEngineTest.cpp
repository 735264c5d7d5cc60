/*
 * Exercises the lyric text engine. tUnicodeFontEngine turns a string into glyphs with advances,
 * measured from placed glyphs or, in simple mode, character by character.
 * tWordwrappedUnicodeFontEngine splits the same text into per-line engines and lays them out top
 * to bottom. Each engine needs Prepare with a canvas, reading direction, simple flag and extra
 * break character before SetText. Glyph positions in RangeWidth, Advance, Glyph and IsBreakAt
 * start at 1, and RangeWidth counts in reading order even when glyphs are stored right to left.
 * The fixture compares every measure against the canvas's own TextWidth.
 */
#include "render/UnicodeFontEngine.h"

#include <gtest/gtest.h>

using namespace vocora;

namespace {

class Engine : public ::testing::Test {
protected:
    tBitmap Bitmap{800, 400, tPixelFormat::pf24bit};
    // Antialiasing is off so drawn glyphs use only the font colour, which the clip test depends
    // on.
    tCanvas Canvas{&Bitmap, {.FaceName = "Arial", .Height = 40, .Antialiased = false}};

    int32_t Width(std::u16string_view s) { return Canvas.TextWidth(s); }
    // Line texts recovered through the glyphs' positions in the whole text.
    static std::vector<int32_t> LineGlyphCounts(tWordwrappedUnicodeFontEngine &w)
    {
        std::vector<int32_t> counts;
        // One entry per wrapped line, so {1, 1, 1} means three lines of one glyph each.
        for (int i = 0; i < w.LineCount(); ++i)
            counts.push_back(w.Line(i).GlyphCount());
        return counts;
    }
};

} // namespace

TEST_F(Engine, EmptyTextHasNoGlyphsNoLinesAndNoWidth)
{
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(Canvas, false, false, 0);
    for (bool balanced : {false, true}) {
        // Both greedy and balanced wrapping must accept empty text.
        w.SetText(u"", 300, balanced);
        EXPECT_EQ(w.Whole().GlyphCount(), 0);
        EXPECT_EQ(w.LineCount(), 0);
        EXPECT_EQ(w.Whole().RangeWidth(1, -1), 0);
        // Any line index outside the laid-out lines returns the whole-text engine, so callers
        // never get a dangling line.
        EXPECT_EQ(&w.Line(-1), &w.Whole());
        EXPECT_EQ(&w.Line(0), &w.Whole());
    }
}

TEST_F(Engine, PlacedGlyphsMeasureLikeTheFontAndRangesAreCut)
{
    tUnicodeFontEngine e;
    e.Prepare(Canvas, false, false, 0);
    EXPECT_EQ(e.SpaceGlyph(), Canvas.Font().GlyphOf(' '));
    e.SetText(u"Karaoke");
    ASSERT_TRUE(e.GlyphsPlaced);
    ASSERT_EQ(e.GlyphCount(), 7);
    // A count of -1 means up to the last glyph, so this is the whole text. It must match the
    // canvas's own measure of the string.
    EXPECT_EQ(e.RangeWidth(1, -1), Width(u"Karaoke"));
    EXPECT_EQ(e.RangeWidth(0, 2), e.Advance(1) + e.Advance(2)) << "first < 1 is taken as 1";
    EXPECT_EQ(e.RangeWidth(6, 10), e.Advance(6) + e.Advance(7)) << "count cut at the last glyph";
    // A first position past the last glyph gives zero width.
    EXPECT_EQ(e.RangeWidth(8, 1), 0);
    // Positions 0 and count + 1 are the text's edges and always count as breaks; a position inside
    // a word does not.
    EXPECT_TRUE(e.IsBreakAt(0, false, false));
    EXPECT_TRUE(e.IsBreakAt(8, false, false));
    EXPECT_FALSE(e.IsBreakAt(1, false, false));
}

TEST_F(Engine, SimpleModeMeasuresCharacterByCharacter)
{
    tUnicodeFontEngine e;
    // Simple mode with '-' as the extra break character measures each character with the canvas,
    // so no glyphs are placed.
    e.Prepare(Canvas, false, true, u'-');
    e.SetText(u"to-do it");
    EXPECT_FALSE(e.GlyphsPlaced);
    ASSERT_EQ(e.GlyphCount(), 8);
    EXPECT_EQ(e.Advance(1), Width(u"t"));
    // The hyphen at position 3 is a break only when the third argument is true; the space at 6 is
    // a break either way.
    EXPECT_TRUE(e.IsBreakAt(3, false, true));
    EXPECT_FALSE(e.IsBreakAt(3, false, false));
    EXPECT_TRUE(e.IsBreakAt(6, false, false));
    // Placement comes back after simple mode with the right space glyph.
    e.Prepare(Canvas, false, false, u'-');
    e.SetText(u"a b");
    EXPECT_TRUE(e.GlyphsPlaced);
    // Position 2 is the space in "a b", found again once glyphs are placed.
    EXPECT_TRUE(e.IsBreakAt(2, false, false));
}

TEST_F(Engine, IsSpaceClassCoversTheListedCharacters)
{
    for (char16_t c : {u'\0', u' ', u'\t', u'\x7F', u'\xA0', u'\x1680', u'\x2000', u'\x200A', u'\x2028', u'\x2029',
                       u'\x202F', u'\x3000'})
        EXPECT_TRUE(tUnicodeFontEngine::IsSpaceClass(c)) << int(c);
    // The zero-width space and the hyphen fall outside the space class, so they do not split words
    // the way spaces do.
    for (char16_t c : {u'!', u'a', u'\xA1', u'\x200B', u'\x2030', u'-'})
        EXPECT_FALSE(tUnicodeFontEngine::IsSpaceClass(c)) << int(c);
}

TEST_F(Engine, AtMostThreeHundredGlyphsOnBothPaths)
{
    // The 400 characters are cut to kMaxGlyphs, and the width covers only the glyphs kept.
    const std::u16string text(400, u'x');
    for (bool simple : {false, true}) {
        tUnicodeFontEngine e;
        e.Prepare(Canvas, false, simple, 0);
        e.SetText(text);
        EXPECT_EQ(e.GlyphCount(), kMaxGlyphs);
        EXPECT_EQ(e.RangeWidth(1, -1), kMaxGlyphs * Width(u"x"));
    }
}

TEST_F(Engine, WrapOfAaBbKeepsTheSpaceOnTheUpperLineWithNoWidth)
{
    for (bool simple : {false, true}) {
        tWordwrappedUnicodeFontEngine w;
        w.Prepare(Canvas, false, simple, 0);
        w.SetText(u"aa bb", Width(u"aa b") - 1, false);
        ASSERT_EQ(w.LineCount(), 2);
        EXPECT_EQ(w.Line(0).GlyphCount(), 3);
        EXPECT_EQ(w.Line(1).GlyphCount(), 2);
        EXPECT_EQ(w.Line(0).Advance(3), 0);
        EXPECT_EQ(w.Whole().Advance(3), 0);
        w.LayOutLines(4, 10);
        EXPECT_EQ(w.Line(0).LineWidth, Width(u"aa"));
        // TextOffset is the whole-text width before the line, here glyphs 1 to 3.
        EXPECT_EQ(w.Line(1).TextOffset, w.Whole().RangeWidth(1, 3)) << "glyph 4 starts line 2";
        EXPECT_EQ(w.Line(0).LineTop, 10);
        EXPECT_EQ(w.Line(1).LineTop, 10 + 4 + Canvas.TextHeight(u"Tj"));
        EXPECT_EQ(w.Line(1).LineHeight, 4 + Canvas.TextHeight(u"Tj"));
        EXPECT_EQ(&w.Line(2), &w.Whole());
    }
}

TEST_F(Engine, HyphenAsExtraBreakCharacterSplitsAWord)
{
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(Canvas, false, false, u'-');
    w.SetText(u"beau-ti-ful", Width(u"beau-ti-f") - 1, false);
    ASSERT_EQ(w.LineCount(), 2);
    EXPECT_EQ(w.Line(0).Text, u"beau-ti-");
    EXPECT_EQ(w.Line(0).Advance(8), 0) << "the hyphen stays above with no width";
    // At exactly the width of "beau-" the first line holds it, and its measured width drops the
    // zeroed hyphen.
    w.SetText(u"beau-ti-ful", Width(u"beau-") , false);
    ASSERT_GE(w.LineCount(), 2);
    EXPECT_EQ(w.Line(0).Text, u"beau-");
    EXPECT_EQ(w.Line(0).RangeWidth(1, -1), Width(u"beau"));
    // Without the extra break character the word is cut where it stops fitting.
    w.Prepare(Canvas, false, false, 0);
    w.SetText(u"beau-ti-ful", Width(u"beau-t") - 1, false);
    EXPECT_EQ(w.Line(0).Text, u"beau-");
    // With no extra break character, the hyphen is an ordinary glyph and keeps its width at the
    // line end.
    EXPECT_EQ(w.Line(0).Advance(5), Width(u"-"));
}

TEST_F(Engine, AGlyphWiderThanTheLineStandsAlone)
{
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(Canvas, false, false, 0);
    // A width of 1 fits no glyph, so each W gets a line of its own.
    w.SetText(u"WWW", 1, false);
    EXPECT_EQ(LineGlyphCounts(w), (std::vector<int32_t>{1, 1, 1}));
    w.SetText(u"WWW", 0, true);
    EXPECT_EQ(LineGlyphCounts(w), (std::vector<int32_t>{1, 1, 1})) << "no division by a zero width";
}

TEST_F(Engine, BalancedWrapEvensOutLinesAndNeverAddsOne)
{
    const std::u16string texts[] = {
        u"the quick brown fox jumps over the lazy dog and runs away",
        u"I will always love you",
        u"supercalifragilistic expialidocious",
        u"a b c d e f g h i j k l m n o p q r s t u v w x y z",
        u"Longwordwithoutanyspaceinside and short",
    };
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(Canvas, false, false, 0);
    for (const auto &text : texts)
        for (int32_t width : {60, 150, 230, 333, 500, 790}) {
            w.SetText(text, width, false);
            const int32_t greedy = w.LineCount();
            w.SetText(text, width, true);
            // Balancing may move words between lines but never needs more lines than greedy
            // wrapping at the same width.
            EXPECT_LE(w.LineCount(), greedy) << width;
            // The lines still lay end to end as the whole text.
            int32_t sum = 0;
            for (int i = 0; i < w.LineCount(); ++i)
                sum += w.Line(i).RangeWidth(1, -1);
            // Line widths add up to the whole width, so a trailing space zeroed in a line is
            // zeroed in the whole text too.
            EXPECT_EQ(sum, w.Whole().RangeWidth(1, -1));
        }

    // Greedy leaves "away" alone on the last line; balanced does not.
    const std::u16string orphan = u"one two three four five six away";
    // The first six words fit with 5 pixels to spare, leaving the space and "away" for the next
    // line.
    const int32_t width = Width(u"one two three four five six") + 5;
    w.SetText(orphan, width, false);
    ASSERT_EQ(w.LineCount(), 2);
    EXPECT_EQ(w.Line(1).Text, u" away") << "the space did not fit above, so it leads below with no width";
    EXPECT_EQ(w.Line(1).RangeWidth(1, -1), Width(u"away"));
    w.SetText(orphan, width, true);
    ASSERT_EQ(w.LineCount(), 2);
    // Balanced wrapping moves words down until the last line is wider than a third of the width.
    EXPECT_GT(w.Line(1).RangeWidth(1, -1), width / 3);
}

TEST_F(Engine, RightToLeftRangesCountFromTheVisualRightEnd)
{
    Canvas.SetFont({.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kHebrewCharset, .Antialiased = false});
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD"; // "shalom olam"
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(Canvas, true, false, 0);
    // Preparing for right to left sets the canvas to right-to-left reading alignment.
    EXPECT_EQ(Canvas.TextAlign, kTaRtlReading);
    w.SetText(hebrew, 2000, false);
    auto &e = w.Whole();
    ASSERT_TRUE(e.GlyphsPlaced);
    ASSERT_EQ(e.GlyphCount(), 9);
    // Glyphs are stored in drawing order, left to right, so glyph 9 is the first letter read.
    EXPECT_EQ(e.Glyph(9), Canvas.Font().GlyphOf(0x05E9)) << "the letter read first is drawn rightmost";
    EXPECT_EQ(e.RangeWidth(1, 1), e.Advance(9));
    EXPECT_EQ(e.RangeWidth(1, 4), Canvas.TextWidth(u"\u05E9\u05DC\u05D5\u05DD"));
    // Reading positions 8 to 9 (the count of 5 is cut at the last glyph) are drawn leftmost, which
    // makes them glyphs 1 and 2.
    EXPECT_EQ(e.RangeWidth(8, 5), e.Advance(1) + e.Advance(2));

    // Wrapped, the first line holds the first word read.
    w.SetText(hebrew, Canvas.TextWidth(u"\u05E9\u05DC\u05D5\u05DD \u05E2"), false);
    ASSERT_EQ(w.LineCount(), 2);
    EXPECT_EQ(w.Line(0).GlyphCount(), 5);
    EXPECT_EQ(w.Line(0).Glyph(5), Canvas.Font().GlyphOf(0x05E9));
    EXPECT_EQ(w.Line(0).RangeWidth(5, 1), 0) << "the trailing space, read last, is trimmed";

    // Arabic letters are shaped into their joining forms.
    Canvas.SetFont({.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kArabicCharset, .Antialiased = false});
    // Arabic shaping can merge letters, so the glyph count can fall below the character count.
    w.Prepare(Canvas, true, false, 0);
    w.SetText(u"\u0633\u0644\u0627\u0645", 2000, false);
    EXPECT_LT(w.Whole().GlyphCount(), 4) << "lam-alef becomes one ligature";
    // The rightmost glyph, read first, is a joined form, not the font's glyph for the bare code
    // point.
    EXPECT_NE(w.Whole().Glyph(w.Whole().GlyphCount()), Canvas.Font().GlyphOf(0x0633)) << "initial form of seen";
}

TEST_F(Engine, SimpleModeRightToLeftKeepsReadingOrder)
{
    Canvas.SetFont({.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kHebrewCharset, .Antialiased = false});
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(Canvas, true, true, 0);
    const std::u16string hebrew = u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD";
    w.SetText(hebrew, Canvas.TextWidth(u"\u05E9\u05DC\u05D5\u05DD \u05E2"), false);
    ASSERT_EQ(w.LineCount(), 2);
    // In simple mode the line keeps the characters in reading order, and widths come straight from
    // the canvas.
    EXPECT_EQ(w.Line(0).Text, hebrew.substr(0, 5));
    EXPECT_EQ(w.Whole().RangeWidth(1, 1), Canvas.TextWidth(u"\u05E9"));
}

TEST_F(Engine, DrawRangeDrawsMonoGlyphsInTheCanvasColourInsideTheClip)
{
    tUnicodeFontEngine e;
    e.Prepare(Canvas, false, false, 0);
    e.SetText(u"HHHH");
    Canvas.FontColour = 0x00FFFF;
    // The clip's right edge is at the end of the first two H's, drawn from x = 10.
    const tMyRect clip{0, 0, 10 + e.RangeWidth(1, 2), 100};
    e.DrawRange(Canvas, 10, 10, &clip, -1, 0);
    bool inkLeft = false, inkRight = false;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 400; ++x) {
            const tColour c = Bitmap.Pixel(x, y);
            // With no antialiasing, every pixel is either the untouched black or exactly the font
            // colour.
            ASSERT_TRUE(c == 0 || c == 0x00FFFF);
            (x < clip.Right ? inkLeft : inkRight) |= c != 0;
        }
    EXPECT_TRUE(inkLeft);
    EXPECT_FALSE(inkRight);
}

TEST_F(Engine, FontRecordsAndFittingToAWidth)
{
    tFontRecord record{};
    record.Colour = 0x0000FF;
    record.Style = kFontBold | kFontUnderline;
    // The record sets only colour and style. The face stays Arial, the style flags become bold and
    // underline, and the colour is copied to the canvas.
    ApplyFontRecord(Canvas, record, kAnsiCharset);
    EXPECT_EQ(Canvas.LogFont().FaceName, "Arial");
    EXPECT_EQ(FontPointSize(Canvas), 28);
    EXPECT_TRUE(Canvas.LogFont().Bold && Canvas.LogFont().Underline && !Canvas.LogFont().Italic);
    EXPECT_EQ(Canvas.FontColour, 0x0000FFu);

    // Builds a run of W's whose width at the current size first reaches the design width.
    auto ruler = [&](int32_t design) {
        std::u16string s;
        while (Canvas.TextWidth(s) < design)
            s += u'W';
        return s;
    };
    const std::u16string designRuler = ruler(640);
    // Shrinking from the design width 640 toward 320 stops at the largest size where the ruler
    // fits.
    FitFontToWidth(Canvas, 640, 320);
    EXPECT_LT(Canvas.TextWidth(designRuler), 320);
    SetFontPointSize(Canvas, FontPointSize(Canvas) + 1);
    EXPECT_GE(Canvas.TextWidth(designRuler), 320) << "it stops at the first size that fits";

    SetFontPointSize(Canvas, 20);
    const std::u16string small = ruler(300);
    // Growing from 300 toward 600 stops at the first size past the target, so one point smaller
    // fits.
    FitFontToWidth(Canvas, 300, 600);
    EXPECT_GT(Canvas.TextWidth(small), 600) << "enlarging stops one step past the target";
    SetFontPointSize(Canvas, FontPointSize(Canvas) - 1);
    EXPECT_LE(Canvas.TextWidth(small), 600);
}
