// Wrapped lines of both reading directions drawn by the engine, the way the
// lyrics screen does: lay out, place each line, draw it, and wipe part of it
// in the sung colour with a clip. With VOCORA_SNAPSHOT_DIR set the frame is
// also written there as text-engine.png for a look.
#include "document/GraphicsImporter.h"
#include "render/UnicodeFontEngine.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace vocora;

namespace {

constexpr tColour kUnsung = 0xFFFFFF, kSung = 0x00C0FF, kBack = 0x402000;

struct tBlock {
    tLogFont Font;
    bool RightToLeft;
    std::u16string Text;
};

// Ink of a colour inside and outside a rectangle.
std::pair<int, int> InkCount(const tBitmap &b, const tMyRect &r, tColour ink)
{
    int inside = 0, outside = 0;
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == ink)
                ++(x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom ? inside : outside);
    return {inside, outside};
}

} // namespace

TEST(TextSnapshot, WrappedLinesOfBothDirectionsStayInTheirBoxes)
{
    constexpr int32_t kWidth = 900, kMargin = 30;
    tBitmap frame(kWidth, 960, tPixelFormat::pf24bit);
    frame.Fill(kBack);
    tCanvas canvas(&frame);
    const tBlock blocks[] = {
        {{.FaceName = "Arial", .Height = 40, .Bold = true, .Antialiased = false},
         false,
         u"Every piece of lyric text goes through one small engine that wraps, measures and draws it"},
        {{.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kHebrewCharset, .Antialiased = false},
         true,
         u"\u05E9\u05D9\u05E8 \u05D7\u05D3\u05E9 \u05E9\u05E8\u05D9\u05DD \u05DB\u05D5\u05DC\u05DD "
         u"\u05D1\u05D9\u05D7\u05D3 \u05D1\u05E2\u05E8\u05D1 \u05D4\u05D6\u05D4 \u05E2\u05D3 \u05D0\u05D5\u05E8 "
         u"\u05D4\u05D1\u05D5\u05E7\u05E8"},
        {{.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kArabicCharset, .Antialiased = false},
         true,
         u"\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645 \u064A\u0627 \u0623\u0635\u062F\u0642\u0627\u0621 "
         u"\u0646\u063A\u0646\u064A \u0645\u0639\u0627 \u0647\u0630\u0647 \u0627\u0644\u0644\u064A\u0644\u0629"},
        {{.FaceName = "DejaVu Sans", .Height = 40, .CharSet = kHebrewCharset, .Antialiased = false},
         true,
         u"\u05D4\u05E9\u05D9\u05E8 Yesterday \u05E9\u05DC The Beatles \u05DE\u05E9\u05E0\u05EA 1965 "
         u"\u05E2\u05D3\u05D9\u05D9\u05DF \u05D9\u05E4\u05D4"},
    };
    int32_t top = 10;
    for (const auto &block : blocks) {
        canvas.SetFont(block.Font);
        tWordwrappedUnicodeFontEngine engine;
        engine.Prepare(canvas, block.RightToLeft, false, 0);
        engine.SetText(block.Text, kWidth - 2 * kMargin - 200, true);
        engine.LayOutLines(6, top);
        ASSERT_GE(engine.LineCount(), 2);
        // The wipe has sung half of the text, counted in reading order.
        const int32_t sungTo = engine.Whole().RangeWidth(1, engine.Whole().GlyphCount() / 2);
        for (int i = 0; i < engine.LineCount(); ++i) {
            tUnicodeFontEngine &line = engine.Line(i);
            line.LineLeft = block.RightToLeft ? kWidth - kMargin - line.LineWidth : kMargin;
            const tMyRect box{line.LineLeft, line.LineTop, line.LineLeft + line.LineWidth,
                              line.LineTop + line.LineHeight};
            tBitmap alone(kWidth, 960, tPixelFormat::pf24bit);
            tCanvas probe(&alone, block.Font);
            probe.FontColour = kUnsung;
            line.DrawRange(probe, line.LineLeft, line.LineTop, nullptr, -1, 0);
            // Glyphs may overhang their cell a little (italic ends, marks above
            // Arabic letters), not more.
            const auto [inside, outside] =
                InkCount(alone, {box.Left - 4, box.Top - 8, box.Right + 4, box.Bottom}, kUnsung);
            EXPECT_GT(inside, 0) << "line " << i;
            EXPECT_EQ(outside, 0) << "line " << i << " of " << block.Font.FaceName << " box " << box.Left << ","
                                  << box.Top << "-" << box.Right << "," << box.Bottom;

            canvas.FontColour = kUnsung;
            line.DrawRange(canvas, line.LineLeft, line.LineTop, nullptr, -1, 0);
            const int32_t sungHere = std::clamp(sungTo - line.TextOffset, 0, line.LineWidth);
            // The sung part shows in one stretch per run of reading direction.
            for (const tReadingSpan &span : line.ReadingSpans(0, sungHere)) {
                const tMyRect clip{box.Left + span.Left, box.Top, box.Left + span.Right, box.Bottom};
                canvas.FontColour = kSung;
                line.DrawRange(canvas, line.LineLeft, line.LineTop, &clip, -1, 0);
            }
        }
        top = engine.Line(engine.LineCount() - 1).LineTop + engine.Line(0).LineHeight + 30;
    }
    if (const char *dir = std::getenv("VOCORA_SNAPSHOT_DIR")) {
        ASSERT_TRUE(SaveBitmapAsPng(frame, std::filesystem::path(dir) / "text-engine.png"));
    }
}
