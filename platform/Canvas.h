#pragma once
// Our stand-in for a device context: draws text and fills onto a tBitmap with
// a current font, font colour, brush colour, background mode and text
// alignment. Text cells are placed by their top-left corner.

#include "platform/Bitmap.h"
#include "platform/Font.h"

#include <memory>
#include <string_view>

namespace vocora {

// Text alignment flag: right-to-left reading order.
inline constexpr uint32_t kTaRtlReading = 256;

struct tTextSize {
    int32_t Width = 0, Height = 0;
};

class tCanvas {
public:
    explicit tCanvas(tBitmap *target = nullptr, const tLogFont &font = {});

    tBitmap *Target = nullptr;
    tColour FontColour = 0;
    tColour BrushColour = 0xFFFFFF;
    bool Transparent = true; // background mode: false fills the text cell with the brush colour
    uint32_t TextAlign = 0;
    // When set, grows to hold every pixel drawn (glyphs, cells, decorations, fills).
    tMyRect *Touched = nullptr;

    const tFont &Font() const { return *font_; }
    const tLogFont &LogFont() const { return font_->Log(); }
    // Loads a new face only when the description changed.
    void SetFont(const tLogFont &log);

    tTextSize TextExtent(std::u16string_view text) const;
    int32_t TextWidth(std::u16string_view text) const { return TextExtent(text).Width; }
    int32_t TextHeight(std::u16string_view text) const { return TextExtent(text).Height; }

    // Shapes and draws a text at x, y.
    void TextOut(int32_t x, int32_t y, std::u16string_view text);
    // Draws glyph numbers left to right with the given advances.
    void DrawGlyphs(int32_t x, int32_t y, const uint16_t *glyphs, const int32_t *advances, int32_t count,
                    const tMyRect *clip = nullptr);
    // Draws characters one by one with the given advances, from the right end
    // when the alignment asks for right-to-left reading.
    void DrawChars(int32_t x, int32_t y, const char16_t *chars, const int32_t *advances, int32_t count,
                   const tMyRect *clip = nullptr);

    void FillRect(const tMyRect &rect);

private:
    void DrawGlyph(int32_t penX, int32_t top, uint16_t glyph, const tMyRect &clip);
    void DrawCell(int32_t x, int32_t y, int32_t width, const tMyRect &clip);
    void DrawDecorations(int32_t x, int32_t y, int32_t width, const tMyRect &clip);
    tMyRect ClipRect(const tMyRect *clip) const;
    void Touch(const tMyRect &r)
    {
        if (Touched)
            *Touched = Bounds(*Touched, r);
    }

    std::shared_ptr<const tFont> font_;
};

} // namespace vocora
