/*
 * Holds one song's playback screen. Setup must run before Compose: it stores the song and
 * settings, lays out the screen, configures the lyrics frame for the video mode, prepares the
 * slides and allocates Background. Each Compose redraws Background as the mode needs, turns a
 * changed background into a full redraw or a slide area, resets the shape list and lets the lyrics
 * frame compose over it.
 */
#include "render/KaraokeScreen.h"

#include "render/Bitmaps.h"

namespace vocora {

void tKaraokeScreen::Setup(const tVocoraData &song, const tKaraokeScreenSetup &setup)
{
    song_ = &song;
    setup_ = setup;
    // The layout comes first because Lyrics.Setup takes its lyrics band, and the VideoOrSlides
    // override must be in place before Slides.Prepare reads it.
    Layout = PlaybackLayout(song, setup.Width, setup.Height, setup.StepMode);
    if (setup.VideoOrSlides)
        Layout.VideoOrSlides = *setup.VideoOrSlides;
    const bool overlays = setup.Video != tVideoMode::None;
    Lyrics.Setup(&song, setup.Width, setup.Height, Layout.Lyrics, setup.AnimationsOn, overlays);
    Lyrics.Region = overlays ? &shapes_ : nullptr;
    Lyrics.VideoBehind = setup.Video == tVideoMode::OverlaySurface;
    Lyrics.VideoKey = setup.OverlayKey;
    Lyrics.HoldLines = setup.StepMode;
    if (Lyrics.VideoBehind)
        for (auto &part : Lyrics.Parts)
            part->SetAnimationKey(setup.OverlayKey);

    // A background the colour of the key would let the video through.
    fill_ = song.BackgroundColour;
    if (setup.Video == tVideoMode::OverlaySurface && fill_ == setup.OverlayKey && !song.BackgroundTransparent &&
        !song.CutoutText)
        fill_ = Nudge(fill_, options_.Working, false);
    Slides.Prepare(song, setup.Width, setup.OverlayKey, setup.Video == tVideoMode::OverlaySurface,
                   Layout.VideoOrSlides, setup.Height, options_.Working);
    Background = tBitmap(setup.Width, setup.Height, options_.Working);
    // The eraser copies from this object's Background, so erased lyric areas show the current
    // background. The lambda holds this, so the screen must stay at its address while Lyrics uses
    // it.
    Lyrics.EraseBackground = [this](tBitmap &target, const tMyRect &r) { target.CopyRect(r, Background); };
}

bool tKaraokeScreen::DrawBackground(int32_t mediaTime, bool full)
{
    const tVocoraData &song = *song_;
    if (setup_.StepMode) {
        // Step mode draws the slides once, at time 0, on a full frame, and always reports no
        // change.
        if (full)
            Slides.DrawBackground(Background, 0, fill_);
        return false;
    }
    if (setup_.Video == tVideoMode::OverlaySurface) {
        // The picture shows wherever the key is; around it, the song's colour.
        if (full) {
            const tMyRect area = setup_.VideoArea.IsEmpty() ? Background.Rect() : setup_.VideoArea;
            Background.Fill(fill_);
            Background.FillRect(area, setup_.OverlayKey);
        }
        return false;
    }
    if (song.FullScreenVideo && song.CutoutText) {
        if (full)
            Background.Fill(fill_);
        return false;
    }
    // Without slides the background never changes after the first frame.
    if (!Slides.Active && !full)
        return false;
    // Compose treats this answer as whether Background changed.
    return Slides.DrawBackground(Background, mediaTime, fill_);
}

const tChangesList &tKaraokeScreen::Compose(int32_t mediaTime, bool full)
{
    const bool changed = DrawBackground(mediaTime, full);
    const tMyRect *slideArea = nullptr;
    if (changed) {
        // A new picture behind the lyrics redraws everything; beside them
        // only the slide area.
        if (song_->FullScreenSlideShow || !song_->SlideShowEnabled)
            full = true;
        else
            slideArea = &Layout.VideoOrSlides;
    }
    // The shape list restarts from AlwaysShown each frame; in overlay modes Lyrics.Region points
    // at it.
    shapes_.assign(AlwaysShown.begin(), AlwaysShown.end());
    return Lyrics.Compose(mediaTime, full, slideArea);
}

} // namespace vocora
