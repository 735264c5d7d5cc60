/*
 * Builds one line scheduler per song part, each in an equal vertical band of the lyrics area, and
 * composes frames of them into a shared back buffer. Each Compose either erases and paints the
 * whole buffer, or records every drawing step and repaints only the rectangles where this frame's
 * steps differ from the last frame's. After drawing, each part is moved to the line it asked for.
 * The measured cost of that preparation then sets options_.IntelliCrop. Setup must run before
 * Compose or AdvanceAll, since both read song_ and Parts.
 */
#include "render/LyricsFrame.h"

#include "platform/SystemInfo.h"

#include <algorithm>

namespace vocora {

namespace {
// Milliseconds added to the average preparation time before clamping, so an average of 25 gives
// 35, which lies inside the default range of 30 to 50.
constexpr int32_t kIntelliCropSlack = 10;
}

void tLyricsFrame::Setup(const tVocoraData *song, int32_t clientWidth, int32_t clientHeight,
                         const tMyRect &lyricsArea, bool animationsOn, bool makeShapes)
{
    song_ = song;
    BackBuffer = tBitmap(clientWidth, clientHeight, options_.Working);
    BackBuffer.Fill(song->BackgroundColour);
    Changes.Clear();
    PreviousChanges.Clear();
    steps_.clear();
    invalid_.Clear();
    PrepTimeSum = PrepCount = 0;
    // Until any line has been timed, the margin starts at the low end of its range.
    options_.IntelliCrop = options_.EndEarlyMin;
    Parts.clear();
    const int32_t count = song->Count();
    if (count <= 0)
        return;
    const bool margins = song->CutoutText || !song->FullScreenVideo;
    // With margins, 20 pixels are kept above and below all bands. For example, a height of 440 and
    // two parts give (440 - 40) / 2 = 200, and part 1 then starts 220 below the area's top plus
    // the shift.
    const int32_t band = ((margins ? lyricsArea.Height() - 2 * kBandMargin : lyricsArea.Height())) / count;
    for (int32_t k = 0; k < count; ++k) {
        const int32_t top = k * band + song->VerticalShift + lyricsArea.Top + (margins ? kBandMargin : 0);
        auto part = std::make_unique<tLyricslinePlayback>(options_);
        part->Create(song, animationsOn, makeShapes, clientHeight, band, clientWidth, top, k);
        Parts.push_back(std::move(part));
    }
}

int64_t tLyricsFrame::PrepNow() const
{
    // A supplied PrepClock wins over the tick count, so preparation can be timed on another clock.
    return PrepClock ? PrepClock() : static_cast<int64_t>(TickCount());
}

void tLyricsFrame::Erase(const tMyRect &rect)
{
    // The rectangle is clipped to the buffer, and an empty result paints nothing.
    const tMyRect r = Intersect(rect, BackBuffer.Rect());
    if (r.IsEmpty())
        return;
    if (EraseBackground)
        EraseBackground(BackBuffer, r);
    else
        BackBuffer.FillRect(r, song_->BackgroundColour);
}

void tLyricsFrame::TimedSetLine(tLyricslinePlayback &part, int32_t index)
{
    // Only SetLine is timed, and each call adds one sample to the average.
    const int64_t begin = PrepNow();
    part.SetLine(index, Region != nullptr, VideoKey, VideoBehind);
    PrepTimeSum += PrepNow() - begin;
    ++PrepCount;
    part.ShownIndex = index;
}

bool tLyricsFrame::AdvanceAll()
{
    bool allHaveLines = true;
    for (auto &part : Parts) {
        // Each part is moved on even when no line follows, which hides its current line.
        const int32_t next = part->ShownIndex + 1;
        const tLyricsData *lines = song_->GetPart(part->PartIndex);
        if (!lines || next >= lines->Count())
            allHaveLines = false;
        TimedSetLine(*part, next);
    }
    return allHaveLines;
}

const tChangesList &tLyricsFrame::Compose(int32_t mediaTime, bool full, const tMyRect *backgroundChanged)
{
    tDrawSteps previous;
    // Last frame's steps are kept for the comparison while steps_ collects this frame's.
    previous.swap(steps_);
    if (full)
        Erase(BackBuffer.Rect());
    // A full frame paints as it goes; otherwise the steps are only recorded
    // and painted where they differ from the last frame's.
    tDrawTarget target(BackBuffer, &steps_, full);
    for (auto &part : Parts) {
        if (part->ShownIndex == -1)
            TimedSetLine(*part, 0);
        part->WantedIndex = part->Frame(target, Region, VideoBehind, nullptr, mediaTime);
    }
    Changes.Clear();
    if (full) {
        Changes.Add(BackBuffer.Rect());
    } else {
        DamageBetween(previous, steps_, Changes);
        Changes.AddList(invalid_);
        if (backgroundChanged)
            Changes.Add(Intersect(*backgroundChanged, BackBuffer.Rect()));
        for (const tMyRect &r : Changes.Rects()) {
            Erase(r);
            PaintSteps(steps_, BackBuffer, r, options_.Working);
        }
    }
    invalid_.Clear();
    // The returned list joins what was painted now with what was painted the frame before. After a
    // full frame, the older list is not cleared, so it still holds its earlier rectangles.
    const tChangesList drawn = Changes;
    Changes.AddList(PreviousChanges);
    if (!full)
        PreviousChanges.Clear();
    PreviousChanges.AddList(drawn);

    // Line preparation happens after the frame is complete, as the window
    // does once it has put the frame on screen.
    for (auto &part : Parts)
        if (!HoldLines && part->WantedIndex != part->ShownIndex)
            TimedSetLine(*part, part->WantedIndex);
    // Without samples the average counts as 1. For example, 120 ms over 4 lines gives 30, plus 10
    // is 40.
    const int64_t average = PrepCount ? PrepTimeSum / PrepCount : 1;
    options_.IntelliCrop = static_cast<int32_t>(
        std::min<int64_t>(options_.EndEarlyMax, std::max<int64_t>(options_.EndEarlyMin, average + kIntelliCropSlack)));
    return Changes;
}

} // namespace vocora
