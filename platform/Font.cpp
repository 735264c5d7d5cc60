/*
 * Loads a font face through fontconfig and FreeType, shapes text with HarfBuzz after FriBidi has
 * split it into embedding-level runs, and renders coverage maps for glyphs. The constructor
 * resolves the description to a file, opens the face, scales it to the pixel height and derives
 * the ascent, the descent and the language-info flags; from then on the HarfBuzz font owns the
 * face. Shape orders glyphs for display, TextWidth sums their advances, and Glyph renders each
 * glyph on first use and caches it per font. gFontMutex guards the face lookup and the glyph
 * cache.
 */
#include "platform/Font.h"

#include <fontconfig/fontconfig.h>
#include <fribidi.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <unordered_map>
#include <tuple>

namespace vocora {

// Points are 1/72 inch, so the pixel count is points times kScreenPixelsPerInch divided by 72,
// rounded to the nearest integer.
int32_t PointsToPixels(int32_t points)
{
    return static_cast<int32_t>(std::lround(static_cast<double>(points) * kScreenPixelsPerInch / 72.0));
}

namespace {

std::mutex gFontMutex;

// Initialised once on first use as a function-local static. A failed init leaves it null for the
// whole run, and the constructor then loads no face.
FT_Library Library()
{
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0)
            return static_cast<FT_Library>(nullptr);
        return lib;
    }();
    return library;
}

// Only the listed charsets add a language to the fontconfig query. Any other charset returns
// nullptr, and the match then goes by family and style alone.
const char *LanguageOfCharset(uint8_t charset)
{
    switch (charset) {
    case kShiftJisCharset: return "ja";
    case kHangulCharset: return "ko";
    case kGb2312Charset: return "zh-cn";
    case kChineseBig5Charset: return "zh-tw";
    case kGreekCharset: return "el";
    case kTurkishCharset: return "tr";
    case kHebrewCharset: return "he";
    case kArabicCharset: return "ar";
    case kBalticCharset: return "lt";
    case kRussianCharset: return "ru";
    case kThaiCharset: return "th";
    case kEastEuropeCharset: return "pl";
    default: return nullptr;
    }
}

struct tFaceFile {
    std::string File;
    int Index = 0;
    bool Embolden = false;
    bool Oblique = false;
};

// fontconfig matching takes a while; the answer for a name and style is kept.
tFaceFile FindFaceFile(const tLogFont &log)
{
    using tKey = std::tuple<std::string, bool, bool, uint8_t>;
    // Failed lookups are stored too, with an empty File, so a missing family is not searched for
    // again. The map has no lock of its own; the constructor calls this function while holding
    // gFontMutex.
    static std::map<tKey, tFaceFile> cache;
    const tKey key{log.FaceName, log.Bold, log.Italic, log.CharSet};
    if (auto it = cache.find(key); it != cache.end())
        return it->second;

    tFaceFile found;
    // FcInit runs only once. If it fails, every description maps to an empty tFaceFile.
    static const bool ready = FcInit();
    if (ready) {
        FcPattern *pattern = FcPatternCreate();
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(log.FaceName.c_str()));
        FcPatternAddInteger(pattern, FC_WEIGHT, log.Bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pattern, FC_SLANT, log.Italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        if (const char *lang = LanguageOfCharset(log.CharSet))
            FcPatternAddString(pattern, FC_LANG, reinterpret_cast<const FcChar8 *>(lang));
        // The configuration and default substitutions fill in aliases and missing fields before
        // matching, as fontconfig expects.
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        if (FcPattern *match = FcFontMatch(nullptr, pattern, &result)) {
            FcChar8 *file = nullptr;
            if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch)
                found.File = reinterpret_cast<const char *>(file);
            FcPatternGetInteger(match, FC_INDEX, 0, &found.Index);
            int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(match, FC_SLANT, 0, &slant);
            // A family without a bold or italic face is emboldened or slanted by us.
            found.Embolden = log.Bold && weight < FC_WEIGHT_DEMIBOLD;
            found.Oblique = log.Italic && slant == FC_SLANT_ROMAN;
            FcPatternDestroy(match);
        }
        FcPatternDestroy(pattern);
    }
    cache[key] = found;
    return found;
}

// Positions here are 26.6 fixed point, and adding half a pixel before the shift rounds to nearest:
// 736 (11.5 px) gives 12, and 704 gives 11.
int32_t RoundPixels(hb_position_t p)
{
    return static_cast<int32_t>((p + 32) >> 6);
}

} // namespace

struct tFont::tImpl {
    FT_Face Face = nullptr;
    hb_font_t *Hb = nullptr;
    bool Embolden = false, Oblique = false;
    double Scale = 0; // pixels per font unit
    // Rendered glyphs are kept: lyric lines are drawn again every frame.
    std::unordered_map<uint16_t, tGlyphImage> Glyphs;
    ~tImpl()
    {
        // The HarfBuzz font holds the face's reference, so destroying it frees the face.
        // FT_Done_Face applies only when a face exists without a HarfBuzz font.
        if (Hb)
            hb_font_destroy(Hb); // releases the face too (created referenced)
        else if (Face)
            FT_Done_Face(Face);
    }
};

tFont::tFont(const tLogFont &log) : impl_(std::make_unique<tImpl>()), log_(log)
{
    // The height is clamped to 1..4000 pixels before any lookup, so a zero or negative height
    // still loads a face.
    log_.Height = std::clamp(log_.Height, 1, 4000);
    std::lock_guard lock(gFontMutex);
    const tFaceFile face = FindFaceFile(log_);
    // With no file or no FreeType library the font stays invalid: Hb is null and IsValid answers
    // false.
    if (face.File.empty() || !Library())
        return;
    if (FT_New_Face(Library(), face.File.c_str(), face.Index, &impl_->Face) != 0) {
        impl_->Face = nullptr;
        return;
    }
    FT_Face f = impl_->Face;
    FT_Set_Pixel_Sizes(f, 0, static_cast<FT_UInt>(log_.Height));
    file_ = face.File;
    impl_->Embolden = face.Embolden;
    impl_->Oblique = face.Oblique;
    // Pixels per font unit: a height of 20 on a face of 2048 units per em gives about 0.0098.
    impl_->Scale = f->units_per_EM ? static_cast<double>(log_.Height) / f->units_per_EM : 0;
    impl_->Hb = hb_ft_font_create_referenced(f);
    // f stays usable below because the reference taken by hb_ft_font_create_referenced keeps the
    // face alive.
    FT_Done_Face(f); // the HarfBuzz font holds its own reference now
    hb_ft_font_set_load_flags(impl_->Hb, log_.Antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);

    const auto *os2 = static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    // Ascent and descent come from the OS/2 Windows metrics scaled to pixels; for example,
    // usWinAscent 1854 at the scale above gives 18. Without those metrics they come from the size
    // metrics in 26.6 fixed point, rounded up.
    if (os2 && impl_->Scale > 0 && os2->usWinAscent + os2->usWinDescent > 0) {
        ascent_ = static_cast<int32_t>(std::lround(os2->usWinAscent * impl_->Scale));
        descent_ = static_cast<int32_t>(std::lround(os2->usWinDescent * impl_->Scale));
    } else {
        ascent_ = static_cast<int32_t>((f->size->metrics.ascender + 63) >> 6);
        descent_ = static_cast<int32_t>((-f->size->metrics.descender + 63) >> 6);
    }

    hb_face_t *hbFace = hb_font_get_face(impl_->Hb);
    // The flags follow the face's own tables: a substitution table means ligatures and contextual
    // shapes, and a positioning or kern table means kerning.
    if (hb_ot_layout_has_substitution(hbFace))
        languageInfo_ |= kGcpLigate | kGcpGlyphShape;
    if (hb_ot_layout_has_positioning(hbFace) || FT_HAS_KERNING(f))
        languageInfo_ |= kGcpUseKerning;
    // A face that maps either of these two code points is flagged for reordering.
    if (FT_Get_Char_Index(f, 0x05D0) || FT_Get_Char_Index(f, 0x0627))
        languageInfo_ |= kGcpReorder;
    // The double-byte flag depends only on the requested charset, not on what the face covers.
    if (log_.CharSet == kShiftJisCharset || log_.CharSet == kHangulCharset || log_.CharSet == kGb2312Charset ||
        log_.CharSet == kChineseBig5Charset)
        languageInfo_ |= kGcpDbcs;
}

tFont::~tFont() = default;

bool tFont::IsValid() const
{
    return impl_->Hb != nullptr;
}

std::string tFont::FamilyName() const
{
    // Empty when the font is invalid or FreeType found no family name.
    return IsValid() && impl_->Face->family_name ? impl_->Face->family_name : "";
}

namespace {

// A stretch of the text at one embedding level, in UTF-16 units.
struct tBidiRun {
    int Start = 0, Length = 0;
    FriBidiLevel Level = 0;
};

// The level runs of a paragraph in reading order, from the Unicode
// bidirectional algorithm; `rightToLeft` sets the base direction. `white`
// gets, per UTF-16 unit, whether the character is white space to the
// algorithm (it then reads at the paragraph's level at a line's end).
std::vector<tBidiRun> LevelRuns(std::u16string_view text, bool rightToLeft, std::vector<uint8_t> &white)
{
    // codePoints holds one entry per code point and unitOf holds its UTF-16 index. A surrogate
    // pair counts once, so a 4-unit text with a pair at units 1..2 gives unitOf {0, 1, 3}.
    std::vector<FriBidiChar> codePoints;
    std::vector<int> unitOf;
    for (size_t i = 0; i < text.size();) {
        char32_t c = text[i];
        size_t length = 1;
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            length = 2;
        }
        codePoints.push_back(c);
        unitOf.push_back(static_cast<int>(i));
        i += length;
    }
    const auto n = static_cast<FriBidiStrIndex>(codePoints.size());
    std::vector<FriBidiCharType> types(n);
    std::vector<FriBidiBracketType> brackets(n);
    // levels starts at the base level, so a failed analysis still leaves usable levels.
    std::vector<FriBidiLevel> levels(n, rightToLeft ? 1 : 0);
    fribidi_get_bidi_types(codePoints.data(), n, types.data());
    fribidi_get_bracket_types(codePoints.data(), n, types.data(), brackets.data());
    FriBidiParType base = rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
    // base is passed by address and FriBidi may update it. On failure, every code point is set
    // back to the base level.
    if (!fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(), n, &base, levels.data()))
        std::fill(levels.begin(), levels.end(), rightToLeft ? 1 : 0);

    white.assign(text.size(), 0);
    std::vector<tBidiRun> runs;
    for (FriBidiStrIndex i = 0; i < n; ++i) {
        // end is the UTF-16 index just after this code point, so both white and each run are
        // measured in units, with a pair covering two.
        const int end = i + 1 < n ? unitOf[i + 1] : static_cast<int>(text.size());
        std::fill(white.begin() + unitOf[i], white.begin() + end, FRIBIDI_IS_EXPLICIT_OR_BN_OR_WS(types[i]) ? 1 : 0);
        // Adjacent code points at the same level extend the current run, and a change of level
        // starts a new one, so the runs come out in reading order.
        if (!runs.empty() && runs.back().Level == levels[i])
            runs.back().Length = end - runs.back().Start;
        else
            runs.push_back({unitOf[i], end - unitOf[i], levels[i]});
    }
    return runs;
}

} // namespace

// Returns, for each visual position, the index of the item shown there. Only the levels and the
// white-space marks matter to the reordering, so every other item is typed as neutral.
std::vector<int32_t> VisualOrder(const std::vector<uint8_t> &levels, const std::vector<uint8_t> &whiteSpace,
                                 bool rightToLeft)
{
    const auto n = static_cast<FriBidiStrIndex>(levels.size());
    std::vector<int32_t> order(levels.size());
    for (FriBidiStrIndex i = 0; i < n; ++i)
        order[i] = i;
    // An empty input returns an empty order without calling FriBidi.
    if (n == 0)
        return order;
    std::vector<FriBidiLevel> lineLevels(levels.begin(), levels.end());
    std::vector<FriBidiCharType> types(levels.size());
    for (FriBidiStrIndex i = 0; i < n; ++i)
        types[i] = i < static_cast<FriBidiStrIndex>(whiteSpace.size()) && whiteSpace[i] ? FRIBIDI_TYPE_WS
                                                                                       : FRIBIDI_TYPE_ON;
    static_assert(sizeof(FriBidiStrIndex) == sizeof(int32_t));
    // If FriBidi fails, the order falls back to plain reading order, reversed for a right-to-left
    // paragraph.
    if (!fribidi_reorder_line(0, types.data(), n, 0, rightToLeft ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR,
                              lineLevels.data(), nullptr, order.data()))
        for (FriBidiStrIndex i = 0; i < n; ++i)
            order[i] = rightToLeft ? n - 1 - i : i;
    return order;
}

bool tFont::Shape(std::u16string_view text, bool rightToLeft, size_t maxGlyphs, tShapedText &out) const
{
    out = {};
    // out is reset first, so a false answer leaves it empty.
    if (!IsValid() || text.empty())
        return false;
    // Every level run is shaped in its own direction; the glyphs are
    // gathered in reading order first (a right-to-left run comes out of the
    // shaper in visual order and is turned round) and then placed on the
    // line as the bidirectional algorithm orders them.
    tShapedText read;
    std::vector<uint8_t> white;
    hb_buffer_t *buffer = hb_buffer_create();
    for (const tBidiRun &run : LevelRuns(text, rightToLeft, white)) {
        // maxGlyphs caps the total across all runs, so the run that reaches the cap is cut part
        // way through.
        if (read.Glyphs.size() >= maxGlyphs)
            break;
        hb_buffer_clear_contents(buffer);
        // The whole text goes in as context with only the run as the item. Shaping thus sees
        // neighbouring characters, and clusters are UTF-16 indices into the whole text, which is
        // what white is indexed by.
        hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t *>(text.data()), static_cast<int>(text.size()),
                            static_cast<unsigned>(run.Start), run.Length);
        const bool runRtl = run.Level % 2 != 0;
        hb_buffer_set_direction(buffer, runRtl ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
        hb_buffer_guess_segment_properties(buffer);
        hb_shape(impl_->Hb, buffer, nullptr, 0);
        unsigned count = 0;
        const hb_glyph_info_t *info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t *pos = hb_buffer_get_glyph_positions(buffer, nullptr);
        for (unsigned j = 0; j < count && read.Glyphs.size() < maxGlyphs; ++j) {
            // A right-to-left run comes out of the shaper in visual order, and reading it from the
            // end restores reading order.
            const unsigned i = runRtl ? count - 1 - j : j;
            read.Glyphs.push_back(static_cast<uint16_t>(info[i].codepoint));
            read.Advances.push_back(RoundPixels(pos[i].x_advance));
            read.Clusters.push_back(info[i].cluster);
            read.Levels.push_back(run.Level);
            read.WhiteSpace.push_back(info[i].cluster < white.size() ? white[info[i].cluster] : 0);
        }
    }
    hb_buffer_destroy(buffer);
    // All five arrays are permuted together by the visual order, so entry k of every array
    // describes the same glyph.
    for (int32_t i : VisualOrder(read.Levels, read.WhiteSpace, rightToLeft)) {
        out.Glyphs.push_back(read.Glyphs[i]);
        out.Advances.push_back(read.Advances[i]);
        out.Clusters.push_back(read.Clusters[i]);
        out.Levels.push_back(read.Levels[i]);
        out.WhiteSpace.push_back(read.WhiteSpace[i]);
    }
    return !out.Glyphs.empty();
}

int32_t tFont::TextWidth(std::u16string_view text) const
{
    tShapedText shaped;
    // Allows up to four glyphs per unit plus 16 and shapes left to right. An invalid font or empty
    // text gives 0.
    if (!Shape(text, false, text.size() * 4 + 16, shaped))
        return 0;
    int32_t width = 0;
    for (int32_t a : shaped.Advances)
        width += a;
    return width;
}

uint16_t tFont::GlyphOf(char32_t ch) const
{
    return IsValid() ? static_cast<uint16_t>(FT_Get_Char_Index(impl_->Face, ch)) : 0;
}

const tGlyphImage *tFont::Glyph(uint16_t glyph) const
{
    if (!IsValid())
        return nullptr;
    std::lock_guard lock(gFontMutex);
    // Lookup and insertion happen under gFontMutex. Pointers into an unordered_map survive
    // rehashing, so the returned image stays valid as long as the font lives.
    if (auto it = impl_->Glyphs.find(glyph); it != impl_->Glyphs.end())
        return &it->second;
    tGlyphImage image;
    // A glyph that fails to render is not cached, so it is tried again on the next call.
    if (!RenderGlyph(glyph, image))
        return nullptr;
    return &impl_->Glyphs.emplace(glyph, std::move(image)).first->second;
}

bool tFont::RenderGlyph(uint16_t glyph, tGlyphImage &out) const
{
    out = {};
    FT_Face f = impl_->Face;
    const FT_Int32 target = log_.Antialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
    // Uses the same load target as the HarfBuzz load flags set in the constructor, so rendering
    // and shaping hint alike.
    if (FT_Load_Glyph(f, glyph, FT_LOAD_DEFAULT | target) != 0)
        return false;
    // The slant and the emboldening work on the outline in the glyph slot, so both must come
    // before FT_Render_Glyph.
    if (impl_->Oblique)
        FT_GlyphSlot_Oblique(f->glyph);
    if (impl_->Embolden)
        FT_GlyphSlot_Embolden(f->glyph);
    if (FT_Render_Glyph(f->glyph, log_.Antialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
        return false;
    const FT_Bitmap &bm = f->glyph->bitmap;
    out.Left = f->glyph->bitmap_left;
    out.Top = f->glyph->bitmap_top;
    out.Width = static_cast<int32_t>(bm.width);
    out.Height = static_cast<int32_t>(bm.rows);
    out.Coverage.assign(static_cast<size_t>(out.Width) * out.Height, 0);
    for (int32_t y = 0; y < out.Height; ++y) {
        const unsigned char *row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
        for (int32_t x = 0; x < out.Width; ++x) {
            uint8_t c = 0;
            // Mono bitmaps pack eight pixels per byte, most significant bit first: x = 10 reads
            // byte 1 under mask 0x20, and a set bit gives full coverage of 255. Pixel modes other
            // than mono and gray stay 0.
            if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
                c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
            else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                c = row[x];
            out.Coverage[static_cast<size_t>(y) * out.Width + x] = c;
        }
    }
    return true;
}

int32_t tFont::LineThickness() const
{
    if (!IsValid())
        return 1;
    // Scales the underline thickness from font units and never goes below one pixel; an invalid
    // font answers 1.
    return std::max<int32_t>(1, static_cast<int32_t>(std::lround(impl_->Face->underline_thickness * impl_->Scale)));
}

int32_t tFont::UnderlineTop() const
{
    if (!IsValid())
        return ascent_;
    // underline_position is negative below the baseline, so its negation is the distance under the
    // baseline. The top centres the line there and is capped at Height() minus the thickness.
    const auto pos = static_cast<int32_t>(std::lround(-impl_->Face->underline_position * impl_->Scale));
    return std::min(ascent_ + pos - LineThickness() / 2, Height() - LineThickness());
}

int32_t tFont::StrikeOutTop() const
{
    const auto *os2 = IsValid() ? static_cast<const TT_OS2 *>(FT_Get_Sfnt_Table(impl_->Face, FT_SFNT_OS2)) : nullptr;
    // Without an OS/2 strike-out position, the line sits 30 percent of the ascent above the
    // baseline: an ascent of 20 gives 6 above and a top of 14.
    const int32_t above = os2 && os2->yStrikeoutPosition > 0
                              ? static_cast<int32_t>(std::lround(os2->yStrikeoutPosition * impl_->Scale))
                              : ascent_ * 3 / 10;
    return ascent_ - above;
}

} // namespace vocora
