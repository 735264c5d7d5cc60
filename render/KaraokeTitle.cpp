/*
 * Animates the song title block onto a screen-sized bitmap and then fades it away. Prepare stores
 * the effect, builds the background and lays the title lines into TextBlock. Each Frame restores
 * Screen from Background and turns the clock into a progress value f. Place then decides which
 * part of the block shows and where, and CompositeText keys that part onto Screen while recording
 * the old and new block rectangles in Changes. RenderTitleAt drives the same object with a stepped
 * clock.
 */
#include "render/KaraokeTitle.h"

#include "platform/CodePage.h"
#include "platform/SystemInfo.h"
#include "render/Bitmaps.h"
#include "render/KaraokeBackground.h"
#include "render/UnicodeFontEngine.h"

#include <algorithm>

namespace vocora {

namespace {
constexpr int64_t kProgressDivisor = 90; // f = elapsed ms x speed factor div 90
constexpr int64_t kRevealEnd = 100;      // a reveal ends at f = 100, a scroll at 200
constexpr int64_t kScrollEnd = 200;
constexpr uint32_t kFadeStepMs = 3; // 255 steps: a 765 ms fade-out
constexpr int32_t kOpaque = 255;
constexpr uint8_t kTileMode = 1;

bool IsScroll(int effect) { return effect >= kTitleScrollTop && effect <= kTitleScrollRight; }
bool IsReveal(int effect) { return effect >= kTitleRevealTop && effect <= kTitleRevealHorizontally; }
} // namespace

tTitleEffect::tTitleEffect() : Clock(TickCount), canvas_(&TextBlock) {}

void tTitleEffect::Prepare(int effect, int speed, bool showPicture, std::string_view pictureFileName,
                           const tStream &pictureStream, tColour backgroundColour, bool rightToLeft,
                           std::u16string_view songName, std::u16string_view artist, std::u16string_view year,
                           uint8_t charset, const tFontRecord &titleFont, bool fadeOut, bool fadeIn,
                           bool maintainAspect, bool tile, int32_t designWidth, int32_t height, int32_t width,
                           tPixelFormat working)
{
    working_ = working;
    backgroundColour_ = backgroundColour;
    // The wrap also handles negative numbers: with N effects, -1 becomes N - 1 and N becomes 0.
    Effect = ((effect % kTitleEffectCount) + kTitleEffectCount) % kTitleEffectCount;
    // Speed 0 gives factor 1, so f reaches 100 after 9000 ms; speed 2 gives factor 3 and 3000 ms.
    SpeedFactor = speed + 1;
    DesignWidth = designWidth;
    RightToLeft = rightToLeft;
    FadeIn = fadeIn;
    FadeOut = fadeOut;
    Lines = {std::u16string(songName), std::u16string(artist), std::u16string(year)};

    Screen.SetPixelFormat(working);
    Screen.SetSize(width, height);
    if (showPicture) {
        RenderPictureFromStream(pictureStream, pictureFileName, Background, maintainAspect, tile, height, width,
                                backgroundColour, working);
    } else {
        Background.SetPixelFormat(working);
        Background.SetSize(width, height);
        Background.Fill(backgroundColour);
    }

    ApplyFontRecord(canvas_, titleFont, charset);
    // A song without a design width keeps its font as it is.
    if (designWidth > 0)
        FitFontToWidth(canvas_, designWidth, width);
    SetFontQuality(canvas_, false);
    SetRightToLeftReading(canvas_, rightToLeft);
    canvas_.BrushColour = backgroundColour;
    canvas_.Transparent = true;
    // The font must be fully set before LayOutText, which measures every line with it.
    LayOutText();

    Changes.Clear();
    LastRect = {};
    StartTick = Clock();
    Completed = FadingOut = false;
}

void tTitleEffect::PrepareForSong(const tVocoraData &song, int32_t width, int32_t height, tPixelFormat working)
{
    Prepare(song.TitleEffect, song.TitleEffectSpeed, song.BackgroundDuringTitle && song.BackgroundEnabled,
            song.BackgroundFileName.View(), song.BackgroundStream, song.BackgroundColour, song.RightToLeft != 0,
            Utf8ToUtf16(song.SongNameText()), Utf8ToUtf16(song.SongArtistText()), Utf8ToUtf16(song.SongYearText()),
            song.TitleFontCharset, song.TitleFont, song.TitleFadeOut != 0, song.TitleFadeIn != 0,
            song.MaintainBackgroundAspect != 0, song.BackgroundTile == kTileMode, song.PlayWidth, height, width,
            working);
}

void tTitleEffect::LayOutText()
{
    BlockWidth = BlockHeight = 0;
    for (const std::u16string &line : Lines) {
        if (line.empty())
            continue;
        const tTextSize size = canvas_.TextExtent(line);
        BlockWidth = std::max(BlockWidth, size.Width);
        BlockHeight += size.Height + 1;
    }
    TextBlock.SetPixelFormat(working_);
    TextBlock.SetSize(BlockWidth, BlockHeight);
    Scratch.SetPixelFormat(working_);
    Scratch.SetSize(BlockWidth, BlockHeight);
    DrawText();
}

void tTitleEffect::DrawText()
{
    // The block is filled with the background colour, which the copies later use as the key, so
    // only glyph pixels reach the screen.
    TextBlock.Fill(backgroundColour_);
    int32_t y = 0;
    for (const std::u16string &line : Lines) {
        if (line.empty())
            continue;
        const tTextSize size = canvas_.TextExtent(line);
        canvas_.TextOut(BlockWidth / 2 - size.Width / 2, y, line);
        y += size.Height + 1;
    }
}

tTitleEffect::tPlacement tTitleEffect::Place(int64_t f) const
{
    const int64_t W = BlockWidth, H = BlockHeight;
    const int64_t SW = Screen.Width(), SH = Screen.Height();
    const int32_t x0 = static_cast<int32_t>(SW / 2 - W / 2), y0 = static_cast<int32_t>(SH / 2 - H / 2);
    const tMyRect whole{0, 0, BlockWidth, BlockHeight};
    tPlacement p{whole, x0, y0, false};
    // The growing band of the middle-out reveals, clamped to the block.
    const auto band = [f](int64_t size) {
        // At f = 100, half equals size / 2, so the band covers the whole block; before that it
        // grows evenly from the middle.
        const int64_t half = f * size / 200;
        return std::pair<int64_t, int64_t>{std::max<int64_t>(0, size / 2 - half), size / 2 + half};
    };
    switch (Effect) {
    case kTitleNone: p.Complete = f >= kRevealEnd; break;
    case kTitleRevealTop:
    case kTitleRevealBottom:
    case kTitleRevealLeft:
    case kTitleRevealRight: {
        const bool rows = Effect == kTitleRevealTop || Effect == kTitleRevealBottom;
        const bool fromEnd = Effect == kTitleRevealBottom || Effect == kTitleRevealRight;
        const int64_t size = rows ? H : W;
        // With H = 40 and f = 50, e = 20, so a reveal from the bottom shows rows 20 to 40 at y0 +
        // 20. Complete needs e to pass size, which happens only after f = 100.
        int64_t e = f * size / 100;
        p.Complete = e > size;
        e = std::min(e, size);
        // The revealed rows (or columns) at their final place.
        const auto start = static_cast<int32_t>(fromEnd ? size - e : 0);
        const auto end = static_cast<int32_t>(fromEnd ? size : e);
        if (rows) {
            p.Rect.Top = start;
            p.Rect.Bottom = end;
            p.Y = y0 + start;
        } else {
            p.Rect.Left = start;
            p.Rect.Right = end;
            p.X = x0 + start;
        }
        break;
    }
    case kTitleRevealVertically:
    case kTitleRevealHorizontally:
    case kTitleRevealCorners:
    case kTitleStretchOut: {
        const auto [top, bottom] = band(H);
        const auto [left, right] = band(W);
        const bool rows = Effect != kTitleRevealHorizontally, columns = Effect != kTitleRevealVertically;
        if (rows) {
            p.Rect.Top = static_cast<int32_t>(top);
            p.Rect.Bottom = static_cast<int32_t>(std::min(bottom, H));
        }
        if (columns) {
            p.Rect.Left = static_cast<int32_t>(left);
            p.Rect.Right = static_cast<int32_t>(std::min(right, W));
        }
        // The one-axis reveals finish when the unclamped band is wider than the block; the others
        // finish when the clamped rectangle covers it.
        if (Effect == kTitleRevealVertically)
            p.Complete = bottom - top > H;
        else if (Effect == kTitleRevealHorizontally)
            p.Complete = right - left > W;
        else
            p.Complete = p.Rect.Height() >= H && p.Rect.Width() >= W;
        if (p.Complete)
            p.Rect = whole;
        p.X = x0 + p.Rect.Left;
        p.Y = y0 + p.Rect.Top;
        break;
    }
    case kTitleScrollTop: {
        // The block starts fully above the screen (y = -H at f = 0) and reaches y0 at f = 200:
        // with H = 40 and y0 = 100, f = 100 puts it at 30.
        const int64_t y = f * (H + y0) / 200 - H;
        p.Complete = y > y0;
        p.Y = p.Complete ? y0 : static_cast<int32_t>(y);
        break;
    }
    case kTitleScrollBottom: {
        const int64_t y = SH - f * (SH - y0) / 200;
        p.Complete = y < y0;
        p.Y = p.Complete ? y0 : static_cast<int32_t>(y);
        break;
    }
    case kTitleScrollLeft: {
        const int64_t x = f * (x0 + W) / 200 - W;
        p.Complete = x > x0;
        p.X = p.Complete ? x0 : static_cast<int32_t>(x);
        break;
    }
    case kTitleScrollRight: {
        const int64_t x = SW - f * (SW - x0) / 200;
        p.Complete = x < x0;
        p.X = p.Complete ? x0 : static_cast<int32_t>(x);
        break;
    }
    default: break;
    }
    // A reveal of an empty block has nothing to exceed: it counts as done.
    if (IsReveal(Effect) && (W == 0 || H == 0))
        p.Complete = true;
    return p;
}

void tTitleEffect::CompositeText(const tMyRect &rect, uint8_t alpha, int32_t y, int32_t x, bool stretch)
{
    // TextBlock is redrawn on every call because the stretch path below overwrites it with a
    // scaled copy.
    DrawText();
    // The whole text is squeezed into rect in Scratch and keyed back onto a cleared TextBlock, so
    // the copy below shows all lines scaled to the band instead of a cut-out.
    if (stretch) {
        Scratch.Fill(backgroundColour_);
        Scratch.StretchDraw(rect, TextBlock);
        TextBlock.Fill(backgroundColour_);
        KeyedCopy(Scratch, TextBlock, Scratch.Rect(), backgroundColour_, kOpaque, 0, 0, working_);
    }
    KeyedCopy(TextBlock, Screen, rect, backgroundColour_, alpha, y, x, working_);
    // The previous position goes into Changes too, so the area the block left is copied from the
    // freshly restored Screen.
    if (!LastRect.IsEmpty())
        Changes.Add(LastRect);
    // Where the clipped rectangle landed on the screen.
    tMyRect drawn = Intersect(rect, TextBlock.Rect());
    // Rect (0, 10, 200, 30) copied to x = 300, y = 210 lands at (300, 210, 500, 230) before
    // clipping to the screen.
    const int32_t dx = x - rect.Left, dy = y - rect.Top;
    drawn = Intersect({drawn.Left + dx, drawn.Top + dy, drawn.Right + dx, drawn.Bottom + dy}, Screen.Rect());
    LastRect = drawn;
    if (!drawn.IsEmpty())
        Changes.Add(drawn);
}

bool tTitleEffect::Frame(tBitmap &canvas, bool full, bool running)
{
    const uint32_t now = Clock();
    Changes.Clear();
    if (!running) {
        Completed = false;
        StartTick = now;
    }
    // Screen is restored from Background every frame, so earlier placements of the block vanish.
    Screen.Draw(0, 0, Background);
    const tMyRect whole{0, 0, BlockWidth, BlockHeight};
    const int32_t x0 = Screen.Width() / 2 - BlockWidth / 2, y0 = Screen.Height() / 2 - BlockHeight / 2;
    bool done = false;
    if (FadingOut) {
        // d counts 3 ms steps since the fade started. Without FadeOut the block stays opaque until
        // d reaches 255 and then vanishes at once.
        const uint32_t d = std::min<uint32_t>((now - FadeStartTick) / kFadeStepMs, kOpaque);
        if (d < kOpaque) {
            CompositeText(whole, static_cast<uint8_t>(FadeOut ? kOpaque - d : kOpaque), y0, x0, false);
        } else {
            // The last frame takes the block away.
            if (!LastRect.IsEmpty())
                Changes.Add(LastRect);
            LastRect = {};
            done = true;
        }
    } else {
        // The elapsed ticks are taken as uint32_t before widening, so a wrapped tick counter still
        // gives the right difference.
        const int64_t f = int64_t{static_cast<uint32_t>(now - StartTick)} * SpeedFactor / kProgressDivisor;
        const tPlacement p = Place(f);
        // Fade-in alpha rises with f: a reveal is opaque at f = 100 and a scroll at f = 200, and f
        // = 50 gives 127 for a reveal and 63 for a scroll.
        int64_t alpha = f * kOpaque / (IsScroll(Effect) ? kScrollEnd : kRevealEnd);
        if (!FadeIn)
            alpha = kOpaque;
        alpha = std::clamp<int64_t>(alpha, 0, kOpaque);
        // Completion is latched on the first complete frame. The hold is measured from then, and
        // fading out starts on a later frame once the hold has passed.
        if (p.Complete && !Completed) {
            Completed = true;
            CompleteTick = now;
        } else if (Completed && static_cast<uint32_t>(now - CompleteTick) > kTitleHoldMs) {
            FadingOut = true;
            FadeStartTick = now;
        }
        CompositeText(p.Rect, static_cast<uint8_t>(alpha), p.Y, p.X, Effect == kTitleStretchOut && !p.Complete);
    }
    // A full frame resizes canvas to Screen and copies it whole. Otherwise only Changes are
    // copied, so canvas must already hold the previous frame at Screen's size.
    if (full) {
        canvas.SetPixelFormat(Screen.PixelFormat());
        canvas.SetSize(Screen.Width(), Screen.Height());
        canvas.Draw(0, 0, Screen);
    } else {
        Changes.CopyRects(Screen, canvas);
    }
    return done;
}

bool RenderTitleAt(const tVocoraData &song, int32_t ms, tBitmap &target, int32_t width, int32_t height,
                   tPixelFormat working, int32_t frameMs)
{
    uint32_t now = 0;
    tTitleEffect title;
    title.Clock = [&now] { return now; };
    title.PrepareForSong(song, width, height, working);
    target.SetPixelFormat(working);
    target.SetSize(width, height);
    frameMs = std::max(frameMs, 1);
    const uint32_t end = static_cast<uint32_t>(std::max(ms, 0));
    // The first frame is the title state's first: it starts the clock.
    bool done = title.Frame(target, now >= end, false);
    while (now < end) {
        // Frames advance by frameMs (at least 1), and the last step is cut short to land exactly
        // on end.
        now = std::min<uint32_t>(now + static_cast<uint32_t>(frameMs), end);
        done = title.Frame(target, now >= end, true);
    }
    return done;
}

} // namespace vocora
