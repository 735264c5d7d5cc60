#include "render/UnicodeFontEngine.h"

#include "platform/CodePage.h"

#include <algorithm>
#include <cmath>

namespace vocora {

// ---------------------------------------------------------------- one run

void tUnicodeFontEngine::Prepare(tCanvas &canvas, bool rightToLeft, bool simpleMode, char16_t extraBreakChar)
{
    canvas_ = &canvas;
    SetRightToLeftReading(canvas, rightToLeft);
    RightToLeft = rightToLeft;
    Flags = canvas.Font().LanguageInfo() & kFliMask;
    // The space and break glyph numbers are measured with placement even when
    // the engine was in simple mode before; otherwise a later switch back to
    // placed glyphs would compare against glyph 0.
    SimpleMode = false;
    SetText(u" ");
    spaceGlyph_ = GlyphsPlaced ? glyphs_[0] : 0;
    breakGlyph_ = 0;
    if (extraBreakChar != 0) {
        SetText(std::u16string(1, extraBreakChar));
        breakGlyph_ = GlyphsPlaced ? glyphs_[0] : 0;
    }
    SimpleMode = simpleMode;
    ExtraBreakChar = extraBreakChar;
    Text.clear();
    glyphCount_ = 0;
}

void tUnicodeFontEngine::SetText(std::u16string_view text)
{
    advances_.fill(0);
    glyphs_.fill(0);
    GlyphsPlaced = true;
    Text = text;
    glyphCount_ = 0;
    if (!canvas_) {
        GlyphsPlaced = false;
        return;
    }
    tShapedText shaped;
    const bool rtlReading = (canvas_->TextAlign & kTaRtlReading) != 0;
    if (!SimpleMode && canvas_->Font().Shape(text, rtlReading, kMaxGlyphs, shaped)) {
        glyphCount_ = static_cast<int32_t>(shaped.Glyphs.size());
        std::copy(shaped.Glyphs.begin(), shaped.Glyphs.end(), glyphs_.begin());
        std::copy(shaped.Advances.begin(), shaped.Advances.end(), advances_.begin());
        return;
    }
    // Character by character; only the first kMaxGlyphs characters are measured.
    GlyphsPlaced = false;
    glyphCount_ = static_cast<int32_t>(std::min<size_t>(text.size(), kMaxGlyphs));
    for (int32_t i = 0; i < glyphCount_; ++i)
        advances_[i] = canvas_->TextWidth(text.substr(i, 1));
}

void tUnicodeFontEngine::SetAnsiText(std::string_view text)
{
    SetText(Cp1252ToUtf16(text));
}

bool tUnicodeFontEngine::NormaliseRun(int32_t &first, int32_t &count) const
{
    if (count < 0)
        count = glyphCount_;
    if (first < 1)
        first = 1;
    if (int64_t{first} + count - 1 > glyphCount_)
        count = glyphCount_ - first + 1;
    if (count <= 0)
        return false;
    // Placed glyphs of a right-to-left text are in visual order: the run read
    // first lies at the right end. Unplaced characters stay in reading order.
    if (Mirrors())
        first = glyphCount_ - count - first + 2;
    return true;
}

int32_t tUnicodeFontEngine::RangeWidth(int32_t first, int32_t count) const
{
    if (!NormaliseRun(first, count))
        return 0;
    int32_t width = 0;
    for (int32_t i = first; i < first + count; ++i)
        width += advances_[i - 1];
    return width;
}

bool tUnicodeFontEngine::IsBreakAt(int32_t index, bool mirrored, bool includeExtra) const
{
    if (index <= 0 || index > glyphCount_)
        return true;
    if (mirrored && Mirrors())
        index = glyphCount_ - index + 1;
    if (GlyphsPlaced) {
        const uint16_t g = glyphs_[index - 1];
        if (!includeExtra)
            return g == spaceGlyph_;
        // Only the low glyph numbers take part, as in the placement tables of old.
        return g <= 255 && (g == spaceGlyph_ || (ExtraBreakChar != 0 && g == breakGlyph_));
    }
    const char16_t ch = static_cast<size_t>(index) <= Text.size() ? Text[index - 1] : u' ';
    return IsSpaceClass(ch) || (includeExtra && ExtraBreakChar != 0 && ch == ExtraBreakChar);
}

void tUnicodeFontEngine::CopyRange(tUnicodeFontEngine &source, int32_t first, bool trimBreaks, int32_t count)
{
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
    if (count == 0)
        return;
    const int32_t last = first + count - 1;
    if (trimBreaks) {
        for (int32_t i = first; i <= last && source.IsBreakAt(i, false, true); ++i)
            source.advances_[i - 1] = 0;
        for (int32_t i = last; i >= first && source.IsBreakAt(i, false, true); --i)
            source.advances_[i - 1] = 0;
    }
    std::copy_n(source.advances_.begin() + (first - 1), count, advances_.begin());
    std::copy_n(source.glyphs_.begin() + (first - 1), count, glyphs_.begin());
    if (static_cast<size_t>(first - 1) < source.Text.size())
        Text = source.Text.substr(first - 1, count);
}

void tUnicodeFontEngine::DrawRange(tCanvas &canvas, int32_t x, int32_t y, const tMyRect *clip, int32_t count,
                                   int32_t first) const
{
    if (!NormaliseRun(first, count))
        return;
    if (GlyphsPlaced) {
        canvas.DrawGlyphs(x, y, glyphs_.data() + first - 1, advances_.data() + first - 1, count, clip);
        return;
    }
    if (static_cast<size_t>(first - 1) >= Text.size())
        return;
    const auto chars = static_cast<int32_t>(std::min<size_t>(count, Text.size() - (first - 1)));
    canvas.DrawChars(x, y, Text.data() + first - 1, advances_.data() + first - 1, chars, clip);
}

bool tUnicodeFontEngine::IsSpaceClass(char16_t ch)
{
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
    if (index < 0 || index >= LineCount())
        return whole_;
    return *lines_[index];
}

int32_t tWordwrappedUnicodeFontEngine::FindBreak(int32_t first, int32_t last, int32_t maxWidth) const
{
    // Shortened one glyph at a time from the end read last; a line keeps at
    // least one glyph.
    int32_t width = whole_.RangeWidth(first, last - first + 1);
    while (width > maxWidth && first < last) {
        width -= whole_.RangeWidth(last, 1);
        --last;
    }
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
    const int32_t n = std::max(total / maxWidth + 1, 1);
    int32_t target = std::max(total / n, 1);
    const int32_t step = std::max((maxWidth - target) / 8, 20);
    const int32_t minimum = std::max(target / 2, 10);
    const int32_t initial = target;
    bool growing = true;
    const auto saved = whole_.advances_;

    for (;;) {
        whole_.advances_ = saved;
        GreedyWrap(target, lines);
        if (lines.size() < 2 || lines.back()->RangeWidth(1, -1) >= target / 2)
            break;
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
    if (full.size() < lines.size())
        lines = std::move(full);
    else
        whole_.advances_ = balancedAdvances;
}

void tWordwrappedUnicodeFontEngine::LayOutLines(int32_t spacing, int32_t top)
{
    const int32_t h = canvas_ ? canvas_->TextHeight(u"Tj") : 0;
    int32_t offset = 0;
    for (auto &line : lines_) {
        line->LineWidth = line->RangeWidth(1, -1);
        line->LineLeft = 0;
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
    if (designWidth == actualWidth || canvas.TextWidth(u"W") <= 0)
        return;
    std::u16string ruler;
    while (canvas.TextWidth(ruler) < designWidth && ruler.size() < kMaxFitRulerLength)
        ruler += u'W';
    int32_t size = FontPointSize(canvas);
    if (actualWidth < designWidth) {
        while (size >= kMinFontSize && canvas.TextWidth(ruler) >= actualWidth)
            SetFontPointSize(canvas, --size);
    } else {
        while (size <= kMaxFitFontSize && canvas.TextWidth(ruler) <= actualWidth)
            SetFontPointSize(canvas, ++size);
    }
}

} // namespace vocora
