/*
 * Measures and lays out one run of text, either as glyphs shaped by the canvas font or, in simple
 * mode or when shaping fails, as single characters, and wraps longer text into lines of such runs.
 * Positions are 1-based. order_ maps a reading position to an array entry, and PlaceInRow fills
 * readAt_ with the reading position at each visual place, so every SetText and CopyRange ends with
 * PlaceInRow. Prepare must come first: it binds the canvas and measures the space and break glyphs
 * that IsBreakAt compares with. The wrapped engine keeps the whole text in one engine and copies
 * each line out of it with CopyRange.
 */
#include "render/UnicodeFontEngine.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>

namespace vocora {

// ---------------------------------------------------------------- one run

void tUnicodeFontEngine::Prepare(tCanvas &canvas, bool rightToLeft, bool simpleMode, char16_t extraBreakChar)
{
    canvas_ = &canvas;
    // Set before measuring, since SetText takes the reading direction from the canvas TextAlign.
    SetRightToLeftReading(canvas, rightToLeft);
    RightToLeft = rightToLeft;
    Flags = canvas.Font().LanguageInfo() & kFliMask;
    // The space and break glyph numbers are measured with placement even when
    // the engine was in simple mode before; otherwise a later switch back to
    // placed glyphs would compare against glyph 0.
    SimpleMode = false;
    SetText(u" ");
    // Stays 0 when the font could not shape the space.
    spaceGlyph_ = GlyphsPlaced ? glyphs_[0] : 0;
    breakGlyph_ = 0;
    if (extraBreakChar != 0) {
        SetText(std::u16string(1, extraBreakChar));
        breakGlyph_ = GlyphsPlaced ? glyphs_[0] : 0;
    }
    SimpleMode = simpleMode;
    ExtraBreakChar = extraBreakChar;
    // The measuring texts are dropped, so the engine starts with an empty run.
    Text.clear();
    glyphCount_ = 0;
}

void tUnicodeFontEngine::SetText(std::u16string_view text)
{
    // All arrays are zeroed so entries past the new glyph count keep nothing from the previous
    // text.
    advances_.fill(0);
    glyphs_.fill(0);
    levels_.fill(0);
    whiteSpace_.fill(0);
    clusters_.fill(0);
    GlyphsPlaced = true;
    Text = text;
    glyphCount_ = 0;
    // Without a canvas nothing is measured and the run stays empty.
    if (!canvas_) {
        GlyphsPlaced = false;
        return;
    }
    tShapedText shaped;
    const bool rtlReading = (canvas_->TextAlign & kTaRtlReading) != 0;
    // Shaping is capped at kMaxGlyphs glyphs; when it fails the text falls through to characters.
    if (!SimpleMode && canvas_->Font().Shape(text, rtlReading, kMaxGlyphs, shaped)) {
        glyphCount_ = static_cast<int32_t>(shaped.Glyphs.size());
        std::copy(shaped.Glyphs.begin(), shaped.Glyphs.end(), glyphs_.begin());
        std::copy(shaped.Advances.begin(), shaped.Advances.end(), advances_.begin());
        std::copy(shaped.Levels.begin(), shaped.Levels.end(), levels_.begin());
        std::copy(shaped.WhiteSpace.begin(), shaped.WhiteSpace.end(), whiteSpace_.begin());
        std::copy(shaped.Clusters.begin(), shaped.Clusters.end(), clusters_.begin());
        // Reading order is the order of the characters the glyphs come from;
        // glyphs of one character read as their run does.
        std::vector<int16_t> read(static_cast<size_t>(glyphCount_));
        for (int32_t v = 0; v < glyphCount_; ++v)
            read[v] = static_cast<int16_t>(v + 1);
        // Example: an RTL word of three characters shaped into visual glyphs with clusters 2, 1, 0
        // sorts to read = 3, 2, 1. Glyphs tied on one cluster read from the higher array index
        // first at odd levels.
        std::stable_sort(read.begin(), read.end(), [&](int16_t a, int16_t b) {
            const uint32_t ca = shaped.Clusters[a - 1], cb = shaped.Clusters[b - 1];
            if (ca != cb)
                return ca < cb;
            return (levels_[a - 1] & 1) ? a > b : a < b;
        });
        // order_[k - 1] is the 1-based array entry of the glyph read k-th.
        std::copy(read.begin(), read.end(), order_.begin());
        PlaceInRow();
        return;
    }
    // Character by character; only the first kMaxGlyphs characters are measured.
    GlyphsPlaced = false;
    glyphCount_ = static_cast<int32_t>(std::min<size_t>(text.size(), kMaxGlyphs));
    for (int32_t i = 0; i < glyphCount_; ++i) {
        // Each character is measured alone, so widths between neighbours do not enter the
        // advances.
        advances_[i] = canvas_->TextWidth(text.substr(i, 1));
        levels_[i] = rtlReading ? 1 : 0;
        whiteSpace_[i] = IsSpaceClass(text[i]);
        order_[i] = static_cast<int16_t>(i + 1);
        clusters_[i] = static_cast<uint16_t>(i);
    }
    PlaceInRow();
}

void tUnicodeFontEngine::SetAnsiText(std::string_view text)
{
    SetText(Cp1252ToUtf16(text));
}

void tUnicodeFontEngine::PlaceInRow()
{
    // Placed glyphs stand in the arrays in visual order; characters stand in
    // reading order and are drawn turned round when they read right to left.
    for (int32_t k = 1; k <= glyphCount_; ++k) {
        const int32_t a = order_[k - 1];
        // Characters at an odd level are turned round. For example, with three RTL characters the
        // one read first stands at visual place 3.
        const int32_t v = GlyphsPlaced || !(levels_[a - 1] & 1) ? a : glyphCount_ - a + 1;
        readAt_[v - 1] = static_cast<int16_t>(k);
    }
}

bool tUnicodeFontEngine::NormaliseRun(int32_t &first, int32_t &count) const
{
    // A negative count means up to the end of the run.
    if (count < 0)
        count = glyphCount_;
    if (first < 1)
        first = 1;
    // Computed in 64 bits so a huge count cannot overflow. For example, first 3 and count 10 on
    // five glyphs give count 3.
    if (int64_t{first} + count - 1 > glyphCount_)
        count = glyphCount_ - first + 1;
    return count > 0;
}

int32_t tUnicodeFontEngine::RangeWidth(int32_t first, int32_t count) const
{
    if (!NormaliseRun(first, count))
        return 0;
    int32_t width = 0;
    // Summed in reading order over AdvanceRead.
    for (int32_t k = first; k < first + count; ++k)
        width += AdvanceRead(k);
    return width;
}

bool tUnicodeFontEngine::IsBreakAt(int32_t index, bool mirrored, bool includeExtra) const
{
    // Places outside the run count as breaks, so FindBreak may end a line after the last glyph.
    if (index <= 0 || index > glyphCount_)
        return true;
    // mirrored takes index as a reading position and turns it into an array entry.
    if (mirrored)
        index = order_[index - 1];
    if (GlyphsPlaced) {
        const uint16_t g = glyphs_[index - 1];
        if (!includeExtra)
            return g == spaceGlyph_;
        // Only the low glyph numbers take part, as in the placement tables of old.
        return g <= 255 && (g == spaceGlyph_ || (ExtraBreakChar != 0 && g == breakGlyph_));
    }
    // A place past the stored text reads as a space.
    const char16_t ch = static_cast<size_t>(index) <= Text.size() ? Text[index - 1] : u' ';
    return IsSpaceClass(ch) || (includeExtra && ExtraBreakChar != 0 && ch == ExtraBreakChar);
}

void tUnicodeFontEngine::CopyRange(tUnicodeFontEngine &source, int32_t first, bool trimBreaks, int32_t count)
{
    // A run that normalises to nothing copies as an empty run with the source's settings.
    if (!source.NormaliseRun(first, count)) {
        first = 1;
        count = 0;
    }
    RightToLeft = source.RightToLeft;
    GlyphsPlaced = source.GlyphsPlaced;
    Flags = source.Flags;
    canvas_ = source.canvas_;
    spaceGlyph_ = source.spaceGlyph_;
    breakGlyph_ = source.breakGlyph_;
    ExtraBreakChar = source.ExtraBreakChar;
    SimpleMode = source.SimpleMode;
    glyphCount_ = count;
    Text.clear();
    advances_.fill(0);
    glyphs_.fill(0);
    levels_.fill(0);
    whiteSpace_.fill(0);
    clusters_.fill(0);
    if (count == 0)
        return;
    const int32_t last = first + count - 1;
    // Leading and trailing breaks get zero advances in the source too; BalancedWrap saves and
    // restores the source advances around each try.
    if (trimBreaks) {
        for (int32_t k = first; k <= last && source.IsBreakAt(k, true, true); ++k)
            source.advances_[source.order_[k - 1] - 1] = 0;
        for (int32_t k = last; k >= first && source.IsBreakAt(k, true, true); --k)
            source.advances_[source.order_[k - 1] - 1] = 0;
    }
    // Characters are copied as one slice, since their array order is reading order.
    if (!GlyphsPlaced) {
        // Characters: array order is reading order.
        std::copy_n(source.advances_.begin() + (first - 1), count, advances_.begin());
        std::copy_n(source.levels_.begin() + (first - 1), count, levels_.begin());
        std::copy_n(source.whiteSpace_.begin() + (first - 1), count, whiteSpace_.begin());
        for (int32_t k = 1; k <= count; ++k) {
            order_[k - 1] = static_cast<int16_t>(k);
            clusters_[k - 1] = static_cast<uint16_t>(k - 1);
        }
        if (static_cast<size_t>(first - 1) < source.Text.size())
            Text = source.Text.substr(first - 1, count);
        PlaceInRow();
        return;
    }
    // The characters of the run: from the first glyph read up to the glyph
    // read after the run.
    const size_t from = std::min<size_t>(source.clusters_[source.order_[first - 1] - 1], source.Text.size());
    // Example: if the run's first glyph comes from character 4 and the glyph read after it from
    // character 9, Text holds characters 4 to 8.
    const size_t to = last < source.glyphCount_ ? source.clusters_[source.order_[last] - 1] : source.Text.size();
    Text = source.Text.substr(from, std::max(to, from) - from);
    // The glyphs read in the run are set out again as a line of their own.
    std::vector<uint8_t> levels(static_cast<size_t>(count)), white(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t a = source.order_[first - 1 + i] - 1;
        levels[i] = source.levels_[a];
        white[i] = source.whiteSpace_[a];
    }
    // visual[v] is the 0-based run position shown at visual place v.
    const std::vector<int32_t> visual = VisualOrder(levels, white, RightToLeft);
    for (int32_t v = 0; v < count; ++v) {
        const int32_t i = visual[v];
        const int32_t a = source.order_[first - 1 + i] - 1;
        glyphs_[v] = source.glyphs_[a];
        advances_[v] = source.advances_[a];
        levels_[v] = source.levels_[a];
        whiteSpace_[v] = source.whiteSpace_[a];
        // Clusters are rebased to the start of the copied Text.
        clusters_[v] = static_cast<uint16_t>(source.clusters_[a] - std::min<size_t>(source.clusters_[a], from));
        // Builds the new order_ as the inverse of the visual layout.
        order_[i] = static_cast<int16_t>(v + 1);
    }
    PlaceInRow();
}

void tUnicodeFontEngine::DrawRange(tCanvas &canvas, int32_t x, int32_t y, const tMyRect *clip, int32_t count,
                                   int32_t first) const
{
    if (!NormaliseRun(first, count))
        return;
    const int32_t last = first + count - 1;
    if (!GlyphsPlaced) {
        if (static_cast<size_t>(first - 1) >= Text.size())
            return;
        // Never more characters than Text holds from first on.
        const auto chars = static_cast<int32_t>(std::min<size_t>(count, Text.size() - (first - 1)));
        // Turned round, the characters read after the run stand left of it.
        const int32_t offset =
            (levels_[0] & 1) ? RangeWidth(first + chars, -1) : RangeWidth(1, first - 1);
        canvas.DrawChars(x + offset, y, Text.data() + first - 1, advances_.data() + first - 1, chars, clip);
        return;
    }
    // Each stretch of the row whose glyphs are all in the run is drawn where it stands.
    int32_t pen = 0;
    // Glyphs outside the run only move the pen, so the run's glyphs keep their place in the whole
    // row.
    for (int32_t v = 1; v <= glyphCount_;) {
        if (ReadAt(v) < first || ReadAt(v) > last) {
            pen += advances_[v - 1];
            ++v;
            continue;
        }
        const int32_t from = v, left = pen;
        while (v <= glyphCount_ && ReadAt(v) >= first && ReadAt(v) <= last)
            pen += advances_[v++ - 1];
        canvas.DrawGlyphs(x + left, y, glyphs_.data() + from - 1, advances_.data() + from - 1, v - from, clip);
    }
}

std::vector<tReadingSpan> tUnicodeFontEngine::ReadingSpans(int32_t from, int32_t to) const
{
    std::vector<tReadingSpan> spans;
    if (from >= to)
        return spans;
    std::array<int32_t, kMaxGlyphs + 1> start{};
    // start[k] is the width read before reading position k + 1.
    for (int32_t k = 1; k <= glyphCount_; ++k)
        start[k] = start[k - 1] + AdvanceRead(k);
    int32_t x = 0;
    for (int32_t v = 1; v <= glyphCount_; ++v) {
        const int32_t k = ReadAt(v), a = AdvanceRead(k), s = start[k - 1];
        const int32_t lo = std::max(from, s), hi = std::min(to, s + a);
        if (lo < hi) {
            // RTL pieces are mirrored within their glyph. For example, with a = 20, s = 100, from
            // 102 and to 110, LTR gives x + 2 to x + 10 and RTL gives x + 10 to x + 18.
            const tReadingSpan piece = (levels_[order_[k - 1] - 1] & 1)
                                           ? tReadingSpan{x + a - (hi - s), x + a - (lo - s), hi, lo}
                                           : tReadingSpan{x + (lo - s), x + (hi - s), lo, hi};
            // A piece touching the previous one on the right extends it.
            if (!spans.empty() && spans.back().Right == piece.Left) {
                spans.back().Right = piece.Right;
                spans.back().RightRead = piece.RightRead;
            } else {
                spans.push_back(piece);
            }
        }
        x += a;
    }
    return spans;
}

int32_t tUnicodeFontEngine::ReadingX(int32_t p) const
{
    // The left edge of each glyph in the row, indexed by reading position.
    std::array<int32_t, kMaxGlyphs> left{}; // per glyph read
    int32_t x = 0;
    for (int32_t v = 1; v <= glyphCount_; ++v) {
        left[ReadAt(v) - 1] = x;
        x += AdvanceRead(ReadAt(v));
    }
    int32_t s = 0, lastInk = 0;
    for (int32_t k = 1; k <= glyphCount_; ++k) {
        const int32_t a = AdvanceRead(k);
        // Zero-width glyphs, such as trimmed breaks, are never hit.
        if (a <= 0)
            continue;
        const bool rtl = levels_[order_[k - 1] - 1] & 1;
        if (p < s + a)
            return rtl ? left[k - 1] + a - (p - s) : left[k - 1] + (p - s);
        lastInk = rtl ? left[k - 1] : left[k - 1] + a;
        s += a;
    }
    // At or past the end: where the glyph read last ends.
    return s > 0 ? lastInk : (RightToLeft ? -p : p);
}

bool tUnicodeFontEngine::IsSpaceClass(char16_t ch)
{
    // Controls, space, DEL, the C1 range up to no-break space, and the Unicode spaces and line and
    // paragraph separators count as spaces.
    return ch <= 32 || (ch >= 127 && ch <= 160) || ch == 0x1680 || (ch >= 0x2000 && ch <= 0x200A) || ch == 0x2028 ||
           ch == 0x2029 || ch == 0x202F || ch == 0x3000;
}

// ---------------------------------------------------------------- wrapped text

void tWordwrappedUnicodeFontEngine::Prepare(tCanvas &canvas, bool rightToLeft, bool simpleMode,
                                            char16_t extraBreakChar)
{
    canvas_ = &canvas;
    RightToLeft = rightToLeft;
    ExtraBreakChar = extraBreakChar;
    lines_.clear();
    // The whole text engine gets the same settings; the old lines are dropped.
    whole_.Prepare(canvas, rightToLeft, simpleMode, extraBreakChar);
}

void tWordwrappedUnicodeFontEngine::SetText(std::u16string_view text, int32_t maxWidth, bool balanced)
{
    whole_.SetText(text);
    Wrap(maxWidth, balanced);
}

void tWordwrappedUnicodeFontEngine::SetAnsiText(std::string_view text, int32_t maxWidth, bool balanced)
{
    whole_.SetAnsiText(text);
    Wrap(maxWidth, balanced);
}

void tWordwrappedUnicodeFontEngine::Wrap(int32_t maxWidth, bool balanced)
{
    if (balanced)
        BalancedWrap(maxWidth, lines_);
    else
        GreedyWrap(maxWidth, lines_);
}

tUnicodeFontEngine &tWordwrappedUnicodeFontEngine::Line(int32_t index)
{
    // An index out of range gives the whole text.
    if (index < 0 || index >= LineCount())
        return whole_;
    return *lines_[index];
}

int32_t tWordwrappedUnicodeFontEngine::FindBreak(int32_t first, int32_t last, int32_t maxWidth) const
{
    // Shortened one glyph at a time from the end read last; a line keeps at
    // least one glyph.
    int32_t width = whole_.RangeWidth(first, last - first + 1);
    // Example: glyphs 1 to 10 of width 10 with maxWidth 55 shorten to last = 5.
    while (width > maxWidth && first < last) {
        width -= whole_.RangeWidth(last, 1);
        --last;
    }
    // The line ends cleanly when the next glyph is a break or the text ends here.
    if (whole_.IsBreakAt(last + 1, true, true) || last >= whole_.GlyphCount())
        return last;
    for (int32_t i = last; i >= first; --i)
        if (whole_.IsBreakAt(i, true, true))
            return i;
    return last; // one word wider than the line is cut
}

void tWordwrappedUnicodeFontEngine::GreedyWrap(int32_t maxWidth, tEngineLines &lines)
{
    lines.clear();
    const int32_t n = whole_.GlyphCount();
    for (int32_t c = 1; c <= n;) {
        // A line runs from c to the break found, so each loop advances at least one glyph.
        const int32_t b = FindBreak(c, n, maxWidth);
        auto line = std::make_unique<tUnicodeFontEngine>();
        line->CopyRange(whole_, c, true, b - c + 1);
        lines.push_back(std::move(line));
        c = b + 1;
    }
}

void tWordwrappedUnicodeFontEngine::BalancedWrap(int32_t maxWidth, tEngineLines &lines)
{
    // A width below one pixel would divide by zero below; every glyph then
    // stands on a line of its own, as at one pixel.
    maxWidth = std::max(maxWidth, 1);
    const int32_t total = whole_.RangeWidth(1, -1);
    // Example: total 1000 and maxWidth 400 give n = 3, target 333, step 20 and minimum 166.
    const int32_t n = std::max(total / maxWidth + 1, 1);
    int32_t target = std::max(total / n, 1);
    const int32_t step = std::max((maxWidth - target) / 8, 20);
    const int32_t minimum = std::max(target / 2, 10);
    const int32_t initial = target;
    bool growing = true;
    // Saved because each GreedyWrap zeroes trimmed break advances in whole_.
    const auto saved = whole_.advances_;

    for (;;) {
        whole_.advances_ = saved;
        GreedyWrap(target, lines);
        // Done when the text fits on one line or the last line is at least half the target wide.
        if (lines.size() < 2 || lines.back()->RangeWidth(1, -1) >= target / 2)
            break;
        // The target grows first; once it passes maxWidth it restarts from the initial value and
        // shrinks until it nears the minimum.
        if (growing && target + step <= maxWidth) {
            target += step;
            continue;
        }
        if (growing) {
            target = initial;
            growing = false;
        }
        if (target - step <= minimum)
            break;
        target -= step;
    }

    const auto balancedAdvances = whole_.advances_;
    whole_.advances_ = saved;
    tEngineLines full;
    GreedyWrap(maxWidth, full);
    // The balanced lines are kept only when a full-width wrap would not use fewer lines.
    if (full.size() < lines.size())
        lines = std::move(full);
    else
        whole_.advances_ = balancedAdvances;
}

void tWordwrappedUnicodeFontEngine::LayOutLines(int32_t spacing, int32_t top)
{
    // One height per line, measured on "Tj"; zero without a canvas.
    const int32_t h = canvas_ ? canvas_->TextHeight(u"Tj") : 0;
    int32_t offset = 0;
    for (auto &line : lines_) {
        line->LineWidth = line->RangeWidth(1, -1);
        line->LineLeft = 0;
        // TextOffset is the width of all earlier lines, counted as one row.
        line->TextOffset = offset;
        line->LineHeight = spacing + h;
        line->LineTop = top;
        offset += line->LineWidth;
        top += spacing + h;
    }
}

// ---------------------------------------------------------------- utilities

void SetRightToLeftReading(tCanvas &canvas, bool rightToLeft)
{
    canvas.TextAlign = rightToLeft ? kTaRtlReading : 0;
}

void SetFontQuality(tCanvas &canvas, bool smooth)
{
    tLogFont log = canvas.LogFont();
    log.Antialiased = smooth;
    canvas.SetFont(log);
}

namespace {
constexpr int32_t kDefaultFontSize = 28;
constexpr int32_t kMinFontSize = 2;
constexpr int32_t kMaxFitFontSize = 998;
constexpr size_t kMaxFitRulerLength = 10000;
} // namespace

int32_t FontPointSize(const tCanvas &canvas)
{
    // Pixel height back to points at the screen's pixels per inch, rounded.
    return static_cast<int32_t>(std::lround(canvas.LogFont().Height * 72.0 / kScreenPixelsPerInch));
}

void SetFontPointSize(tCanvas &canvas, int32_t points)
{
    tLogFont log = canvas.LogFont();
    log.Height = PointsToPixels(points);
    canvas.SetFont(log);
}

void ApplyFontRecord(tCanvas &canvas, const tFontRecord &record, uint8_t charset)
{
    tLogFont log = canvas.LogFont();
    // An empty name gives Arial, and a size below two points gives 28.
    log.FaceName = record.Name.Length ? Cp1252ToUtf8(record.Name.View()) : "Arial";
    log.Height = PointsToPixels(record.Size < kMinFontSize ? kDefaultFontSize : record.Size);
    log.Bold = record.Style & kFontBold;
    log.Italic = record.Style & kFontItalic;
    log.Underline = record.Style & kFontUnderline;
    log.StrikeOut = record.Style & kFontStrikeOut;
    log.CharSet = charset;
    canvas.SetFont(log);
    canvas.FontColour = record.Colour;
}

void FitFontToWidth(tCanvas &canvas, int32_t designWidth, int32_t actualWidth)
{
    // Nothing changes when the widths match, and a font with no W width would never build the
    // ruler.
    if (designWidth == actualWidth || canvas.TextWidth(u"W") <= 0)
        return;
    std::u16string ruler;
    // A ruler of W's at least designWidth wide, capped in length.
    while (canvas.TextWidth(ruler) < designWidth && ruler.size() < kMaxFitRulerLength)
        ruler += u'W';
    int32_t size = FontPointSize(canvas);
    if (actualWidth < designWidth) {
        // Example: design 800 and actual 400 shrink the font until the ruler is narrower than 400,
        // or the size drops below kMinFontSize; a wider actual width grows it until the ruler
        // passes that width.
        while (size >= kMinFontSize && canvas.TextWidth(ruler) >= actualWidth)
            SetFontPointSize(canvas, --size);
    } else {
        while (size <= kMaxFitFontSize && canvas.TextWidth(ruler) <= actualWidth)
            SetFontPointSize(canvas, ++size);
    }
}

} // namespace vocora
