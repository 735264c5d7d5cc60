// Lines that mix reading directions: where the bidirectional algorithm puts
// each glyph, wrapping by reading order, and the wipe and the ball going
// through a left-to-right word or a number inside a right-to-left line.
#include "document/GraphicsImporter.h"
#include "render/LyricLine.h"
#include "render/tests/LyricsFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace vocora;
using namespace vocora::test;

namespace {

const tLogFont kHebrewFont{.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kHebrewCharset, .Antialiased = false};

// The characters of the glyphs from the left of the row, the glyph read k-th
// being text[k - 1]; for fonts that draw one glyph per character.
std::u16string RowOf(const tUnicodeFontEngine &e, const tFont &font, std::u16string_view text)
{
    std::u16string row(static_cast<size_t>(e.GlyphCount()), u'?');
    for (int32_t k = 1; k <= e.GlyphCount(); ++k) {
        const int32_t v = e.ArrayIndex(k);
        EXPECT_EQ(e.Glyph(v), font.GlyphOf(text[k - 1])) << "glyph read " << k;
        row[v - 1] = text[k - 1];
    }
    return row;
}

} // namespace

TEST(ReadingOrder, GlyphsStandWhereTheBidirectionalAlgorithmPutsThem)
{
    struct tCase {
        std::u16string Text;
        bool RightToLeft;
        std::u16string Row; // left to right on the screen
    };
    const tCase cases[] = {
        // A pure right-to-left line turns round whole.
        {u"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", true, u"\u05DD\u05DC\u05D5\u05E2 \u05DD\u05D5\u05DC\u05E9"},
        // An English word and the number after it read left to right, as one
        // run with the space between them.
        {u"\u05E9\u05DC\u05D5\u05DD world 123 \u05E2\u05D5\u05DC\u05DD", true,
         u"\u05DD\u05DC\u05D5\u05E2 world 123 \u05DD\u05D5\u05DC\u05E9"},
        // A number after Hebrew keeps its digits' order; the comma and the
        // space after it side with the line, the final "!" goes to its end.
        {u"\u05E9\u05D9\u05E8 1965, world!", true, u"!world ,1965 \u05E8\u05D9\u05E9"},
        // A Hebrew word inside a left-to-right line.
        {u"say \u05E9\u05DC\u05D5\u05DD now", false, u"say \u05DD\u05D5\u05DC\u05E9 now"},
        {u"Plain text", false, u"Plain text"},
    };
    tBitmap bitmap(200, 100, tPixelFormat::pf24bit);
    tCanvas canvas(&bitmap, kHebrewFont);
    for (const tCase &c : cases) {
        tUnicodeFontEngine e;
        e.Prepare(canvas, c.RightToLeft, false, 0);
        e.SetText(c.Text);
        ASSERT_TRUE(e.GlyphsPlaced);
        ASSERT_EQ(e.GlyphCount(), static_cast<int32_t>(c.Text.size()));
        EXPECT_EQ(RowOf(e, canvas.Font(), c.Text), c.Row);
    }
}

TEST(ReadingOrder, WrappedMixedLinesKeepReadingOrderAndAreSetOutEachOnItsOwn)
{
    tBitmap bitmap(200, 100, tPixelFormat::pf24bit);
    tCanvas canvas(&bitmap, kHebrewFont);
    const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD world 123 \u05E2\u05D5\u05DC\u05DD";
    tWordwrappedUnicodeFontEngine w;
    w.Prepare(canvas, true, false, 0);
    w.SetText(text, canvas.TextWidth(u"\u05E9\u05DC\u05D5\u05DD world 1"), false);
    w.LayOutLines(0, 0);
    ASSERT_EQ(w.LineCount(), 2);
    // Line 1 holds what is read first, "world" on its left; line 2 the
    // number, now on the left of the last word.
    EXPECT_EQ(RowOf(w.Line(0), canvas.Font(), text.substr(0, 11)), u" world \u05DD\u05D5\u05DC\u05E9");
    EXPECT_EQ(RowOf(w.Line(1), canvas.Font(), text.substr(11)), u"\u05DD\u05DC\u05D5\u05E2 123");
    EXPECT_EQ(w.Line(0).RangeWidth(1, -1), canvas.TextWidth(u"\u05E9\u05DC\u05D5\u05DD world"));
    EXPECT_EQ(w.Line(1).TextOffset, w.Whole().RangeWidth(1, 11)) << "glyph 12 starts line 2";
}

TEST(ReadingOrder, SpansOfAReadingRangeFillEachGlyphFromTheSideItReadsFrom)
{
    tBitmap bitmap(200, 100, tPixelFormat::pf24bit);
    tCanvas canvas(&bitmap, kHebrewFont);
    tUnicodeFontEngine e;
    e.Prepare(canvas, true, false, 0);
    e.SetText(u"\u05E9\u05DC\u05D5\u05DD world");
    const int32_t width = e.RangeWidth(1, -1), hebrew = canvas.TextWidth(u"\u05E9\u05DC\u05D5\u05DD");
    const int32_t world = canvas.TextWidth(u"world"), wo = canvas.TextWidth(u"wo"), space = width - hebrew - world;
    const int32_t read = hebrew + space; // "world" starts here along reading order
    using tSpans = std::vector<tReadingSpan>;
    EXPECT_EQ(e.ReadingSpans(0, 0), tSpans{});
    // Two pixels into the first letter: from the right end.
    EXPECT_EQ(e.ReadingSpans(0, 2), (tSpans{{width - 2, width, 2, 0}}));
    // The Hebrew word and the space, then "wo" from the left end of "world".
    EXPECT_EQ(e.ReadingSpans(0, read + wo), (tSpans{{0, wo, read, read + wo}, {world, width, read, 0}}));
    EXPECT_EQ(e.ReadingSpans(0, width), (tSpans{{0, width, read, 0}})) << "all of it in one stretch";
    EXPECT_EQ(e.ReadingX(1), width - 1);
    EXPECT_EQ(e.ReadingX(read + wo), wo);
    EXPECT_EQ(e.ReadingX(width), world) << "the end of the last glyph read";

    // Drawing the first glyphs read draws them where they stand in the row.
    bitmap.Fill(0);
    canvas.FontColour = 0xFFFFFF;
    e.DrawRange(canvas, 0, 0, nullptr, 6, 1); // the Hebrew word, the space and "w"
    int32_t inkLeft = bitmap.Width(), inkRight = -1;
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != 0) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                EXPECT_TRUE(x < canvas.TextWidth(u"w") || x >= world + space) << x;
            }
    EXPECT_LT(inkLeft, canvas.TextWidth(u"w"));
    EXPECT_GT(inkRight, width - hebrew);

    // In a left-to-right line the glyphs after the first two stand after them.
    e.Prepare(canvas, false, false, 0);
    e.SetText(u"HHHH");
    bitmap.Fill(0);
    e.DrawRange(canvas, 0, 0, nullptr, -1, 3);
    inkLeft = bitmap.Width();
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x)
            if (bitmap.Pixel(x, y) != 0)
                inkLeft = std::min(inkLeft, x);
    EXPECT_GE(inkLeft, e.RangeWidth(1, 2));
    EXPECT_LT(inkLeft, e.RangeWidth(1, 3));
}

namespace {

struct tMixedLine {
    tVocoraData Song;
    tRenderOptions Options;
    tLyricsPlayback Line{Options};
    tBitmap Target{kBandWidth, kBandHeight};

    tMixedLine(std::u16string_view text, uint8_t charset, std::initializer_list<std::pair<uint8_t, uint16_t>> timings,
               bool rightToLeft = true, uint8_t mode = kTextHighlightLine, uint8_t format = kFormatPlain)
    {
        SetUpSong(Song, mode, {{"", 0, timings}});
        Song.Multibyte = true;
        Song.RightToLeft = rightToLeft;
        tLyricsData &part = *Song.GetPart(0);
        part.LyricsFont.Name.Set("DejaVu Sans");
        part.LyricsCharset = charset;
        part.TextFormat = format;
        part.TextSpacing = 2;
        part.GetLine(0)->SetWideText(text);
        part.BallKind = 2;
        part.BallIndex = 0;
        Line.Setup(&Song, 0, false, false, false, false, 1, false, false, 600, kBandHeight, kBandWidth);
        Line.SetLine(0, false, 0, false);
    }
    // Draws the line at time t; the ball's rectangle comes back in `ball`.
    void DrawAt(int32_t t, tMyRect *ball = nullptr, int32_t top = 0)
    {
        Target.Fill(kBack);
        tChangesList changes;
        Line.Draw(Target, t, 255, &changes, kBandHeight, top, nullptr, true);
        if (ball)
            for (const tMyRect &r : changes.Rects())
                if (r.Width() == Line.Ball.FrameWidth &&
                    r.Bottom <= top + Line.Engine.Line(0).LineTop + Line.XHeightTop)
                    *ball = r;
    }
    // Ink of a colour in columns [left, right) of the text's rows.
    tInk InkIn(tColour c, int32_t left, int32_t right)
    {
        tInk ink;
        const auto &l = Line.Engine.Line(0);
        for (int32_t y = l.LineTop; y < l.LineTop + l.LineHeight; ++y)
            for (int32_t x = std::max(left, 0); x < std::min(right, Target.Width()); ++x)
                if (Target.Pixel(x, y) == c) {
                    ++ink.Count;
                    ink.Left = std::min(ink.Left, x);
                    ink.Right = std::max(ink.Right, x);
                }
        return ink;
    }
};

} // namespace

TEST(ReadingOrder, TheWipeGoesThroughAnEnglishWordAndANumberFromTheirLeft)
{
    // Read: the Hebrew word (1-4), a space, "world" (6-10), a space, "42"
    // (12-13). On the screen: "world 42" on the left, the Hebrew word on the right.
    const std::u16string text = u"\u05E9\u05DC\u05D5\u05DD world 42";
    tMixedLine m(text, kHebrewCharset, {{4, 1000}, {8, 2000}, {11, 3000}, {12, 4000}, {13, 5000}});
    const auto &l = m.Line.Engine.Line(0);
    ASSERT_EQ(m.Line.Engine.LineCount(), 1);
    tCanvas probe(&m.Line.UnsungBitmap, m.Line.Engine.Whole().Canvas()->LogFont());
    const int32_t left = l.LineLeft, right = l.LineLeft + l.LineWidth;
    const int32_t hebrewLeft = right - probe.TextWidth(u"\u05E9\u05DC\u05D5\u05DD");
    const int32_t worldRight = left + probe.TextWidth(u"world"), wor = left + probe.TextWidth(u"wor");
    const int32_t numberLeft = left + probe.TextWidth(u"world "), four = left + probe.TextWidth(u"world 4");

    struct tStep {
        int32_t Time;
        int32_t SungTo; // columns of "world 42" sung: [left, SungTo)
        int32_t Ball;   // the wipe's edge
    };
    const tStep steps[] = {
        {1000, left, hebrewLeft},        // the Hebrew word only
        {2000, wor, wor},                // "wor" of "world", from its left
        {3000, worldRight, numberLeft},  // all of "world" and the space after it
        {4000, four, four},              // and the "4" of the number
    };
    for (const tStep &s : steps) {
        SCOPED_TRACE(s.Time);
        tMyRect ball;
        m.DrawAt(s.Time, &ball);
        EXPECT_EQ(m.InkIn(kNormal, hebrewLeft, right).Count, 0) << "the Hebrew word is sung";
        EXPECT_GT(m.InkIn(kSung, hebrewLeft, right).Count, 0);
        const tInk sung = m.InkIn(kSung, left, hebrewLeft), unsung = m.InkIn(kNormal, left, hebrewLeft);
        if (s.SungTo > left) {
            EXPECT_GE(sung.Left, left);
            EXPECT_LT(sung.Right, s.SungTo);
            EXPECT_GE(sung.Right, s.SungTo - 5);
        } else {
            EXPECT_EQ(sung.Count, 0);
        }
        EXPECT_GE(unsung.Left, s.SungTo - 1) << "nothing left of the wipe edge is still to sing";
        // The ball stands over the wipe's edge: on the Hebrew word's left end
        // at first, then inside "world 42".
        EXPECT_EQ(ball.Left + m.Line.HalfBallWidth, s.Ball);
    }
}

TEST(ReadingOrder, MixedLineScreenshots)
{
    // A Hebrew and an Arabic line, each with an English word and a number,
    // at a few points of the wipe; lines in one direction alone beside them.
    struct tShot {
        const char *Name;
        std::u16string Text;
        uint8_t Charset;
        bool RightToLeft = true;
        uint8_t Mode = kTextHighlightLine, Format = kFormatPlain;
    };
    const tShot shots[] = {
        {"hebrew-mixed",
         u"\u05D4\u05E9\u05D9\u05E8 Yesterday \u05DE\u05E9\u05E0\u05EA 1965 \u05E2\u05D3\u05D9\u05D9\u05DF "
         u"\u05D9\u05E4\u05D4",
         kHebrewCharset},
        {"arabic-mixed", u"\u0623\u063A\u0646\u064A\u0629 Hello \u0645\u0646 \u0639\u0627\u0645 2024 \u0645\u0639\u0627",
         kArabicCharset},
        {"hebrew-mixed-wrapped",
         u"\u05D4\u05E9\u05D9\u05E8 Yesterday \u05E9\u05DC The Beatles \u05DE\u05E9\u05E0\u05EA 1965 "
         u"\u05E2\u05D3\u05D9\u05D9\u05DF \u05D9\u05E4\u05D4 \u05D2\u05DD \u05D4\u05D9\u05D5\u05DD 2024",
         kHebrewCharset, true, kTextHighlightWords, kFormatShadowBR},
        {"hebrew-pure", u"\u05E9\u05D9\u05E8 \u05D7\u05D3\u05E9 \u05E9\u05E8\u05D9\u05DD \u05DB\u05D5\u05DC\u05DD",
         kHebrewCharset},
        {"hebrew-pure-wrapped-bubble",
         u"\u05E9\u05D9\u05E8 \u05D7\u05D3\u05E9 \u05E9\u05E8\u05D9\u05DD \u05DB\u05D5\u05DC\u05DD "
         u"\u05D1\u05D9\u05D7\u05D3 \u05D1\u05E2\u05E8\u05D1 \u05D4\u05D6\u05D4 \u05E2\u05D3 \u05D0\u05D5\u05E8 "
         u"\u05D4\u05D1\u05D5\u05E7\u05E8 \u05D5\u05E2\u05D5\u05D3 \u05E9\u05D9\u05E8",
         kHebrewCharset, true, kTextHighlightTimings, kFormatBubble},
        {"arabic-pure", u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 \u064A\u0627 \u0623\u0635\u062F\u0642\u0627\u0621",
         kArabicCharset, true, kTextHighlightBlocks, kFormatShadowTL},
        {"english-pure", u"Every piece of lyric text goes through one small engine that wraps it", kAnsiCharset, false,
         kTextHighlightLine, kFormatShadowTR},
    };
    const char *dir = std::getenv("VOCORA_SNAPSHOT_DIR");
    for (const tShot &s : shots) {
        tMixedLine m(s.Text, s.Charset, {}, s.RightToLeft, s.Mode, s.Format);
        const int32_t count = m.Line.GlyphCount();
        ASSERT_GT(count, 4) << s.Name;
        tTimingsLineType &line = *m.Song.GetPart(0)->GetLine(0);
        line.ClearTimings();
        line.AddTiming({static_cast<uint8_t>(count / 3), 3000});
        line.AddTiming({static_cast<uint8_t>(count), 10000});
        const int32_t height = kBandHeight;
        tBitmap sheet(kBandWidth, height * 5, tPixelFormat::pf24bit);
        for (int step = 0; step < 5; ++step) {
            // Nothing, a quarter, half, three quarters and all of the line sung.
            m.DrawAt(step * 2500, nullptr, 60);
            if (step == 2) {
                EXPECT_GT(InkOf(m.Target, kSung).Count, 0) << s.Name;
            }
            sheet.Draw(0, step * height, m.Target);
        }
        if (dir) {
            ASSERT_TRUE(SaveBitmapAsPng(sheet, std::filesystem::path(dir) / (std::string(s.Name) + ".png")));
        }
    }
}
