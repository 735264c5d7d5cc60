#pragma once
// The text engine under every lyric line: a text becomes a row of placed
// glyphs (visual order) with one advance each, so callers can ask how wide
// the text is up to glyph N, wrap it into lines and draw runs of glyphs.
// Indices are 1-based; an engine holds at most kMaxGlyphs glyphs.

#include "document/Records.h"
#include "platform/Canvas.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

inline constexpr int32_t kMaxGlyphs = 300;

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
    int32_t Advance(int32_t index) const { return InRange(index) ? advances_[index - 1] : 0; }
    uint16_t Glyph(int32_t index) const { return InRange(index) ? glyphs_[index - 1] : 0; }
    uint16_t SpaceGlyph() const { return spaceGlyph_; }
    uint16_t BreakGlyph() const { return breakGlyph_; }
    tCanvas *Canvas() const { return canvas_; }

    // Sum of `count` advances from `first` (count < 0: to the end); for a
    // right-to-left text counted from the end read first.
    int32_t RangeWidth(int32_t first, int32_t count) const;
    bool IsBreakAt(int32_t index, bool mirrored, bool includeExtra) const;
    // Makes this engine a copy of a run of `source`; with trimBreaks the
    // breaks at both ends of the run get advance 0 in the source first.
    void CopyRange(tUnicodeFontEngine &source, int32_t first, bool trimBreaks, int32_t count);
    // Draws a run at x, y (the cell's top left) in the canvas colour.
    void DrawRange(tCanvas &canvas, int32_t x, int32_t y, const tMyRect *clip, int32_t count, int32_t first) const;

    static bool IsSpaceClass(char16_t ch);

private:
    friend class tWordwrappedUnicodeFontEngine;
    bool InRange(int32_t index) const { return index >= 1 && index <= glyphCount_; }
    // The run [first, first + count) in array order; false when empty.
    bool NormaliseRun(int32_t &first, int32_t &count) const;
    bool Mirrors() const { return RightToLeft && GlyphsPlaced; }

    std::array<int32_t, kMaxGlyphs> advances_{};
    std::array<uint16_t, kMaxGlyphs> glyphs_{};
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
