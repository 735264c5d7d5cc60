/*
 * Draws text and filled rectangles onto a target tBitmap with the current font. TextOut shapes the
 * text, and DrawChars maps each character to a glyph. Both lead to DrawGlyphs, which paints the
 * background cell, then each glyph blended by its coverage, then underline and strike-out. Every
 * painted rectangle is clipped and passed to Touch.
 */
#include "platform/Canvas.h"

#include <numeric>
#include <vector>

namespace vocora {

tCanvas::tCanvas(tBitmap *target, const tLogFont &font)
    : Target(target), font_(std::make_shared<const tFont>(font))
{
}

void tCanvas::SetFont(const tLogFont &log)
{
    // A new font is built only when its description changes.
    if (!(log == font_->Log()))
        font_ = std::make_shared<const tFont>(log);
}

tTextSize tCanvas::TextExtent(std::u16string_view text) const
{
    return {font_->TextWidth(text), font_->Height()};
}

tMyRect tCanvas::ClipRect(const tMyRect *clip) const
{
    // Without a target the clip is empty, so nothing can be drawn.
    if (!Target)
        return {};
    return clip ? Intersect(*clip, Target->Rect()) : Target->Rect();
}

void tCanvas::DrawGlyph(int32_t penX, int32_t top, uint16_t glyph, const tMyRect &clip)
{
    const tGlyphImage *glyphImage = font_->Glyph(glyph);
    if (!glyphImage)
        return;
    const tGlyphImage &image = *glyphImage;
    const int32_t left = penX + image.Left;
    // The baseline sits Ascent below `top`, and the glyph rises image.Top above it. For example,
    // top 10, ascent 12 and image.Top 9 give a first row at 13.
    const int32_t y0 = top + font_->Ascent() - image.Top;
    const tMyRect r = Intersect({left, y0, left + image.Width, y0 + image.Height}, clip);
    Touch(r);
    for (int32_t y = r.Top; y < r.Bottom; ++y) {
        // The clipped rectangle may start inside the glyph, so the row and column are taken
        // relative to y0 and left.
        const uint8_t *coverage = image.Coverage.data() + static_cast<size_t>(y - y0) * image.Width;
        for (int32_t x = r.Left; x < r.Right; ++x)
            if (const uint8_t c = coverage[x - left])
                Target->BlendPixel(x, y, FontColour, c);
    }
}

void tCanvas::DrawCell(int32_t x, int32_t y, int32_t width, const tMyRect &clip)
{
    if (Transparent)
        return;
    const tMyRect cell = Intersect({x, y, x + width, y + font_->Height()}, clip);
    Target->FillRect(cell, BrushColour);
    Touch(cell);
}

void tCanvas::DrawDecorations(int32_t x, int32_t y, int32_t width, const tMyRect &clip)
{
    const int32_t thickness = font_->LineThickness();
    auto bar = [&](int32_t top) {
        const tMyRect r = Intersect({x, y + top, x + width, y + top + thickness}, clip);
        Target->FillRect(r, FontColour);
        Touch(r);
    };
    if (font_->Log().Underline)
        bar(font_->UnderlineTop());
    if (font_->Log().StrikeOut)
        bar(font_->StrikeOutTop());
}

void tCanvas::TextOut(int32_t x, int32_t y, std::u16string_view text)
{
    tShapedText shaped;
    // If shaping fails, nothing is drawn.
    if (!font_->Shape(text, (TextAlign & kTaRtlReading) != 0, text.size() * 4 + 16, shaped))
        return;
    DrawGlyphs(x, y, shaped.Glyphs.data(), shaped.Advances.data(), static_cast<int32_t>(shaped.Glyphs.size()));
}

void tCanvas::DrawGlyphs(int32_t x, int32_t y, const uint16_t *glyphs, const int32_t *advances, int32_t count,
                         const tMyRect *clip)
{
    if (!Target || count <= 0)
        return;
    const tMyRect c = ClipRect(clip);
    // The sum of the advances sets the width of both the background cell and the lines.
    const int32_t width = std::accumulate(advances, advances + count, 0);
    DrawCell(x, y, width, c);
    int32_t pen = x;
    for (int32_t i = 0; i < count; ++i) {
        DrawGlyph(pen, y, glyphs[i], c);
        pen += advances[i];
    }
    DrawDecorations(x, y, width, c);
}

void tCanvas::DrawChars(int32_t x, int32_t y, const char16_t *chars, const int32_t *advances, int32_t count,
                        const tMyRect *clip)
{
    if (count <= 0)
        return;
    // Right-to-left reading puts the first character at the right end.
    const bool rtl = (TextAlign & kTaRtlReading) != 0;
    std::vector<uint16_t> glyphs(count);
    std::vector<int32_t> visual(count);
    for (int32_t i = 0; i < count; ++i) {
        // For right-to-left text the order is reversed: with count 3, i = 0 takes chars[2] and its
        // advance.
        const int32_t from = rtl ? count - 1 - i : i;
        glyphs[i] = font_->GlyphOf(chars[from]);
        visual[i] = advances[from];
    }
    DrawGlyphs(x, y, glyphs.data(), visual.data(), count, clip);
}

void tCanvas::FillRect(const tMyRect &rect)
{
    if (!Target)
        return;
    // tBitmap::FillRect clips by itself, but Touch is given only the part that lies inside the
    // target.
    Target->FillRect(rect, BrushColour);
    Touch(Intersect(rect, Target->Rect()));
}

} // namespace vocora
