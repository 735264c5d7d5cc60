/*
 * Decodes the song's background and slide pictures once and orders the slides by start time; each
 * frame then finds the slide covering the media time and paints it. Prepare must run before
 * DrawBackground. Prepare resets CurrentSlide and PreviousSlide, which DrawBackground then carries
 * from frame to frame to notice a slide change and to pick the outgoing picture of a full-screen
 * transition. Order and ResolvedTransition stay parallel, so a Random transition is drawn once per
 * slide here, not per frame.
 */
#include "render/SlideShowHandler.h"

#include "document/GraphicsImporter.h"
#include "render/Bitmaps.h"
#include "render/KaraokeBackground.h"
#include "render/Transitions.h"

#include <algorithm>

namespace vocora {

namespace {
// Transition time is stored in tenths of a second.
constexpr double kTransitionUnitMs = 100.0;
// Progress below this runs a transition step; from here on only the incoming picture is copied.
constexpr double kTransitionEnd = 0.999999999;
// FitMode value that tiles the picture in the full-screen slide show.
constexpr uint8_t kTileMode = 1;

// The split-screen size of a picture: as high as the slide area, or as wide
// when that is too wide, keeping the aspect ratio.
tMyRect FitToSlideArea(const tBitmap &picture, const tMyRect &area)
{
    // Example: in an area 400 high and 500 wide, an 800x600 picture gives w = 533, too wide, so w
    // = 500 and h = 500 * 600 / 800 = 375.
    int32_t w = static_cast<int32_t>(int64_t{area.Height()} * picture.Width() / picture.Height());
    int32_t h = area.Height();
    if (w > area.Width()) {
        w = area.Width();
        h = static_cast<int32_t>(int64_t{area.Width()} * picture.Height() / picture.Width());
    }
    return {0, 0, w, h};
}
} // namespace

void tSlideShowhandler::Prepare(const tVocoraData &song, int32_t width, tColour overlayKey, bool useOverlay,
                                const tMyRect &slideRect, int32_t height, tPixelFormat working)
{
    // Everything from a previous song is dropped, so Prepare can be called again for the next one.
    Pictures.clear();
    Order.clear();
    ResolvedTransition.clear();
    SlideRect = slideRect;
    Song = &song;
    working_ = working;
    TransitionDone = true;
    FullScreen = song.FullScreenSlideShow != 0;
    CurrentSlide = PreviousSlide = -1;

    PictureLoaded = RenderSongBackground(song, BackgroundImage, height, width, working);
    if (PictureLoaded && useOverlay)
        ReplaceColour(BackgroundImage, overlayKey, Nudge(overlayKey, working, false));

    Active = song.SlideShowEnabled != 0 || FullScreen;
    if (Active) {
        for (const auto &item : song.Pictures.Items) {
            // Every picture gets an entry even when it fails to load, so each slide's PictureIndex
            // still addresses the right bitmap.
            tBitmap &prepared = Pictures.emplace_back();
            if (FullScreen) {
                if (!RenderPictureFromStream(item->Stream, item->PictureFile.View(), prepared,
                                             song.MaintainBackgroundAspect != 0, item->FitMode == kTileMode, height,
                                             width, song.BackgroundColour, working))
                    prepared = tBitmap();
                continue;
            }
            tBitmap picture;
            if (!LoadPictureStream(item->Stream, item->PictureFile.View(), picture, working) || picture.IsEmpty())
                continue;
            const tMyRect size = FitToSlideArea(picture, slideRect);
            // Scaled once into the working format, so a frame only copies it.
            prepared = tBitmap(size.Width(), size.Height(), working);
            prepared.StretchDraw(prepared.Rect(), picture);
        }
    }

    const auto &slides = song.Slides.Items;
    for (int i = 0; i < static_cast<int>(slides.size()); ++i) {
        // Slides naming a picture past the list are left out of Order, so FindSlide and
        // SlidePicture never see them.
        if (slides[i].PictureIndex >= Pictures.size())
            continue;
        // Before the first one that starts later: equal starts keep list order.
        const auto later = std::find_if(Order.begin(), Order.end(),
                                        [&](int o) { return slides[o].StartTime > slides[i].StartTime; });
        // Taken before the insert, which invalidates the iterator.
        const auto at = later - Order.begin();
        Order.insert(later, i);
        int transition = slides[i].Transition;
        // A Random slide gets one fixed number from 1 to kLastTransition here, kept for every
        // frame of its transition.
        if (transition == kRandomTransition)
            transition = std::uniform_int_distribution<int>(1, kLastTransition)(Random);
        ResolvedTransition.insert(ResolvedTransition.begin() + at, transition);
    }
}

int tSlideShowhandler::FindSlide(int32_t slideTime) const
{
    if (!Active || !Song)
        return -1;
    const auto &slides = Song->Slides.Items;
    // Walking Order backwards finds the latest slide that has started by slideTime.
    for (int k = static_cast<int>(Order.size()) - 1; k >= 0; --k) {
        const tSlideType &slide = slides[Order[k]];
        if (slide.StartTime > slideTime)
            continue;
        // The last one started decides, also when it has ended already.
        if (!slide.LeaveUntilRemoved && slide.EndTime < slideTime)
            return -1;
        return slide.PictureIndex < Pictures.size() ? k : -1;
    }
    return -1;
}

const tBitmap *tSlideShowhandler::SlidePicture(int orderIndex) const
{
    if (orderIndex < 0)
        return nullptr;
    // orderIndex must be a valid index into Order.
    const tBitmap &picture = Pictures[Song->Slides.Items[Order[orderIndex]].PictureIndex];
    return picture.IsEmpty() ? nullptr : &picture;
}

bool tSlideShowhandler::DrawBackground(tBitmap &target, int32_t mediaTime, tColour fill)
{
    // Slide times are in song time, so the offset is added in 64 bits and clamped back into
    // int32_t.
    const int64_t s = int64_t{mediaTime} + (Song ? Song->SongTimeOffset : 0);
    const int32_t slideTime = static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
    bool changed = false;
    const int slide = FindSlide(slideTime);
    // Any change, including to or from no slide, restarts the transition.
    if (slide != CurrentSlide) {
        PreviousSlide = CurrentSlide;
        CurrentSlide = slide;
        TransitionDone = false;
        changed = true;
    }

    if (CurrentSlide < 0) {
        if (PictureLoaded)
            target.Draw(0, 0, BackgroundImage);
        else
            target.Fill(fill);
        return changed;
    }

    const tBitmap *incoming = SlidePicture(CurrentSlide);
    if (FullScreen) {
        const tSlideType &current = Song->Slides.Items[Order[CurrentSlide]];
        const double length = current.TransitionTime * kTransitionUnitMs;
        // TransitionTime is in tenths of a second. For example, 15 gives 1500 ms, so 750 ms after
        // the start p = 0.5; a zero time cuts at once.
        const double p =
            length == 0 ? 1.0 : std::clamp((double(slideTime) - current.StartTime) / length, 0.0, 1.0);
        const tBitmap *outgoing = SlidePicture(PreviousSlide);
        // With no previous slide, or one whose picture did not load, the transition starts from
        // the background.
        if (!outgoing)
            outgoing = &BackgroundImage;
        if (!incoming)
            incoming = &BackgroundImage;
        if (p < kTransitionEnd) {
            Transition(*outgoing, *incoming, target, ResolvedTransition[CurrentSlide], p, working_);
            // Every transition step reports a change so the frame is redrawn.
            return true;
        }
        target.Draw(0, 0, *incoming);
        // The first frame after the transition ends reports one more change, then TransitionDone
        // stops further reports.
        changed = changed || !TransitionDone;
        TransitionDone = true;
        return changed;
    }

    target.Draw(0, 0, BackgroundImage);
    // A slide whose picture did not load leaves only the background.
    if (incoming)
        target.Draw(SlideRect.Left + (SlideRect.Width() - incoming->Width()) / 2,
                    SlideRect.Top + (SlideRect.Height() - incoming->Height()) / 2, *incoming);
    return changed;
}

} // namespace vocora
