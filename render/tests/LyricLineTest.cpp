// The line renderer: the wipe position in time, what each text mode puts on
// the frame (checked on pixels), right-to-left lines and alpha.
#include "render/LyricLine.h"
#include "render/tests/LyricsFixture.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace vocora;
using namespace vocora::test;

namespace {

// Options is declared before Line, so it is constructed first and exists when Line takes it in its
// constructor.
struct tRendered {
    tVocoraData Song;
    tRenderOptions Options;
    tLyricsPlayback Line{Options};
    tBitmap Target{kBandWidth, kBandHeight};

    void Prepare(int32_t index = 0)
    {
        // Has to run after SetUpSong has filled Song. SetLine then picks which line the renderer
        // draws.
        Line.Setup(&Song, 0, false, false, false, false, 1, false, false, 600, kBandHeight, kBandWidth);
        Line.SetLine(index, false, 0, false);
        Target.Fill(kBack);
    }
    // Clears the target first, so each pixel check sees only this frame. The return value is read
    // as the line having finished its wipe.
    bool DrawAt(int32_t t, int32_t alpha = 255)
    {
        Target.Fill(kBack);
        return Line.Draw(Target, t, alpha, nullptr, kBandHeight, 0, nullptr, true);
    }
};

} // namespace

TEST(LyricsWipe, LineWithoutTimingsRunsToTheNextLineAndEndsIntelliCropEarly)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"hello there", 1000, {}}, {"next", 3001, {{4, 500}}}});
    r.Options.IntelliCrop = 30;
    r.Prepare();
    // The untimed line wipes across 1000..3000 ms. IntelliCrop 30 ends it 30 ms early, so 2969
    // still has a position and 2970 gives -1.
    EXPECT_EQ(r.Line.WipePosition(1000), 0);
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(2000), r.Line.TotalWidth / 2.0); // half of 1000..3000
    EXPECT_GE(r.Line.WipePosition(2969), 0);
    EXPECT_EQ(r.Line.WipePosition(2970), -1);

    // The part's last line wipes over 1000 ms.
    r.Line.SetLine(1, false, 0, false);
    // Without timings the part's last line wipes from 3001 to 4001 ms: half-way at 3501, and -1
    // from 4001 - 30 = 3971.
    r.Song.GetPart(0)->GetLine(1)->ClearTimings();
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(3501), r.Line.TotalWidth / 2.0);
    EXPECT_EQ(r.Line.WipePosition(4001 - 30), -1);
}

TEST(LyricsWipe, BeforeTheFirstTimingMovesToItsPositionAndFinishesBeforeTheLastTiming)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"one two three", 1000, {{3, 500}, {8, 1500}}}});
    r.Options.IntelliCrop = 40;
    r.Prepare();
    // From the line start at 1000 ms the wipe reaches WidthOf(3) at 1500, so it is half-way at
    // 1250. At 2000 it is half-way to the 2500 ms timing. 2500 - 40 = 2460 ends it.
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(1250), r.Line.WidthOf(3) / 2.0);
    EXPECT_DOUBLE_EQ(r.Line.WipePosition(2000), r.Line.WidthOf(3) + (r.Line.WidthOf(8) - r.Line.WidthOf(3)) / 2.0);
    EXPECT_GE(r.Line.WipePosition(2459), 0);
    EXPECT_EQ(r.Line.WipePosition(2460), -1);
    // Finished: the whole line in the sung look.
    EXPECT_TRUE(r.DrawAt(2460));
    EXPECT_EQ(InkOf(r.Target, kNormal).Count, 0);
    EXPECT_GT(InkOf(r.Target, kSung).Count, 0);
}

TEST(LyricsWipe, SungColourReachesExactlyTheWidthOfTheSungGlyphsAtATiming)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"Wipe Moves Along", 0, {{5, 1000}, {10, 2000}, {16, 3000}}}});
    r.Prepare();
    // At 1000 ms the wipe stands exactly at WidthOf(5). Sung ink must end before that edge, and
    // unsung ink must start at or after it.
    r.DrawAt(1000);
    const auto &l = r.Line.Engine.Line(0);
    const tInk sung = InkOf(r.Target, kSung);
    ASSERT_GT(sung.Count, 0);
    EXPECT_LT(sung.Right, l.LineLeft + r.Line.WidthOf(5));
    EXPECT_GE(sung.Right, l.LineLeft + r.Line.WidthOf(3)); // the 'e' before the space is sung
    EXPECT_GE(InkOf(r.Target, kNormal).Left, l.LineLeft + r.Line.WidthOf(5));
}

TEST(LyricsModes, RevealLineKeepsTheUnsungBitmapEmpty)
{
    tRendered r;
    SetUpSong(r.Song, kTextRevealLine, {{"revealed", 1000, {{8, 1000}}}});
    r.Prepare();
    // In reveal mode the unsung look holds no text, so before the first timing nothing shows at
    // all.
    EXPECT_EQ(InkOf(r.Line.UnsungBitmap, kNormal).Count, 0);
    r.DrawAt(500);
    EXPECT_EQ(InkOf(r.Target, kNormal).Count + InkOf(r.Target, kSung).Count, 0);
    r.DrawAt(1500);
    EXPECT_GT(InkOf(r.Target, kSung).Count, 0);
}

TEST(LyricsModes, HighlightCharactersShowsNothingInsideTheFirstGlyph)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightChars, {{"Mama", 0, {{4, 4000}}}});
    r.Prepare();
    // The wipe inside the first glyph: no highlight yet.
    const int32_t inFirst = static_cast<int32_t>(4000.0 * (r.Line.WidthOf(1) - 1) / r.Line.WidthOf(4));
    r.DrawAt(inFirst);
    EXPECT_EQ(InkOf(r.Target, kSung).Count, 0);
    // Once the wipe is in the second glyph, the first one (sung by now) is highlighted.
    const int32_t inSecond = static_cast<int32_t>(4000.0 * (r.Line.WidthOf(1) + 1) / r.Line.WidthOf(4)) + 1;
    r.DrawAt(inSecond);
    const auto &l = r.Line.Engine.Line(0);
    const tInk sung = InkOf(r.Target, kSung);
    ASSERT_GT(sung.Count, 0);
    EXPECT_GE(sung.Left, l.LineLeft);
    // Only the first glyph may be highlighted, so sung ink stays within its width.
    EXPECT_LT(sung.Right, l.LineLeft + r.Line.WidthOf(1));
}

TEST(LyricsModes, WordsAndTimingsHighlightTheirSpan)
{
    struct tCase {
        uint8_t Mode;
        int32_t Time;
        int32_t From, To; // glyphs
    };
    const tCase cases[] = {
        {kTextHighlightWords, 1500, 5, 12},  // "fine-day": words end at spaces only
        {kTextHighlightBlocks, 1500, 5, 8},  // the extra break character ends "fine"
        {kTextHighlightTimings, 1500, 5, 9}, // from the timing at 3 (+1 for the space) to 9
    };
    for (const auto &c : cases) {
        tRendered r;
        SetUpSong(r.Song, c.Mode, {{"all fine-day now", 0, {{3, 1000}, {9, 2000}, {16, 3000}}}});
        // Makes '-' a break character, which only block highlighting honours.
        r.Song.ExtraWordSeparatorLow = '-';
        r.Prepare();
        r.DrawAt(c.Time);
        const auto &l = r.Line.Engine.Line(0);
        const tInk sung = InkOf(r.Target, kSung);
        ASSERT_GT(sung.Count, 0) << int(c.Mode);
        // From counts glyphs from 1, so WidthOf(From - 1) is the left edge of glyph From.
        EXPECT_GE(sung.Left, l.LineLeft + r.Line.WidthOf(c.From - 1)) << int(c.Mode);
        EXPECT_LT(sung.Right, l.LineLeft + r.Line.WidthOf(c.To)) << int(c.Mode);
    }
}

TEST(LyricsModes, RightToLeftWipeAndBallStartAtTheRight)
{
    tRendered r;
    SetUpSong(r.Song, kTextHighlightLine, {{"", 0, {{8, 2000}}}});
    r.Song.RightToLeft = 1;
    r.Song.Multibyte = true;
    // The text is replaced by eight Hebrew letters, with a font and charset that can draw them.
    // The timing at 8 covers all of them.
    r.Song.GetPart(0)->LyricsFont.Name.Set("DejaVu Sans");
    r.Song.GetPart(0)->LyricsCharset = kHebrewCharset;
    r.Song.GetPart(0)->GetLine(0)->SetWideText(u"\u05D0\u05D1\u05D2\u05D3\u05D4\u05D5\u05D6\u05D7");
    r.Song.GetPart(0)->BallKind = 2;
    r.Song.GetPart(0)->BallIndex = 0;
    r.Prepare();
    r.DrawAt(1000);
    const auto &l = r.Line.Engine.Line(0);
    const double p = r.Line.WipePosition(1000);
    const tInk sung = InkOf(r.Target, kSung);
    ASSERT_GT(sung.Count, 0);
    // Right to left, the sung part grows leftward from the right end. Its ink starts no further
    // left than right end minus p.
    EXPECT_GE(sung.Left, l.LineLeft + l.LineWidth - static_cast<int32_t>(p));
    EXPECT_LT(InkOf(r.Target, kNormal).Left, sung.Left);
    // The ball is drawn around x = right end - p.
    tChangesList changes;
    r.Target.Fill(kBack);
    r.Line.Draw(r.Target, 1000, 255, &changes, kBandHeight, 40, nullptr, true);
    // The ball's changed rectangle starts half a ball width left of the wipe point. It is found by
    // its left edge and its frame width.
    const int32_t ballX = l.LineLeft + l.LineWidth - static_cast<int32_t>(p) - r.Line.HalfBallWidth;
    bool found = false;
    for (const auto &rect : changes.Rects())
        found |= rect.Left == ballX && rect.Width() == r.Line.Ball.FrameWidth;
    EXPECT_TRUE(found);
}

TEST(LyricsModes, AlphaAbove255IsOpaqueAndZeroDrawsNothing)
{
    tRendered r;
    SetUpSong(r.Song, kTextStatic, {{"alpha", 0, {{5, 1000}}}});
    r.Prepare();
    r.DrawAt(500, 255);
    const tBitmap opaque = r.Target;
    r.DrawAt(500, 300);
    // Alpha 300 has to give a frame identical byte for byte to alpha 255.
    EXPECT_EQ(0, std::memcmp(opaque.Bits(), r.Target.Bits(), opaque.Stride() * opaque.Height()));
    for (int alpha : {0, -5}) {
        r.DrawAt(500, alpha);
        // At alpha 0 or below, every pixel stays the background.
        EXPECT_EQ(InkOf(r.Target, kBack).Count, kBandWidth * kBandHeight);
    }
}

TEST(LyricsFormats, BubbleWritingSurroundsTheTextAndWidensTheMargins)
{
    tRendered r;
    SetUpSong(r.Song, kTextStatic, {{"Bubble", 0, {{6, 1000}}}});
    r.Song.GetPart(0)->TextFormat = kFormatBubble;
    r.Song.GetPart(0)->TextSpacing = 3;
    r.Prepare();
    // In bubble writing, spacing 3 gives an effect size of 6 and a margin of 3 on each side. The
    // outline reaches exactly 3 pixels past the text.
    EXPECT_EQ(r.Line.EffectSize, 6);
    EXPECT_EQ(r.Line.EffectMargins, (tMyRect{-3, -3, 3, 3}));
    const tInk text = InkOf(r.Line.UnsungBitmap, kNormal), outline = InkOf(r.Line.UnsungBitmap, kFormatting);
    EXPECT_EQ(outline.Left, text.Left - 3);
    EXPECT_EQ(outline.Right, text.Right + 3);
}

namespace {
// Whether a mask calls exactly the key pixels of its bitmap key.
bool MaskMatches(const tKeyMask &mask, const tBitmap &bitmap, tColour key)
{
    // Fits has to pass first. The key is then written into a 1 x 1 bitmap of the same format, and
    // its stored raw value is used for the comparison.
    if (!mask.Fits(bitmap, key))
        return false;
    tBitmap probe(1, 1, bitmap.PixelFormat());
    probe.SetPixel(0, 0, key);
    const uint32_t stored = probe.RawPixel(0, 0);
    for (int32_t y = 0; y < bitmap.Height(); ++y)
        for (int32_t x = 0; x < bitmap.Width(); ++x) {
            // Inside the mask area, a zero in the first byte of the pixel's slot marks the key.
            // Outside it, OutsideIsKey answers for every pixel.
            const bool inside = !Intersect(mask.Area, {x, y, x + 1, y + 1}).IsEmpty();
            const bool saysKey = inside ? mask.Bits.ScanLine(y - mask.Area.Top)[(x - mask.Area.Left) *
                                                                               BytesPerPixel(bitmap.PixelFormat())] == 0
                                        : mask.OutsideIsKey;
            if (saysKey != (bitmap.RawPixel(x, y) == stored))
                return false;
        }
    return true;
}
} // namespace

TEST(LyricsLooks, ALineLooksTheSameAfterOtherLinesAndItsMasksMatchItsKeyPixels)
{
    // Lines of different lengths and wraps; one with its own highlighted
    // background (the sung look is filled whole again), bubble writing and
    // shadows reaching beyond the glyphs, underlines; opaque and transparent
    // backgrounds (the key is or is not the fill).
    for (uint8_t format : {kFormatBubble, kFormatShadowTL, kFormatPlain})
        for (bool transparent : {false, true}) {
            SCOPED_TRACE(testing::Message() << "format " << int(format) << " transparent " << transparent);
            tRendered shown, fresh;
            for (tVocoraData *song : {&shown.Song, &fresh.Song}) {
                SetUpSong(*song, kTextHighlightLine,
                          {{"A much longer first line that wraps onto a second line in the band, surely", 0, {{10, 500}}},
                           {"Short", 2000, {{5, 500}}},
                           {"gyp Qj", 4000, {{6, 500}}},
                           {"The last line", 6000, {{13, 500}}}});
                song->GetPart(0)->TextFormat = format;
                song->GetPart(0)->TextSpacing = 3;
                song->GetPart(0)->Underline = 1;
                song->GetPart(0)->GetLine(2)->HighlightBackColour = RGB(40, 40, 0);
                song->BackgroundTransparent = transparent;
            }
            shown.Prepare();
            for (int32_t n : {1, 2, 3, 0, 2}) {
                shown.Line.SetLine(n, false, 0, false);
                fresh.Prepare(n);
                for (auto [a, b] : {std::pair{&shown.Line.UnsungBitmap, &fresh.Line.UnsungBitmap},
                                    std::pair{&shown.Line.SungBitmap, &fresh.Line.SungBitmap}})
                    for (int32_t y = 0; y < a->Height(); ++y)
                        ASSERT_EQ(std::memcmp(a->ScanLine(y), b->ScanLine(y), a->Stride()), 0) << "line " << n << " row " << y;
                EXPECT_TRUE(MaskMatches(shown.Line.UnsungMask(), shown.Line.UnsungBitmap, shown.Line.ColourKey)) << n;
                EXPECT_TRUE(MaskMatches(shown.Line.SungMask(), shown.Line.SungBitmap, shown.Line.ColourKey)) << n;
            }
        }
}
