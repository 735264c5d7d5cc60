#pragma once
// Our stand-in for GDI fonts: a face found by name through fontconfig ("Arial"
// resolves to Liberation Sans), sized in pixels, shaped with HarfBuzz (glyph
// numbers and whole-pixel advances in visual order) and rendered with FreeType,
// either without antialiasing (mono) or with grey levels.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// Character sets of the font records (the Windows numbers).
inline constexpr uint8_t kAnsiCharset = 0;
inline constexpr uint8_t kDefaultCharset = 1;
inline constexpr uint8_t kSymbolCharset = 2;
inline constexpr uint8_t kShiftJisCharset = 128;
inline constexpr uint8_t kHangulCharset = 129;
inline constexpr uint8_t kGb2312Charset = 134;
inline constexpr uint8_t kChineseBig5Charset = 136;
inline constexpr uint8_t kGreekCharset = 161;
inline constexpr uint8_t kTurkishCharset = 162;
inline constexpr uint8_t kHebrewCharset = 177;
inline constexpr uint8_t kArabicCharset = 178;
inline constexpr uint8_t kBalticCharset = 186;
inline constexpr uint8_t kRussianCharset = 204;
inline constexpr uint8_t kThaiCharset = 222;
inline constexpr uint8_t kEastEuropeCharset = 238;

// Language-information bits of a face, as the glyph-placement call knows them.
inline constexpr uint32_t kGcpDbcs = 0x0001;
inline constexpr uint32_t kGcpReorder = 0x0002;
inline constexpr uint32_t kGcpUseKerning = 0x0008;
inline constexpr uint32_t kGcpGlyphShape = 0x0010;
inline constexpr uint32_t kGcpLigate = 0x0020;
inline constexpr uint32_t kFliMask = 0x103B;

// What a font is asked to be (the LOGFONT of the Windows program).
struct tLogFont {
    std::string FaceName = "Arial";
    int32_t Height = 16; // em height in pixels
    bool Bold = false, Italic = false, Underline = false, StrikeOut = false;
    uint8_t CharSet = kDefaultCharset;
    bool Antialiased = true;
    bool operator==(const tLogFont &) const = default;
};

// Pixels per inch of the screen that point sizes are measured against.
inline constexpr int kScreenPixelsPerInch = 96;
// A point size as an em height in pixels (MulDiv rounding).
int32_t PointsToPixels(int32_t points);

// Shaped glyphs in visual order. For each glyph also: the index (UTF-16
// unit) of the first character it was shaped from, its embedding level from
// the bidirectional algorithm (odd: it reads right to left) and whether it
// stands for white space.
struct tShapedText {
    std::vector<uint16_t> Glyphs;
    std::vector<int32_t> Advances;
    std::vector<uint32_t> Clusters;
    std::vector<uint8_t> Levels;
    std::vector<uint8_t> WhiteSpace;
};

// The visual order of one line of items (characters or glyphs) given in
// reading order with their embedding levels: element i of the answer is the
// reading index (0-based) of the item shown i-th from the left. White space
// at the end of the line reads at the paragraph's level (`rightToLeft`), as
// the bidirectional algorithm asks of every line.
std::vector<int32_t> VisualOrder(const std::vector<uint8_t> &levels, const std::vector<uint8_t> &whiteSpace,
                                 bool rightToLeft);

// A glyph image: coverage 0..255 per pixel, placed relative to the pen
// position on the baseline.
struct tGlyphImage {
    int32_t Left = 0, Top = 0; // Top: rows above the baseline
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Coverage;
};

class tFont {
public:
    explicit tFont(const tLogFont &log = {});
    ~tFont();
    tFont(const tFont &) = delete;
    tFont &operator=(const tFont &) = delete;

    const tLogFont &Log() const { return log_; }
    // False when no face could be loaded at all; such a font measures and draws nothing.
    bool IsValid() const;
    // The font file that stands behind the face name.
    const std::string &FileName() const { return file_; }
    std::string FamilyName() const;

    int32_t Ascent() const { return ascent_; }
    int32_t Descent() const { return descent_; }
    int32_t Height() const { return ascent_ + descent_; } // the text metric's height
    uint32_t LanguageInfo() const { return languageInfo_; }

    // Glyphs in visual order (left to right on the screen) with whole-pixel
    // advances, after the bidirectional algorithm; `rightToLeft` makes the
    // paragraph right-to-left, otherwise it is left-to-right (runs of
    // right-to-left letters still read right to left). At most `maxGlyphs`
    // come back, those read first; false when the text cannot be shaped
    // (empty text, no face).
    bool Shape(std::u16string_view text, bool rightToLeft, size_t maxGlyphs, tShapedText &out) const;
    // Width of a text as the sum of its shaped advances.
    int32_t TextWidth(std::u16string_view text) const;
    // The glyph number of one character (0 when the face has none).
    uint16_t GlyphOf(char32_t ch) const;

    // The rendered glyph (kept for the life of the font); null when it cannot be drawn.
    const tGlyphImage *Glyph(uint16_t glyph) const;

    // Lines drawn by the caller for underline and strike-out: the top row
    // below the cell's top and the thickness, in pixels.
    int32_t UnderlineTop() const;
    int32_t StrikeOutTop() const;
    int32_t LineThickness() const;

private:
    bool RenderGlyph(uint16_t glyph, tGlyphImage &out) const;

    struct tImpl;
    std::unique_ptr<tImpl> impl_;
    tLogFont log_;
    std::string file_;
    int32_t ascent_ = 0, descent_ = 0;
    uint32_t languageInfo_ = 0;
};

} // namespace vocora
