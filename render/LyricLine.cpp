/*
 * Draws one lyric line of a song part at a media time. Setup fixes what holds for the whole part:
 * the font, ball, bounce heights and text-format margins, plus two band-sized bitmaps. SetLine
 * wraps and lays out one line, builds prefix widths of its glyphs, places each wrapped row by
 * alignment, picks the colour key and colours, and paints the unsung and sung looks once. Draw
 * turns a time into a wipe position in whole-text pixels, copies pieces of the two looks by the
 * part's text mode, then draws the ball. Setup must come before SetLine, and SetLine before Draw;
 * SetLine or SetAnimationKey give the looks a new draw version.
 */
#include "render/LyricLine.h"

#include "platform/CodePage.h"
#include "platform/SystemInfo.h"
#include "render/Bitmaps.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vocora {

// One instance shared by every caller, built on the first call (a function-local static, so C++
// makes that first construction thread-safe).
tRenderOptions &CurrentRenderOptions()
{
    static tRenderOptions options;
    return options;
}

int64_t tRenderOptions::Now() const
{
    // An empty Clock falls back to the system tick count, so callers can drive time only by
    // setting Clock.
    return Clock ? Clock() : static_cast<int64_t>(TickCount());
}

namespace {

// Underline thickness is the line height over this, at least 1: a 45-pixel line gets a 3-pixel
// bar.
constexpr int32_t kUnderlineDivisor = 15;

tColour Average(tColour a, tColour b)
{
    // Each channel is the truncated mean of the two, so 255 and 0 give 127.
    return RGB(static_cast<uint8_t>((RedOf(a) + RedOf(b)) / 2), static_cast<uint8_t>((GreenOf(a) + GreenOf(b)) / 2),
               static_cast<uint8_t>((BlueOf(a) + BlueOf(b)) / 2));
}

// A mask of w × h bytes, 1 where the text has ink.
struct tMask {
    int32_t Width = 0, Height = 0;
    std::vector<uint8_t> Bits;
    uint8_t *Row(int32_t y) { return Bits.data() + static_cast<size_t>(y) * Width; }
    const uint8_t *Row(int32_t y) const { return Bits.data() + static_cast<size_t>(y) * Width; }
};

// The inked pixels of a bitmap drawn on black.
tMask MaskOf(const tBitmap &scratch)
{
    // One byte per pixel. Any non-zero channel byte counts as ink, so the scratch must be drawn on
    // pure black; 24-bit bitmaps take the unrolled path.
    tMask mask{scratch.Width(), scratch.Height(), std::vector<uint8_t>(size_t(scratch.Width()) * scratch.Height())};
    const int bpp = BytesPerPixel(scratch.PixelFormat());
    for (int32_t y = 0; y < mask.Height; ++y) {
        const uint8_t *p = scratch.ScanLine(y);
        uint8_t *m = mask.Row(y);
        if (bpp == 3) {
            for (int32_t x = 0; x < mask.Width; ++x, p += 3)
                m[x] = (p[0] | p[1] | p[2]) != 0;
            continue;
        }
        for (int32_t x = 0; x < mask.Width; ++x, p += bpp) {
            uint8_t v = 0;
            for (int b = 0; b < bpp; ++b)
                v |= p[b];
            m[x] = v != 0;
        }
    }
    return mask;
}

// dst[i] |= src[i] for n bytes of two separate buffers, eight at a time.
void OrInto(uint8_t *dst, const uint8_t *src, size_t n)
{
    // memcpy does unaligned 64-bit loads and stores, and the tail loop handles the last n mod 8
    // bytes. The two buffers must not overlap; each caller here passes rows of different masks.
    size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        uint64_t a, b;
        std::memcpy(&a, dst + i, 8);
        std::memcpy(&b, src + i, 8);
        a |= b;
        std::memcpy(dst + i, &a, 8);
    }
    for (; i < n; ++i)
        dst[i] |= src[i];
}

// Every pixel within g of an inked pixel (a square of side 2g + 1), in two
// passes: the rows shifted left and right, then the rows above and below.
tMask Dilate(const tMask &m, int32_t g)
{
    // across is the horizontal pass and out the vertical one; both start as copies so their sizes
    // match m. With g = 1 one inked pixel becomes a 3 x 3 block; shifts stop at the row width, so
    // g wider than the mask cannot overrun.
    tMask across = m, out = m;
    const int32_t w = m.Width;
    for (int32_t y = 0; y < m.Height; ++y) {
        const uint8_t *src = m.Row(y);
        uint8_t *dst = across.Row(y);
        for (int32_t i = 1; i <= g && i < w; ++i) {
            OrInto(dst, src + i, static_cast<size_t>(w - i));
            OrInto(dst + i, src, static_cast<size_t>(w - i));
        }
    }
    for (int32_t y = 0; y < m.Height; ++y) {
        uint8_t *dst = out.Row(y);
        std::copy_n(across.Row(y), w, dst);
        // Rows above and below are clamped to the mask, so edge rows OR fewer neighbours.
        for (int32_t j = std::max(y - g, 0); j <= std::min(y + g, m.Height - 1); ++j)
            OrInto(dst, across.Row(j), static_cast<size_t>(w));
    }
    return out;
}

// The inked runs of each mask row as one-pixel-high fills.
void FillMask(tBitmap &bitmap, const tMask &mask, int32_t left, int32_t top, tColour colour)
{
    // Adjacent inked bytes merge into one run, so each horizontal run costs one FillRect at (left,
    // top) plus its mask offset.
    for (int32_t y = 0; y < mask.Height; ++y) {
        const uint8_t *m = mask.Row(y);
        for (int32_t x = 0; x < mask.Width;) {
            if (!m[x]) {
                ++x;
                continue;
            }
            const int32_t start = x;
            while (x < mask.Width && m[x])
                ++x;
            bitmap.FillRect({left + start, top + y, left + x, top + y + 1}, colour);
        }
    }
}

} // namespace

// options_ is kept as a reference, so the options must outlive this playback.
tLyricsPlayback::tLyricsPlayback(const tRenderOptions &options)
    : Ball(options.Working), options_(options)
{
}

void tLyricsPlayback::Setup(const tVocoraData *song, int32_t partIndex, bool makeShapes, bool measureOnly, bool blend,
                            bool halfSize, int32_t alignment, bool isPreview, bool staticText, int32_t bounceBase,
                            int32_t bandHeight, int32_t bandWidth)
{
    // A fresh draw version marks every cached copy of the old looks as stale.
    Song = song;
    PartIndex = partIndex;
    version_ = NewDrawVersion();
    MeasureOnly = measureOnly;
    Blend = blend;
    IsPreview = isPreview;
    StaticText = staticText;
    // Alignment from the caller counts only for previews; playback always centres.
    Alignment = isPreview ? alignment : 1;
    const tLyricsData *part = Part();
    // With no song or part, the bitmaps and layout keep whatever they held before.
    if (!song || !part)
        return;
    // The part's bounce base is scaled by the effective height in thousandths: base 40 at 500
    // gives a 20-pixel bounce.
    Bounces.Configure(options_.Bounce, bounceBase * options_.EffectiveBounceHeight() / 1000, options_.TrueBounce,
                      true);
    BallEnabled = !staticText && LoadPartBall(Ball, *part, makeShapes);

    // Negative band sizes become empty bitmaps rather than failing.
    for (tBitmap *b : {&UnsungBitmap, &SungBitmap}) {
        *b = tBitmap(std::max(bandWidth, 0), std::max(bandHeight, 0), options_.Working);
        b->Fill(song->BackgroundColour);
    }
    // States start as filled with the background and with nothing painted, which matches the
    // bitmaps just filled, so the first Refill with that colour only has an empty rectangle to
    // redo.
    for (tLookState *state : {&unsungState_, &sungState_})
        *state = {true, song->BackgroundColour, {}, {}};
    canvas_.Target = &UnsungBitmap;
    ApplyFontRecord(canvas_, part->LyricsFont, part->LyricsCharset);
    SetFontQuality(canvas_, false);
    FitFontToWidth(canvas_, song->PlayWidth, bandWidth);
    if (isPreview && halfSize)
        SetFontPointSize(canvas_, FontPointSize(canvas_) / 2);
    Underline = part->Underline;
    Engine.Prepare(canvas_, song->RightToLeft, song->AltDrawingMode, song->ExtraWordSeparatorChar());
    const tFontProbe probe = ProbeFont(canvas_.LogFont());
    XHeightTop = probe.XHeightTop;
    Ascent = probe.Ascent;
    HalfBallWidth = BallEnabled ? Ball.FrameWidth / 2 : 0;
    // Without a ball the x-height offset is zero, so no later layout value depends on it.
    if (!BallEnabled)
        XHeightTop = 0;

    // Any stored format past bubble is treated as plain.
    format_ = part->TextFormat <= kFormatBubble ? part->TextFormat : uint8_t{kFormatPlain};
    spacing_ = std::max<int32_t>(part->TextSpacing, 1);
    const int32_t s = spacing_;
    // Plain has no effect; a shadow is spacing pixels; a bubble is twice that, at least 2. Spacing
    // 3 gives 3 for a shadow and 6 for a bubble.
    EffectSize = format_ == kFormatPlain ? 0 : format_ == kFormatBubble ? std::max(2 * s, 2) : std::max(s, 1);
    RightOverhang = (format_ == kFormatShadowTR || format_ == kFormatShadowBR || format_ == kFormatBubble) ? s : 0;
    LeftOverhang = (format_ == kFormatShadowTL || format_ == kFormatShadowBL || format_ == kFormatBubble) ? s : 0;
    // The margins grow each copied rectangle toward the effect: a top-left shadow of size 3 gets
    // Top and Left -3, and a bubble of 6 gets 3 on every side.
    EffectMargins = {};
    if (format_ == kFormatShadowTL || format_ == kFormatShadowTR)
        EffectMargins.Top = -EffectSize;
    if (format_ == kFormatShadowBL || format_ == kFormatShadowBR)
        EffectMargins.Bottom = EffectSize;
    if (format_ == kFormatShadowTL || format_ == kFormatShadowBL)
        EffectMargins.Left = -EffectSize;
    if (format_ == kFormatShadowTR || format_ == kFormatShadowBR)
        EffectMargins.Right = EffectSize;
    if (format_ == kFormatBubble) {
        EffectMargins.Left = EffectMargins.Top = -(EffectSize / 2);
        EffectMargins.Right = EffectMargins.Bottom = EffectSize / 2;
    }
}

void tLyricsPlayback::SetLine(int32_t lineIndex, bool useRegions, tColour colourKey, bool videoBehind)
{
    LineIndex = lineIndex;
    useRegions_ = useRegions;
    // A new version because the looks are about to be repainted.
    version_ = NewDrawVersion();
    VideoBehind = videoBehind;
    const tLyricsData *part = Part();
    if (!part)
        return;
    const tTimingsLineType *line = Line();
    const int32_t bandWidth = UnsungBitmap.Width();
    const bool box = useRegions && !Song->CutoutText;
    // The wrap width leaves the margin on both sides: an 800-pixel band wraps at 680 inside the
    // overlay's box and at 740 otherwise.
    const int32_t wrapWidth = bandWidth - (box ? 2 * kBoxLineMargin : 2 * kLineMargin);
    // Without a line the engine still gets empty text, so the layout counts below come out empty.
    if (!line)
        Engine.SetText(u"", wrapWidth, options_.NiceWordwrap);
    else if (Song->Multibyte)
        Engine.SetText(line->WideText(), wrapWidth, options_.NiceWordwrap);
    else
        Engine.SetAnsiText(line->Text(), wrapWidth, options_.NiceWordwrap);

    BallSpace = 0;
    if (BallEnabled)
        BallSpace = Ball.FrameHeight() + (part->BallNoBounce ? 0 : Bounces.Height) - XHeightTop;
    LinePitch = canvas_.TextHeight(u"Tj") + EffectSize;
    // Top shadows push the first row down by the effect size and bubbles by half, so the effect
    // stays inside the bitmap.
    const int32_t firstTop = (format_ == kFormatShadowTL || format_ == kFormatShadowTR) ? EffectSize
                             : format_ == kFormatBubble                                 ? EffectSize / 2
                                                                                        : 0;
    Engine.LayOutLines(EffectSize, firstTop);

    // w(n) along the whole text, once per line.
    const tUnicodeFontEngine &whole = Engine.Whole();
    // widths_[n] is the width of the first n glyphs with widths_[0] = 0; its size minus one is
    // GlyphCount, which WidthOf and CharIndexAt rely on.
    widths_.assign(static_cast<size_t>(whole.GlyphCount()) + 1, 0);
    for (int32_t n = 1; n <= whole.GlyphCount(); ++n)
        widths_[n] = whole.RangeWidth(1, n);

    TotalWidth = TotalHeight = 0;
    const int32_t count = Engine.LineCount();
    if (count > 0) {
        const tUnicodeFontEngine &last = Engine.Line(count - 1);
        // The last row's offset plus its width is where the whole text ends in whole-text pixels;
        // the height is capped at the band.
        TotalWidth = last.TextOffset + last.LineWidth;
        TotalHeight = std::min(last.LineTop + last.LineHeight, UnsungBitmap.Height());
    }
    for (int32_t i = 0; i < count; ++i) {
        tUnicodeFontEngine &l = Engine.Line(i);
        // Centred: an 800 band and a 300 row give 250. Right without box: 800 - 300 - 30 = 470. A
        // row that would pass the right edge is pulled back, then held at 0.
        int32_t x = Alignment == 0   ? (box ? kBoxLineMargin : kLineMargin)
                    : Alignment == 2 ? bandWidth - l.LineWidth - (box ? kBoxLineMargin : kLineMargin)
                                     : bandWidth / 2 - l.LineWidth / 2;
        if (x + l.LineWidth > bandWidth)
            x = bandWidth - l.LineWidth;
        l.LineLeft = std::max(x, 0);
    }

    if (!MeasureOnly && line) {
        // The key and the fill.
        const tColour B = Song->BackgroundColour;
        const tPixelFormat pf = options_.Working;
        tColour fill = B;
        // Without full-screen video behind, the key is the background itself when it is
        // transparent (or cut out over full-screen video), else a nudged background so the fill
        // stays opaque. With video behind, the caller's key is used, and the fill either becomes
        // the key or moves off it.
        if (!videoBehind || !Song->FullScreenVideo) {
            ColourKey = (Song->BackgroundTransparent || (Song->CutoutText && Song->FullScreenVideo))
                            ? B
                            : Nudge(B, pf, false);
        } else {
            ColourKey = colourKey;
            if (Song->BackgroundTransparent && Song->CutoutText)
                fill = ColourKey;
            else if (B == ColourKey)
                fill = Nudge(B, pf, false);
        }
        // A colour equal to a transparent background is replaced by the fill it sits on; anything
        // else goes through Avoid with that fill and the key.
        auto avoid = [&](tColour c, tColour against) {
            return c == B && Song->BackgroundTransparent ? against : Avoid(c, against, ColourKey, pf);
        };
        auto avoidFormatting = [&](tColour c, tColour against) {
            c = avoid(c, against);
            // Formatting that lands on the key is nudged unless the song lets formatting be
            // transparent.
            return c == ColourKey && !Song->TransparentFormatting ? Nudge(c, pf, false) : c;
        };
        tColour sungFill = line->HighlightBackColour;
        // The sung fill follows the same rules: a transparent background means the band's fill,
        // and the key itself is nudged so the highlight never becomes see-through.
        if (sungFill == B && Song->BackgroundTransparent)
            sungFill = fill;
        else if (sungFill == ColourKey)
            sungFill = Nudge(sungFill, pf, false);

        // Only the sung look takes the part's underline.
        const tLook unsung{avoid(line->NormalColour, fill), avoidFormatting(line->FormattingColour, fill), fill, fill,
                           false};
        const tLook sung{avoid(line->HighlightColour, sungFill), avoidFormatting(line->HighlightFormattingColour,
                                                                                 sungFill),
                         sungFill, sungFill, Underline};
        Refill(UnsungBitmap, unsungState_, unsung.Fill);
        // In reveal-line mode the unsung look stays blank, since Draw copies only the sung look
        // there; static text still shows the unsung look.
        if (part->TextMode != kTextRevealLine || StaticText)
            for (int32_t i = 0; i < count; ++i)
                PaintLine(UnsungBitmap, Engine.Line(i), unsung, unsungState_.Painted);
        // The key mask is built after painting and covers only the painted rectangle.
        unsungState_.Mask = MakeKeyMask(UnsungBitmap, unsungState_.Painted, ColourKey, unsung.Fill);
        UnsungRegion = useRegions ? RegionFromKey(UnsungBitmap, ColourKey, pf) : tRegion();
        // Static text never draws the sung look, so it is not painted.
        if (!StaticText) {
            Refill(SungBitmap, sungState_, sung.Fill);
            for (int32_t i = 0; i < count; ++i)
                PaintLine(SungBitmap, Engine.Line(i), sung, sungState_.Painted);
            sungState_.Mask = MakeKeyMask(SungBitmap, sungState_.Painted, ColourKey, sung.Fill);
            SungRegion = useRegions ? RegionFromKey(SungBitmap, ColourKey, pf) : tRegion();
        }
    }
    // With no line LineStart keeps its old value.
    if (line)
        LineStart = line->StartTime;
    if (BallEnabled && !MeasureOnly)
        Bounces.Compute(Engine.Whole());
}

void tLyricsPlayback::Refill(tBitmap &look, tLookState &state, tColour fill)
{
    // When the look already holds this fill, only the rectangle lines painted is redone; a new
    // colour means a full fill. Either way the painted bounds and the mask are cleared, so the
    // mask must be rebuilt after painting.
    if (state.Filled && state.Fill == fill) {
        look.FillRect(state.Painted, fill);
    } else {
        look.Fill(fill);
        state.Filled = true;
        state.Fill = fill;
    }
    state.Painted = {};
    state.Mask = {};
}

void tLyricsPlayback::PaintLine(tBitmap &bitmap, tUnicodeFontEngine &line, const tLook &look, tMyRect &painted)
{
    // Grows painted by the part of r that lies on the bitmap.
    auto paint = [&](const tMyRect &r) { painted = Bounds(painted, Intersect(r, bitmap.Rect())); };
    canvas_.Target = &bitmap;
    canvas_.Transparent = true;
    tColour text = look.Text;
    // Blended previews draw text halfway to its background.
    if (IsPreview && Blend)
        text = Average(text, look.Background);
    // The bar starts d/2 below the baseline and is d high: a 30-pixel row gives d = 2, rows
    // baseline+1 to baseline+3.
    const int32_t d = std::max(1, line.LineHeight / kUnderlineDivisor);
    const tMyRect bar{line.LineLeft, Ascent + line.LineTop + d / 2, line.LineLeft + line.LineWidth,
                      Ascent + line.LineTop + d / 2 + d};

    if (format_ != kFormatPlain) {
        // The text's ink as a mask, g pixels of room on every side.
        const int32_t g = spacing_;
        // The text is drawn white on black with g pixels of room, then read back as a mask.
        tBitmap scratch(line.LineWidth + 2 * g, line.LineHeight + 2 * g, tPixelFormat::pf24bit);
        scratch.Fill(0);
        canvas_.Target = &scratch;
        canvas_.FontColour = 0xFFFFFF;
        line.DrawRange(canvas_, g, g, nullptr, -1, 1);
        tMask mask = MaskOf(scratch);
        if (look.Underline)
            for (int32_t y = bar.Top; y < bar.Bottom; ++y)
                for (int32_t x = bar.Left; x < bar.Right; ++x) {
                    // Bitmap coordinates of the bar turn into mask coordinates by undoing LineLeft
                    // and adding the g margin; bar pixels outside the mask are dropped.
                    const int32_t mx = x - line.LineLeft + g, my = y - line.LineTop + g;
                    if (mx >= 0 && my >= 0 && mx < mask.Width && my < mask.Height)
                        mask.Bits[size_t(my) * mask.Width + mx] = 1;
                }
        canvas_.Target = &bitmap;
        int32_t left = line.LineLeft - g, top = line.LineTop - g;
        if (format_ == kFormatBubble) {
            mask = Dilate(mask, g);
        } else {
            // A shadow is the mask shifted g in its direction: for bottom-right with g = 2, mask
            // column 2 lands at LineLeft + 2. A bubble stays centred and is dilated instead.
            left += (format_ == kFormatShadowTL || format_ == kFormatShadowBL) ? -g : g;
            top += (format_ == kFormatShadowTL || format_ == kFormatShadowTR) ? -g : g;
        }
        // The formatting goes down first so the text is drawn over it.
        FillMask(bitmap, mask, left, top, look.Formatting);
        paint({left, top, left + mask.Width, top + mask.Height});
    }
    canvas_.FontColour = text;
    // painted is handed to the canvas as Touched only while the text is drawn.
    canvas_.Touched = &painted;
    line.DrawRange(canvas_, line.LineLeft, line.LineTop, nullptr, -1, 1);
    canvas_.Touched = nullptr;
    if (look.Underline) {
        bitmap.FillRect(bar, text);
        paint(bar);
    }
}

int32_t tLyricsPlayback::WidthOf(int32_t n) const
{
    // n is clamped at both ends: 0 or less is 0, and past the last glyph is the full width.
    if (n <= 0)
        return 0;
    return widths_[std::min<size_t>(static_cast<size_t>(n), widths_.size() - 1)];
}

int32_t tLyricsPlayback::CharIndexAt(int32_t p) const
{
    // The first glyph index whose prefix width reaches p. With widths 0, 10, 25, 40: p 5 gives 0,
    // p 12 or 20 gives 1, p 25 gives 2, p 30 gives 3, and p past 40 falls through to 0.
    const int32_t count = GlyphCount();
    if (p < WidthOf(1))
        return 0;
    if (p < WidthOf(2))
        return 1;
    for (int32_t i = 1; i <= count; ++i)
        if (p <= WidthOf(i))
            return i;
    return 0;
}

double tLyricsPlayback::WipePosition(int32_t t) const
{
    const tLyricsData *part = Part();
    const tTimingsLineType *line = Line();
    // At or before the line's start, or with no line, nothing is wiped.
    if (t <= LineStart || !line)
        return 0;
    const int32_t count = GlyphCount();
    const tTimingsLineType *next = part->GetLine(LineIndex + 1);
    const auto &timings = line->Timings;
    // The wipe ends 1 ms before the next line starts; the last line ends 1000 ms after its start,
    // or at its last timing.
    int64_t end = next                ? int64_t{next->StartTime} - 1
                  : timings.empty()   ? int64_t{LineStart} + kLastLineWipeMs
                                      : int64_t{LineStart} + timings.back().Offset;
    int64_t startTime, endTime, finish;
    int32_t a, b;
    if (timings.empty()) {
        startTime = LineStart, a = 0, endTime = end, b = count;
        finish = end - options_.IntelliCrop;
    } else {
        // k is the last timing already reached; each segment runs from one timing's reveal count
        // to the next's.
        int k = -1;
        for (int i = 0; i < static_cast<int>(timings.size()); ++i)
            if (int64_t{timings[i].Offset} <= int64_t{t} - LineStart)
                k = i;
        if (k < 0) {
            startTime = LineStart, a = 0;
            endTime = int64_t{LineStart} + timings[0].Offset, b = timings[0].RevealCount;
        } else {
            startTime = int64_t{LineStart} + timings[k].Offset, a = timings[k].RevealCount;
            if (k + 1 < static_cast<int>(timings.size()))
                endTime = int64_t{LineStart} + timings[k + 1].Offset, b = timings[k + 1].RevealCount;
            else
                endTime = end, b = count;
        }
        // With timings the line counts as finished at its last timing, less IntelliCrop; from then
        // on the result is -1.
        finish = int64_t{LineStart} + timings.back().Offset - options_.IntelliCrop;
    }
    if (t >= finish)
        return -1;
    // Linear inside the segment. Start 1000, timings (500 ms, 3 glyphs) and (900 ms, 7 glyphs), t
    // 1200: k is -1, the segment runs 1000 to 1500 over glyphs 0 to 3, x is 0.4, giving 0.4 x
    // WidthOf(3).
    double x = endTime == startTime ? 0.0 : double(t - startTime) / double(endTime - startTime);
    x = std::clamp(x, 0.0, 1.0);
    return WidthOf(a) + (WidthOf(b) - WidthOf(a)) * x;
}

bool tLyricsPlayback::OnWordEdge(int32_t glyph) const
{
    // Glyphs before the first or after the last count as word edges.
    return glyph <= 0 || glyph > GlyphCount() || Engine.Whole().IsBreakAt(glyph, true, false);
}

void tLyricsPlayback::SetAnimationKey(tColour colour)
{
    Ball.ProtectFromColour(colour);
    // The ball frames change, so copies need a new version.
    version_ = NewDrawVersion();
}

void tLyricsPlayback::Composite(tBitmap &look, const tRegion &lookRegion, int32_t from, int32_t to, bool extendRight,
                                tDrawTarget &target, uint8_t alpha, tChangesList *changes, int32_t maxHeight, int32_t top,
                                tRegionRects *region)
{
    std::vector<tMyRect> lookRects;
    if (region)
        lookRects = lookRegion.Rects();
    // The look's identity picks its piece ids and mask.
    const bool sung = &look == &SungBitmap;
    for (int32_t i = 0; i < Engine.LineCount(); ++i) {
        const tUnicodeFontEngine &l = Engine.Line(i);
        // The range clipped to this wrapped line, in whole-text pixels; in a
        // line that mixes reading directions it shows in several stretches.
        const int32_t start = std::max(from, l.TextOffset), end = std::min(to, l.TextOffset + l.LineWidth);
        // Rows whose range misses [from, to) are skipped.
        if (start >= end)
            continue;
        for (const tReadingSpan &span : l.ReadingSpans(start - l.TextOffset, end - l.TextOffset)) {
            const int32_t left = l.LineLeft + span.Left, right = l.LineLeft + span.Right;
            // Effect margins go only on the row's outer edges, so stretches inside a row do not
            // overlap.
            const bool atLeftEdge = left <= l.LineLeft, atRightEdge = right >= l.LineLeft + l.LineWidth;
            tMyRect r{left, l.LineTop + EffectMargins.Top, right, 0};
            r.Bottom = std::min(r.Top + l.LineHeight + EffectMargins.Bottom, maxHeight);
            if (atLeftEdge)
                r.Left += EffectMargins.Left;
            if (atRightEdge)
                r.Right += EffectMargins.Right;
            // The overhang goes on the side where the stretch's reading starts
            // (or ends): the left where it reads left to right, else the right.
            const bool readsLeftToRight = span.LeftRead <= span.RightRead;
            const int32_t spanStart = l.TextOffset + std::min(span.LeftRead, span.RightRead);
            const int32_t spanEnd = l.TextOffset + std::max(span.LeftRead, span.RightRead);
            const bool startEdge = spanStart < 1 || OnWordEdge(CharIndexAt(spanStart));
            // The end edge tests the glyph after the last one in the stretch.
            const bool endEdge = spanEnd < 1 || OnWordEdge(CharIndexAt(spanEnd) + 1);
            int32_t &startSide = readsLeftToRight ? r.Left : r.Right, &endSide = readsLeftToRight ? r.Right : r.Left;
            const int32_t sign = readsLeftToRight ? 1 : -1;
            // A stretch starting on a word edge is widened outward by the left overhang plus
            // AddPixels; the end side grows by both overhangs only when extendRight is set.
            if (startEdge)
                startSide -= sign * (LeftOverhang + options_.AddPixels);
            if (endEdge && extendRight)
                endSide += sign * (LeftOverhang + RightOverhang + options_.AddPixels);
            r = Intersect(r, look.Rect());
            if (r.IsEmpty())
                continue;
            // Each look and row has its own piece id, so the target can tell copies apart between
            // frames.
            const uint32_t pieceId = (sung ? kPieceSung : kPieceUnsung) + static_cast<uint32_t>(i);
            // Source and destination share x; only y moves by top.
            target.KeyedCopy({this, pieceId}, look, version_, r, ColourKey, alpha, r.Top + top, r.Left,
                             options_.Working, sung ? &sungState_.Mask : &unsungState_.Mask);
            if (changes)
                changes->AddXYWH(r.Left, r.Top + top, r.Width(), r.Height());
            // The look's region rectangles are clipped to the copy and shifted by top.
            if (region)
                for (const tMyRect &piece : lookRects) {
                    tMyRect x = Intersect(piece, r);
                    if (x.IsEmpty())
                        continue;
                    x.Top += top;
                    x.Bottom += top;
                    region->push_back(x);
                }
        }
    }
}

std::pair<int32_t, int32_t> tLyricsPlayback::HighlightRange(double p, int32_t t) const
{
    const tUnicodeFontEngine &whole = Engine.Whole();
    const int32_t count = GlyphCount();
    const int32_t c = CharIndexAt(static_cast<int32_t>(p));
    const uint8_t mode = Part()->TextMode;
    // Chars mode lights the one glyph under p, nothing before the first.
    if (mode == kTextHighlightChars)
        return c == 0 ? std::pair{0, 0} : std::pair{WidthOf(c - 1), WidthOf(c)};
    if (mode == kTextHighlightWords || mode == kTextHighlightBlocks) {
        const bool extra = mode == kTextHighlightBlocks;
        int32_t start = c, end = c;
        // Words and blocks extend back and forward to breaks; blocks pass true for the extra break
        // kinds.
        while (start >= 1 && !whole.IsBreakAt(start, true, extra))
            --start;
        while (end + 1 <= count && !whole.IsBreakAt(end + 1, true, extra))
            ++end;
        return {WidthOf(start), WidthOf(end)};
    }
    // Timings: the segment between the current timing and the next.
    const auto &timings = Line()->Timings;
    if (timings.empty())
        return t > 0 ? std::pair{0, WidthOf(count)} : std::pair{0, 0};
    int k = -1;
    for (int i = 0; i < static_cast<int>(timings.size()); ++i)
        if (int64_t{timings[i].Offset} <= int64_t{t} - LineStart)
            k = i;
    if (k < 0)
        return t > LineStart ? std::pair{0, WidthOf(timings[0].RevealCount)} : std::pair{0, 0};
    int32_t from = timings[k].RevealCount;
    // A break glyph right after the segment's start, or at its end, is left unlit.
    if (whole.IsBreakAt(from + 1, true, false) && from + 1 <= count)
        ++from;
    int32_t to = k + 1 < static_cast<int>(timings.size()) ? timings[k + 1].RevealCount : count;
    if (to >= 1 && to <= count && whole.IsBreakAt(to, true, false))
        --to;
    return {WidthOf(from), WidthOf(to)};
}

void tLyricsPlayback::DrawBall(tDrawTarget &target, double p, int32_t top, tChangesList *changes, tRegionRects *region)
{
    const int32_t q = static_cast<int32_t>(p);
    int32_t found = -1;
    // The last row starting at or before q holds the wipe point.
    for (int32_t i = 0; i < Engine.LineCount(); ++i)
        if (Engine.Line(i).TextOffset <= q)
            found = i;
    if (found < 0)
        return;
    const tUnicodeFontEngine &l = Engine.Line(found);
    // Above the glyph being lit, where the wipe stands in it.
    const int32_t x = l.LineLeft + l.ReadingX(q - l.TextOffset) - HalfBallWidth;
    // Resting puts the ball's bottom at the top of the x-height; bouncing lifts it by the bounce
    // height at p.
    const int32_t resting = XHeightTop + l.LineTop + top - Ball.FrameHeight();
    const tLyricsData *part = Part();
    const int32_t y = part->BallNoBounce ? resting : resting - Bounces.HeightAt(p);
    const int32_t frame = Ball.BallFrame(part->BallSpinForward, !part->BallNoBounce, !part->BallNoAnimation, resting,
                                         y, options_.Now());
    // A negative frame draws no ball.
    if (frame < 0)
        return;
    const int32_t drawnY = part->BallNoBounce ? resting : y;
    target.KeyedCopy({this, kPieceBall}, Ball.Strip, version_, Ball.FrameRect(frame), Ball.KeyColour, 255, drawnY, x,
                     Ball.Working);
    if (changes)
        changes->AddXYWH(x, drawnY, Ball.FrameWidth, Ball.FrameHeight());
    // Only shaped balls add rectangles to the region.
    if (region && Ball.HasShape)
        for (tMyRect r : Ball.FrameShape(frame).Rects())
            region->push_back({r.Left + x, r.Top + drawnY, r.Right + x, r.Bottom + drawnY});
}

bool tLyricsPlayback::Draw(tBitmap &target, int32_t time, int32_t alpha, tChangesList *changes, int32_t maxHeight,
                           int32_t top, tRegionRects *region, bool animate)
{
    // Wraps the bitmap so both overloads share one path.
    tDrawTarget direct(target);
    return Draw(direct, time, alpha, changes, maxHeight, top, region, animate);
}

bool tLyricsPlayback::Draw(tDrawTarget &target, int32_t time, int32_t alpha, tChangesList *changes,
                           int32_t maxHeight, int32_t top, tRegionRects *region, bool animate)
{
    // Nothing is drawn for measuring, zero alpha or no line, and false is returned.
    if (MeasureOnly || alpha <= 0 || !Line())
        return false;
    const auto a = static_cast<uint8_t>(std::min(alpha, 255));
    // Static text or a still frame shows the whole unsung look and never reports finished.
    if (StaticText || !animate) {
        Composite(UnsungBitmap, UnsungRegion, 0, TotalWidth, true, target, a, changes, maxHeight, top, region);
        return false;
    }
    // Times before the line are held at 1 ms before it, so the wipe stays at 0.
    if (time < LineStart)
        time = LineStart - 1;
    double p = WipePosition(time);
    bool finished = false;
    // Once finished the whole width counts as wiped.
    if (p < 0) {
        p = TotalWidth;
        finished = true;
    }
    const auto column = static_cast<int32_t>(p);
    switch (Part()->TextMode) {
    case kTextStatic:
        Composite(UnsungBitmap, UnsungRegion, 0, TotalWidth, true, target, a, changes, maxHeight, top, region);
        break;
    case kTextHighlightLine:
        // Line modes pass false for extendRight so the wipe's edge stays at its column.
        Composite(UnsungBitmap, UnsungRegion, 0, TotalWidth, false, target, a, changes, maxHeight, top, region);
        Composite(SungBitmap, SungRegion, 0, column, false, target, a, changes, maxHeight, top, region);
        break;
    case kTextRevealLine:
        Composite(SungBitmap, SungRegion, 0, column, false, target, a, changes, maxHeight, top, region);
        break;
    default: {
        // Modes 3 to 6 lay the sung range over the full unsung look; an empty range copies
        // nothing.
        const auto [u, v] = HighlightRange(p, time);
        Composite(UnsungBitmap, UnsungRegion, 0, TotalWidth, true, target, a, changes, maxHeight, top, region);
        if (u != v)
            Composite(SungBitmap, SungRegion, u, v, true, target, a, changes, maxHeight, top, region);
        break;
    }
    }
    // The ball goes last, over the text.
    if (BallEnabled)
        DrawBall(target, p, top, changes, region);
    return finished;
}

} // namespace vocora
