#pragma once
// The text engine under every lyric line: a text becomes a row of placed
// glyphs with one advance each, so callers can ask how wide the text is up to
// glyph N, wrap it into lines and draw runs of glyphs.
// Glyph indices count in reading order and are 1-based: in a right-to-left
// line glyph 1 stands at the right end, and a left-to-right word or a number
// inside it still reads (and is wiped) from its left. The glyph arrays hold
// placed glyphs in visual order (left to right on the screen); a text measured
// character by character keeps reading order there and is drawn turned round
// when it reads right to left. An engine holds at most kMaxGlyphs glyphs.

#include "document/Records.h"
#include "platform/Canvas.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

inline constexpr int32_t kMaxGlyphs = 300;

// A stretch of a row that shows reading-order pixels: Left..Right are pixels
// from the row's left; the pixel along reading order at each edge is
// LeftRead and RightRead (LeftRead > RightRead where it reads right to left).
struct tReadingSpan {
    int32_t Left = 0, Right = 0;
    int32_t LeftRead = 0, RightRead = 0;
    bool operator==(const tReadingSpan &) const = default;
};

class tUnicodeFontEngine {
public:
    std::u16string Text;
    uint32_t Flags = 0;
    bool RightToLeft = false;
    bool GlyphsPlaced = false;
    bool SimpleMode = false;
    char16_t ExtraBreakChar = 0;
    // Layout as one wrapped line (set by tWordwrappedUnicodeFontEngine::LayOutLines).
    int32_t LineLeft = 0, LineTop = 0, LineWidth = 0, TextOffset = 0, LineHeight = 0;

    // Must be called again whenever the canvas font changes.
    void Prepare(tCanvas &canvas, bool rightToLeft, bool simpleMode, char16_t extraBreakChar);
    void SetText(std::u16string_view text);
    // An 8-bit Windows-1252 text, widened.
    void SetAnsiText(std::string_view text);

    int32_t GlyphCount() const { return glyphCount_; }
    // Advance and glyph number at an array index (visual order for placed glyphs).
    int32_t Advance(int32_t index) const { return InRange(index) ? advances_[index - 1] : 0; }
    uint16_t Glyph(int32_t index) const { return InRange(index) ? glyphs_[index - 1] : 0; }
    // The array index of the glyph read index-th.
    int32_t ArrayIndex(int32_t index) const { return InRange(index) ? order_[index - 1] : 0; }
    uint16_t SpaceGlyph() const { return spaceGlyph_; }
    uint16_t BreakGlyph() const { return breakGlyph_; }
    tCanvas *Canvas() const { return canvas_; }

    // Sum of the advances of `count` glyphs read from `first` on (count < 0:
    // to the end).
    int32_t RangeWidth(int32_t first, int32_t count) const;
    // Whether a glyph is a break; `mirrored`: index counts in reading order,
    // else it is an array index.
    bool IsBreakAt(int32_t index, bool mirrored, bool includeExtra) const;
    // Makes this engine a copy of the glyphs read from `first` to
    // first + count - 1 of `source`, placed again as a line of their own;
    // with trimBreaks the breaks at both ends of the run get advance 0 in the
    // source first.
    void CopyRange(tUnicodeFontEngine &source, int32_t first, bool trimBreaks, int32_t count);
    // Draws the glyphs read from `first` on in the canvas colour, each where it
    // stands in the row whose cell's top left is x, y.
    void DrawRange(tCanvas &canvas, int32_t x, int32_t y, const tMyRect *clip, int32_t count, int32_t first) const;
    // The stretches of the row that show pixels [from, to) along reading
    // order, left to right; each glyph fills from the side it reads from.
    std::vector<tReadingSpan> ReadingSpans(int32_t from, int32_t to) const;
    // Pixels from the row's left at which reading-order pixel p lies (in the
    // glyph that p lights).
    int32_t ReadingX(int32_t p) const;

    static bool IsSpaceClass(char16_t ch);

private:
    friend class tWordwrappedUnicodeFontEngine;
    bool InRange(int32_t index) const { return index >= 1 && index <= glyphCount_; }
    // The run of glyphs read from first to first + count - 1, cut to the
    // text; false when empty.
    bool NormaliseRun(int32_t &first, int32_t &count) const;
    // Reading order and visual positions from the levels (placed glyphs) or
    // from the reading direction (characters).
    void PlaceInRow();
    int32_t AdvanceRead(int32_t k) const { return advances_[order_[k - 1] - 1]; }
    // The glyph read at a visual position from the left (1-based).
    int32_t ReadAt(int32_t v) const { return readAt_[v - 1]; }

    std::array<int32_t, kMaxGlyphs> advances_{};
    std::array<uint16_t, kMaxGlyphs> glyphs_{};
    std::array<uint8_t, kMaxGlyphs> levels_{};     // embedding level per array index
    std::array<uint8_t, kMaxGlyphs> whiteSpace_{}; // per array index
    std::array<uint16_t, kMaxGlyphs> clusters_{};  // index in Text of the glyph's first character
    std::array<int16_t, kMaxGlyphs> order_{};      // array index of the glyph read k-th
    std::array<int16_t, kMaxGlyphs> readAt_{};     // glyph read at visual position v
    int32_t glyphCount_ = 0;
    uint16_t spaceGlyph_ = 0, breakGlyph_ = 0;
    tCanvas *canvas_ = nullptr;
};

using tEngineLines = std::vector<std::unique_ptr<tUnicodeFontEngine>>;

class tWordwrappedUnicodeFontEngine {
public:
    bool RightToLeft = false;
    char16_t ExtraBreakChar = 0;

    void Prepare(tCanvas &canvas, bool rightToLeft, bool simpleMode, char16_t extraBreakChar);
    // `balanced` evens out the line lengths (the NiceWordwrap setting).
    void SetText(std::u16string_view text, int32_t maxWidth, bool balanced);
    void SetAnsiText(std::string_view text, int32_t maxWidth, bool balanced);

    int32_t LineCount() const { return static_cast<int32_t>(lines_.size()); }
    // The line at a 0-based index; outside 0..LineCount-1 the whole text.
    tUnicodeFontEngine &Line(int32_t index);
    tUnicodeFontEngine &Whole() { return whole_; }
    const tUnicodeFontEngine &Whole() const { return whole_; }

    void LayOutLines(int32_t spacing, int32_t top);

    // The last glyph of the line that starts at `first`.
    int32_t FindBreak(int32_t first, int32_t last, int32_t maxWidth) const;
    void GreedyWrap(int32_t maxWidth, tEngineLines &lines);
    void BalancedWrap(int32_t maxWidth, tEngineLines &lines);

private:
    void Wrap(int32_t maxWidth, bool balanced);

    tCanvas *canvas_ = nullptr;
    tEngineLines lines_;
    tUnicodeFontEngine whole_;
};

// Text utilities used with the engine.
void SetRightToLeftReading(tCanvas &canvas, bool rightToLeft);
// Rebuilds the canvas font smoothed (antialiased) or not.
void SetFontQuality(tCanvas &canvas, bool smooth);
// A stored font record plus a character set as the canvas font and colour;
// an empty name is "Arial", a size below 2 is 28.
void ApplyFontRecord(tCanvas &canvas, const tFontRecord &record, uint8_t charset);
int32_t FontPointSize(const tCanvas &canvas);
void SetFontPointSize(tCanvas &canvas, int32_t points);
// Scales the canvas font so that what was designWidth wide fits actualWidth.
void FitFontToWidth(tCanvas &canvas, int32_t designWidth, int32_t actualWidth);

} // namespace vocora
