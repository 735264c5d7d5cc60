/*
 * Schedules the lines of one song part through three line renderers: Current, Next and Previous.
 * Create chooses a display mode from the song's MultiLineMode or, for mode 0, from the options,
 * and sets up the renderers. In multi-line mode it also measures the heights of a top and a bottom
 * slot. Frame turns media time into part time, draws according to Mode and returns the index that
 * should become current; the caller then passes that index to SetLine, which prepares that line
 * and the one after it. When the line after a finished line is blank or missing, an instrumental
 * animation is scheduled for the gap and drawn along a path from off screen to its place.
 */
#include "render/PartScheduler.h"

#include "render/Bitmaps.h"

#include <algorithm>

namespace vocora {

tLyricslinePlayback::tLyricslinePlayback(const tRenderOptions &options)
    : Current(std::make_unique<tLyricsPlayback>(options)), Next(std::make_unique<tLyricsPlayback>(options)),
      Previous(std::make_unique<tLyricsPlayback>(options)), options_(options)
{
}

// A missing line is not blank; only an existing line with no timings is.
bool tLyricslinePlayback::IsBlank(int32_t index) const
{
    const tTimingsLineType *line = Part()->GetLine(index);
    return line && line->Timings.empty();
}

void tLyricslinePlayback::Create(const tVocoraData *song, bool animationsOn, bool makeShapes, int32_t bounceBase,
                                 int32_t areaHeight, int32_t areaWidth, int32_t areaTop, int32_t partIndex)
{
    Song = song;
    PartIndex = partIndex;
    AreaTop = areaTop;
    AreaWidth = areaWidth;
    AreaHeight = areaHeight;
    AnimationsOn = animationsOn;
    const tLyricsData *part = Part();
    if (!part)
        return;
    Animation.reset();
    // A fresh version is made for the animation's frames, which is handed to every KeyedCopy of
    // them.
    animationVersion_ = NewDrawVersion();
    if (animationsOn) {
        auto animation = std::make_unique<tInstrumentalAnimation>(options_.Working);
        if (LoadPartAnimation(*animation, *part, makeShapes))
            Animation = std::move(animation);
    }
    Position = part->LyricsPosition;
    int32_t align = 1;
    bool blend = false;
    // Song mode 0 follows the user's options. Mode 2 forces the preview and mode 3 forces
    // multi-line, each with the song's own settings, and any other value shows a single line.
    switch (song->MultiLineMode) {
    case 0:
        if (!options_.MultiLineDisplay) {
            Mode = 0;
        } else if (options_.PreviewEnabled) {
            Mode = 1;
            PreviewBelow = options_.PrevDefPos;
            align = options_.PrevAlign;
            PreviewHalfSize = options_.HalfSize;
            blend = options_.BlendBG;
        } else {
            Mode = 2;
            FirstLineTop = options_.FLTL;
            FadePreview = options_.FadeinPreview;
        }
        break;
    case 2:
        Mode = 1;
        PreviewBelow = song->PreviewBelow;
        align = song->PreviewAlign;
        PreviewHalfSize = song->PreviewHalfSize;
        blend = song->PreviewBlend;
        break;
    case 3:
        Mode = 2;
        FirstLineTop = song->FirstLineIsTop;
        FadePreview = song->PreviewFadeIn;
        break;
    default: Mode = 0; break;
    }
    // This is only the starting slot; SetLine recomputes it for every line.
    InBottomSlot = !FirstLineTop;
    const bool staticLines = !animationsOn;
    Current->Setup(song, partIndex, makeShapes, false, false, false, 1, false, staticLines, bounceBase, areaHeight,
                   areaWidth);
    Previous->Setup(song, partIndex, makeShapes, false, false, false, 1, false, staticLines, bounceBase, areaHeight,
                    areaWidth);
    const bool preview = Mode == 1;
    // Only Next gets the blend, half-size, alignment and preview arguments, and it gets them only
    // when Mode is 1.
    Next->Setup(song, partIndex, makeShapes, false, preview && blend, preview && PreviewHalfSize, align, preview, true,
                bounceBase, areaHeight, areaWidth);
    if (Mode == 2)
        MeasureSlots(bounceBase);
    InstrumentalActive = false;
    ScheduleInstrumental(-1, 0);
}

void tLyricslinePlayback::MeasureSlots(int32_t bounceBase)
{
    // Measuring uses a separate renderer, so Current is left untouched.
    tLyricsPlayback measure(options_);
    measure.Setup(Song, PartIndex, false, true, false, false, 1, false, !AnimationsOn, bounceBase, AreaHeight,
                  AreaWidth);
    TopSlotHeight = BottomSlotHeight = 0;
    bool bottom = !FirstLineTop;
    for (int32_t n = 0; n < Part()->Count(); ++n) {
        bottom = (n == 0 || IsBlank(n - 1)) ? !FirstLineTop : !bottom;
        measure.SetLine(n, false, 0, false);
        if (bottom)
            BottomSlotHeight = std::max(BottomSlotHeight, measure.TotalHeight);
        else
            TopSlotHeight = std::max(TopSlotHeight, measure.TotalHeight + measure.BallSpace);
    }
    const int64_t sum = int64_t{TopSlotHeight} + BottomSlotHeight;
    // Slots too tall for the band shrink in proportion. For example, 150 and 100 in a band of 200
    // become 120 and 80.
    if (sum > AreaHeight) {
        TopSlotHeight = static_cast<int32_t>(double(TopSlotHeight) * AreaHeight / sum);
        BottomSlotHeight = static_cast<int32_t>(double(BottomSlotHeight) * AreaHeight / sum);
    }
}

void tLyricslinePlayback::SetLine(int32_t n, bool useRegions, tColour colourKey, bool videoBehind)
{
    const tLyricsData *part = Part();
    if (!part)
        return;
    // In fading multi-line mode, the line going out becomes Previous so it can fade. The old
    // Previous renderer is reused for the new line.
    if (Mode == 2 && FadePreview && CurrentShown) {
        std::swap(Current, Previous);
        PreviousShown = true;
    } else {
        PreviousShown = false;
    }
    CurrentIndex = n;
    // An index outside the part hides the current line but is still stored.
    if (n < 0 || n >= part->Count()) {
        CurrentShown = false;
    } else {
        Current->SetLine(n, useRegions, colourKey, videoBehind);
        CurrentShown = !IsBlank(n);
    }
    // Single-line mode never prepares a following line.
    if (n + 1 >= 0 && n + 1 < part->Count() && Mode != 0) {
        Next->SetLine(n + 1, useRegions, colourKey, videoBehind);
        NextShown = !IsBlank(n + 1);
    } else {
        NextShown = false;
    }
    FirstOfPart = n == 0;
    AfterBlank = n > 0 && IsBlank(n - 1);
    // This uses the same alternation rule as MeasureSlots, so each line lands in the slot it was
    // measured for.
    InBottomSlot = (FirstOfPart || AfterBlank) ? !FirstLineTop : !InBottomSlot;
}

void tLyricslinePlayback::DrawBox(tDrawTarget &target, tRegionRects *region, tChangesList *changes,
                                  const tMyRect &box, int32_t radius, uint32_t number)
{
    const tColour fill = Song->BackgroundColour;
    // The radius is capped at half the width and half the height, so opposite corners never
    // overlap.
    const int32_t r = std::min({radius, box.Width() / 2, box.Height() / 2});
    for (int32_t y = box.Top; y < box.Bottom; ++y) {
        // Rounded corners: rows near the top and bottom are inset along a circle.
        const int32_t dy = y < box.Top + r ? box.Top + r - y : y >= box.Bottom - r ? y - (box.Bottom - r - 1) : 0;
        int32_t inset = 0;
        while (inset < r && (r - inset) * (r - inset) + dy * dy > r * r)
            ++inset;
        const tMyRect row{box.Left + inset, y, box.Right - inset, y + 1};
        // Each row is its own drawing step, so frames can be compared row by row.
        target.FillRect({this, kPieceBox + number}, row, fill);
        if (region)
            region->push_back(row);
    }
    // The whole box is reported once, and the lines inside it are then drawn without reporting
    // changes.
    if (changes)
        changes->Add(box);
}

bool tLyricslinePlayback::DrawSingle(tDrawTarget &target, tRegionRects *region, tChangesList *changes, int32_t t,
                                     bool box)
{
    if (!CurrentShown)
        return true;
    // Position 1 puts the line at the top, 2 at the bottom and any other value in the middle.
    const int32_t h = std::min(AreaHeight, Current->TotalHeight + Current->BallSpace);
    int32_t y = Position == 1 ? AreaTop : Position == 2 ? AreaTop + AreaHeight - h : AreaTop + (AreaHeight - h) / 2;
    if (box) {
        y += Position == 1 ? kBoxShift : Position == 2 ? -kBoxShift : 0;
        DrawBox(target, region, changes, {kBoxInset, y - kBoxInset, AreaWidth - kBoxInset, y + h + kBoxInset},
                kBoxRadius, 0);
    }
    // Current's answer is returned as whether the line has finished.
    return Current->Draw(target, t, 255, box ? nullptr : changes, h, y + Current->BallSpace, region, true);
}

void tLyricslinePlayback::DrawPreview(tDrawTarget &target, tRegionRects *region, tChangesList *changes, bool box)
{
    if (!NextShown || Next->TotalHeight <= 0)
        return;
    // A top line forces the preview below it and a bottom line forces it above; only a middle line
    // uses PreviewBelow.
    const bool below = Position == 1 ? true : Position == 2 ? false : PreviewBelow;
    const int32_t h = std::min(Next->TotalHeight, AreaHeight);
    int32_t y = below ? AreaTop + AreaHeight - h : AreaTop;
    if (box) {
        // w serves both as the box's offset and as its corner radius.
        const int32_t w = PreviewHalfSize ? kBoxInset : kBoxShift;
        y += below ? -w : w;
        DrawBox(target, region, changes, {kBoxInset, y - w / 2, AreaWidth - kBoxInset, y + w / 2 + h}, w, 1);
    }
    Next->Draw(target, 0, 255, box ? nullptr : changes, h, y, region, false);
}

bool tLyricslinePlayback::DrawMultiLine(tDrawTarget &target, tRegionRects *region, tChangesList *changes, int32_t t,
                                        bool box)
{
    if (!CurrentShown)
        return true;
    // y is the border between the two slots: the top slot ends at y and the bottom slot starts
    // there.
    int32_t y = Position == 1   ? AreaTop + TopSlotHeight
                : Position == 2 ? AreaTop + AreaHeight - BottomSlotHeight
                                : AreaTop + AreaHeight / 2 - (TopSlotHeight + BottomSlotHeight) / 2 + TopSlotHeight;
    if (box)
        y += Position == 1 ? kBoxShift : Position == 2 ? -kBoxShift : 0;
    int32_t newAlpha = 255, oldAlpha = 0;
    // CurrentShown means the line is not blank, so Timings has a last element here.
    if (FadePreview && !(Song->FullScreenVideo && Song->CutoutText)) {
        const tTimingsLineType *line = Part()->GetLine(CurrentIndex);
        const int64_t s = line->StartTime, e = s + line->Timings.back().Offset, m = s + (e - s) / 2;
        // The midpoint m splits the fade. For example, with s = 1000 and e = 3000, t = 1500 gives
        // newAlpha -128, so the previous line shows at 128 and the next is hidden; t = 2500 gives
        // newAlpha 128.
        newAlpha = e - m < 1 ? 255 : static_cast<int32_t>(256 * (int64_t{t} - m) / (e - m));
        oldAlpha = -newAlpha;
    }
    // The slot of a line: its top and height. In the top slot the block holds
    // the line's ball room above the text; the text goes below that room for
    // the faded lines too, so that the previous line (which keeps the room it
    // had as the current line) stays where it was when it fades out.
    auto slot = [&](const tLyricsPlayback &l, bool bottom) {
        const int32_t h = bottom ? std::min(l.TotalHeight, BottomSlotHeight)
                                 : std::min(l.TotalHeight + l.BallSpace, TopSlotHeight);
        // A bottom block starts at y, and a top block ends at y.
        return std::pair{bottom ? y : y - h, h};
    };
    auto textTop = [](const tLyricsPlayback &l, bool bottom, int32_t blockTop) {
        return bottom ? blockTop : blockTop + l.BallSpace;
    };
    const auto [currentTop, currentHeight] = slot(*Current, InBottomSlot);
    // top and bottom grow to cover every drawn block, so one box encloses them all.
    int32_t top = currentTop, bottom = currentTop + currentHeight;
    auto other = [&](tLyricsPlayback &l, int32_t alpha) {
        const auto [otherTop, otherHeight] = slot(l, !InBottomSlot);
        top = std::min(top, otherTop);
        bottom = std::max(bottom, otherTop + otherHeight);
        return std::tuple{&l, alpha, otherTop, otherHeight};
    };
    std::vector<std::tuple<tLyricsPlayback *, int32_t, int32_t, int32_t>> others;
    // Both the next and the previous line use the slot that Current is not in.
    if (NextShown && newAlpha > 0)
        others.push_back(other(*Next, newAlpha));
    if (PreviousShown && oldAlpha > 0)
        others.push_back(other(*Previous, oldAlpha));
    if (box)
        DrawBox(target, region, changes, {kBoxInset, top - kBoxInset, AreaWidth - kBoxInset, bottom + kBoxInset},
                kBoxRadius, 0);
    tChangesList *lineChanges = box ? nullptr : changes;
    for (auto &[l, alpha, otherTop, otherHeight] : others)
        l->Draw(target, t, alpha, lineChanges, otherHeight, textTop(*l, !InBottomSlot, otherTop), region, false);
    // Current is drawn last, over the fading lines.
    return Current->Draw(target, t, 255, lineChanges, currentHeight, textTop(*Current, InBottomSlot, currentTop),
                         region, true);
}

int32_t tLyricslinePlayback::Frame(tBitmap &target, tRegionRects *region, bool videoBehind, tChangesList *changes,
                                   int32_t mediaTime)
{
    // A direct target paints at once and records no steps.
    tDrawTarget direct(target);
    return Frame(direct, region, videoBehind, changes, mediaTime);
}

int32_t tLyricslinePlayback::Frame(tDrawTarget &target, tRegionRects *region, bool videoBehind,
                                   tChangesList *changes, int32_t mediaTime)
{
    (void)videoBehind;
    const tLyricsData *part = Part();
    if (!part)
        return CurrentIndex;
    const int32_t t = part->ToPartTime(mediaTime);
    // Once the animation's end has passed, it is cleared so a later gap can be scheduled.
    if (InstrumentalActive && t > InstrumentalEnd)
        InstrumentalActive = false;

    const int32_t count = part->Count();
    const bool inside = CurrentIndex >= 0 && CurrentIndex < count;
    bool drawn = true;
    // The first line (unless ShowFirstLine is set) and any line after a blank wait until Early ms
    // before their start. For example, with Early 800 and a start of 10000, the line is drawn from
    // t = 9200.
    if (inside && (CurrentIndex == 0 ? !options_.ShowFirstLine : AfterBlank))
        drawn = int64_t{t} + options_.EffectiveEarly() >= part->GetLine(CurrentIndex)->StartTime;

    int32_t wanted = CurrentIndex;
    if (drawn) {
        // Boxes are drawn only while shapes are being collected and the text is not a cutout.
        const bool box = region && !Song->CutoutText;
        bool finished = true;
        switch (Mode) {
        case 0: finished = DrawSingle(target, region, changes, t, box); break;
        case 1:
            finished = DrawSingle(target, region, changes, t, box);
            DrawPreview(target, region, changes, box);
            break;
        case 2: finished = DrawMultiLine(target, region, changes, t, box); break;
        default: break;
        }
        // Past the end nothing more comes: the index stays where it is.
        if (finished && inside) {
            ScheduleInstrumental(CurrentIndex, t);
            if (CurrentIndex == count - 1) {
                // Moving past the last line clears the lyrics only when RemoveLyricsAtSongEnd is
                // set.
                wanted = options_.RemoveLyricsAtSongEnd ? CurrentIndex + 1 : CurrentIndex;
            } else {
                wanted = CurrentIndex + 1;
                // With SkipBlankLines set, blank lines are passed over and never become current.
                while (options_.SkipBlankLines && wanted < count && IsBlank(wanted))
                    ++wanted;
            }
        }
    }
    // The animation is drawn even while the current line is held back.
    DrawInstrumental(target, region, changes, t);
    return wanted;
}

void tLyricslinePlayback::ScheduleInstrumental(int32_t n, int32_t now)
{
    if (!Animation || !AnimationsOn || InstrumentalActive)
        return;
    const tLyricsData *part = Part();
    const int32_t count = part->Count();
    int64_t start;
    if (count == 0 || n < 0) {
        start = options_.LeadIN;
    } else {
        const tTimingsLineType *line = part->GetLine(n);
        // The gap starts after the line's last timing plus LeadIN. For example, a start of 5000
        // with a last offset of 3000 and LeadIN 500 gives 8501.
        start = int64_t{line->StartTime} + (line->Timings.empty() ? 0 : line->Timings.back().Offset) +
                options_.LeadIN + 1;
    }
    // No animation is scheduled while the next line has timings.
    if (n + 1 < count && n + 1 >= 0 && !IsBlank(n + 1))
        return;
    int64_t end = start + kNoGapEnd;
    for (int32_t i = n + 1; i < count; ++i)
        if (i >= 0 && !IsBlank(i)) {
            // The gap ends before the next line with timings, by LeadOut and Early plus 1.
            end = int64_t{part->GetLine(i)->StartTime} - options_.LeadOut - options_.EffectiveEarly() - 1;
            break;
        }
    const uint8_t placement = part->AnimationPlacement();
    // Centred animations need only MinTimePlay; others also need time to scroll in and out, which
    // is 6000 ms with the defaults.
    const int64_t needed = options_.MinTimePlay + (placement == kPlacementCentred ? 0 : 2 * options_.ScrollTime);
    // A gap that is already over is not scheduled again.
    if (start <= 0 || end <= 0 || end - start <= needed || end <= now)
        return;
    const int32_t width = Animation->FrameWidth, height = Animation->FrameHeight();
    // Bits 0 to 1 choose left, centre or right; bits 2 to 3 choose top, middle or bottom.
    // kPlacementCentred, 5, is centre and middle.
    const int horizontal = placement & 3, vertical = (placement >> 2) & 3;
    const bool scroll = placement & kPlacementScroll;
    PathEndX = horizontal == 0 ? 0 : horizontal == 1 ? AreaWidth / 2 - width / 2 : AreaWidth - width;
    // A scrolling animation starts just outside the edge it rests against, while a centred axis
    // does not move.
    PathStartX = !scroll ? PathEndX : horizontal == 0 ? -width : horizontal == 1 ? PathEndX : AreaWidth;
    PathEndY = vertical == 0   ? AreaTop
               : vertical == 1 ? AreaTop + AreaHeight / 2 - height / 2
                               : AreaTop + AreaHeight - height;
    PathStartY = !scroll ? PathEndY : vertical == 0 ? AreaTop - height : vertical == 1 ? PathEndY : AreaTop + AreaHeight;
    InstrumentalStart = static_cast<int32_t>(start);
    // The end is clamped to int32 range; with no later line, start plus kNoGapEnd could exceed it.
    InstrumentalEnd = static_cast<int32_t>(std::min<int64_t>(end, INT32_MAX));
    InstrumentalActive = true;
}

void tLyricslinePlayback::DrawInstrumental(tDrawTarget &target, tRegionRects *region, tChangesList *changes, int32_t t)
{
    if (!Animation || !AnimationsOn || !InstrumentalActive || t <= InstrumentalStart)
        return;
    const int32_t s = Part()->AnimationPlacement() == kPlacementCentred ? 0 : options_.ScrollTime;
    double r = 1.0;
    // r rises from 0 to 1 over the first s ms and falls back over the last s ms. For example, 500
    // ms into a 2000 ms scroll gives r = 0.25.
    if (s > 0 && t - InstrumentalStart < s)
        r = double(t - InstrumentalStart) / s;
    else if (s > 0 && InstrumentalEnd - t < s)
        r = double(InstrumentalEnd - t) / s;
    r = std::clamp(r, 0.0, 1.0);
    const auto x = static_cast<int32_t>((1 - r) * PathStartX + r * PathEndX);
    const auto y = static_cast<int32_t>((1 - r) * PathStartY + r * PathEndY);
    const int32_t frame = Animation->FrameAt(t - InstrumentalStart);
    target.KeyedCopy({this, kPieceAnimation}, Animation->Strip, animationVersion_, Animation->FrameRect(frame),
                     Animation->KeyColour, 255, y, x, Animation->Working);
    if (changes)
        changes->AddXYWH(x, y, Animation->FrameWidth, Animation->FrameHeight());
    // The frame's shape is moved to the frame's position on screen.
    if (region && Animation->HasShape)
        for (tMyRect rect : Animation->FrameShape(frame).Rects())
            region->push_back({rect.Left + x, rect.Top + y, rect.Right + x, rect.Bottom + y});
}

void tLyricslinePlayback::SetAnimationKey(tColour colour)
{
    if (Animation)
        Animation->ProtectFromColour(colour);
    // After the key colour changes, a new version marks the animation's frames as different from
    // the ones copied before.
    animationVersion_ = NewDrawVersion();
    Current->SetAnimationKey(colour);
    Next->SetAnimationKey(colour);
    Previous->SetAnimationKey(colour);
}

} // namespace vocora
