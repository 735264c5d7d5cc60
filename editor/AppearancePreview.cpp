/*
 * Drives the editor's live previews. Each Start call makes a fresh bitmap, resets the clock,
 * prepares the title, lyrics or animation renderer, then draws frame 0. The caller then calls
 * Frame with the elapsed milliseconds, and Frame stores them in now_, which the lambda clocks hand
 * to the renderers. MakePreviewSong and RefreshPreviewSong build the one-part song the lyrics run
 * sings: the sample line, or the part's own lines, in the part's look.
 */
#include "editor/AppearancePreview.h"

#include "editor/AppearanceRules.h"
#include "platform/CodePage.h"
#include "services/Translation.h"

#include <algorithm>
#include <array>
#include <memory>

namespace vocora {

namespace {

// The sample line's timings: characters sung, milliseconds after its start.
constexpr std::array<tTimingMemoryData, 7> kSampleTimings = {{
    {5, 1000}, {9, 1300}, {13, 1600}, {18, 1900}, {22, 2200}, {25, 2600}, {34, 3000}}};
constexpr char kSampleSeparator = '-';

// The top of a line block of height h within the area, as the karaoke window
// places a single line: 1 top, 2 bottom, otherwise the middle.
int32_t BlockTop(uint8_t position, int32_t areaHeight, int32_t h)
{
    // For example, with an area 300 high and a block 100 high: position 1 gives 0, 2 gives 200,
    // and any other value gives 100.
    return position == 1 ? 0 : position == 2 ? areaHeight - h : (areaHeight - h) / 2;
}

int32_t PlacedAt(int placement, int32_t room)
{
    // Placement 0 puts the frame at the start, 2 at the far end, and any other value in the
    // middle. A frame larger than the bitmap has negative room and overhangs both edges when
    // centred.
    return placement == 0 ? 0 : placement == 2 ? room : room / 2;
}

} // namespace

void MakePreviewSong(tVocoraData &preview)
{
    // Reset clears the song before part 0 is filled with the sample line.
    preview.Reset();
    preview.ExtraWordSeparatorLow = kSampleSeparator;
    preview.ExtraWordSeparatorHigh = 0;
    tLyricsData &part = *preview.GetPart(0);
    part.TimingsRecorded = 1;
    tTimingsLineType &line = *part.AddLine();
    line.SetText(kPreviewSampleText);
    line.StartTime = 0;
    line.NormalColour = kPreviewNormalColour;
    line.HighlightColour = kPreviewHighlightColour;
    line.HighlightBackColour = kPreviewHighlightBackColour;
    // The timings are added in increasing time order.
    for (const tTimingMemoryData &timing : kSampleTimings)
        line.AddTiming(timing);
}

void RefreshPreviewSong(tVocoraData &preview, const tVocoraData &song, int partIndex)
{
    // The preview is rebuilt when it lacks the sample line, so GetLine(0) below always has a line.
    if (preview.Count() == 0 || !preview.GetPart(0) || preview.GetPart(0)->Count() == 0)
        MakePreviewSong(preview);
    preview.Record() = song.Record();
    preview.ExtraWordSeparatorLow = kSampleSeparator;
    preview.ExtraWordSeparatorHigh = 0;
    preview.BackgroundStream = song.BackgroundStream;
    tLyricsData &to = *preview.GetPart(0);
    const tLyricsData *from = song.GetPart(partIndex);
    tTimingsLineType &sample = *to.GetLine(0);
    // With no such part, only the record, separator and background are refreshed, and the sample
    // keeps its previous colours.
    if (!from)
        return;
    to.Style() = from->Style();
    to.LegacyStyle = from->LegacyStyle;
    to.LyricsFont = from->LyricsFont;
    to.BallIndex = from->BallIndex;
    to.BallIndexHigh = from->BallIndexHigh;
    to.BallSpinForward = from->BallSpinForward;
    to.BallNoBounce = from->BallNoBounce;
    to.BallNoAnimation = from->BallNoAnimation;
    to.CustomBall = from->CustomBall;
    to.CustomAnimation = from->CustomAnimation;
    to.BallStream = from->BallStream;
    to.AnimationStream = from->AnimationStream;
    // A part with no lines gets the default colours, and its own formatting colour for both
    // formatting fields.
    if (const tTimingsLineType *first = from->GetLine(0)) {
        sample.NormalColour = first->NormalColour;
        sample.HighlightColour = first->HighlightColour;
        sample.HighlightBackColour = first->HighlightBackColour;
        sample.FormattingColour = first->FormattingColour;
        sample.HighlightFormattingColour = first->HighlightFormattingColour;
    } else {
        sample.NormalColour = kPreviewNormalColour;
        sample.HighlightColour = kPreviewHighlightColour;
        sample.HighlightBackColour = kPreviewHighlightBackColour;
        sample.FormattingColour = from->FormattingColour;
        sample.HighlightFormattingColour = from->FormattingColour;
    }
}

// options_ is declared before lyrics_, so lyrics_ is built on the copy rather than on the
// argument.
tAppearancePreview::tAppearancePreview(const tRenderOptions &options)
    : options_(options), lyrics_(options_), animation_(options.Working)
{
    // The lambdas capture this; copying is deleted so they cannot end up pointing at another
    // object.
    options_.Clock = [this] { return now_; };
    title_.Clock = [this] { return static_cast<uint32_t>(now_); };
    MakePreviewSong(PreviewSong);
}

void tAppearancePreview::NewBitmap(const tVocoraData &song, int32_t width, int32_t height)
{
    background_ = song.BackgroundColour;
    // The bitmap is never smaller than 1 x 1.
    Bitmap = tBitmap(std::max(width, 1), std::max(height, 1), options_.Working);
    Bitmap.Fill(background_);
    now_ = 0;
}

void tAppearancePreview::StartTitle(const tVocoraData &song, int32_t width, int32_t height)
{
    NewBitmap(song, width, height);
    Kind = tKind::Title;
    std::u16string name = Utf8ToUtf16(song.SongNameText());
    const std::u16string artist = Utf8ToUtf16(song.SongArtistText());
    const std::u16string year = Utf8ToUtf16(song.SongYearText());
    // A song with no name, artist or year shows a translated example title instead.
    if (name.empty() && artist.empty() && year.empty())
        name = Utf8ToUtf16(Translate("Example Title Text"));
    constexpr uint8_t kTile = 1;
    // Designed for the panel's width: the title at the size it has on screen.
    title_.Prepare(song.TitleEffect % kTitleEffectCount, song.TitleEffectSpeed,
                   song.BackgroundDuringTitle && song.BackgroundEnabled, song.BackgroundFileName.View(),
                   song.BackgroundStream, song.BackgroundColour, song.RightToLeft != 0, name, artist, year,
                   song.TitleFontCharset, song.TitleFont, song.TitleFadeOut != 0, song.TitleFadeIn != 0,
                   song.MaintainBackgroundAspect != 0, song.BackgroundTile == kTile, Bitmap.Width(),
                   Bitmap.Height(), Bitmap.Width(), options_.Working);
    // Restart clears titleRunning_, so frame 0 starts the title effect afresh.
    Restart();
    Frame(0);
}

void tAppearancePreview::StartLyrics(const tVocoraData &song, int partIndex, int32_t width, int32_t height)
{
    NewBitmap(song, width, height);
    Kind = tKind::Lyrics;
    // A fresh preview song each run drops any lines copied by an earlier run.
    MakePreviewSong(PreviewSong);
    RefreshPreviewSong(PreviewSong, song, partIndex);
    const tLyricsData *part = song.GetPart(partIndex);
    const tTimingsLineType *first = part ? part->GetLine(0) : nullptr;
    // The sample line is shown unless the part's first line has both text and timings.
    ShowsSampleLine = !(first && !first->Text().empty() && first->Count() > 0);
    StartTime = 0;
    if (!ShowsSampleLine) {
        // The part's own lines in its own look, from its first line's start.
        tLyricsData &to = *PreviewSong.GetPart(0);
        // The copied lines replace the sample, and the run starts at the first line's start time.
        to.Lines.clear();
        for (const auto &line : part->Lines)
            to.AddLine(std::make_unique<tTimingsLineType>(*line));
        StartTime = first->StartTime;
    }
    // Text at the size it has on the screen the song was made for, the
    // panel a window onto it: scaled down whole, lines would be unreadable.
    PreviewSong.PlayWidth = Bitmap.Width();
    // The play size equals the bitmap, so text keeps its on-screen size.
    PreviewSong.PlayHeight = Bitmap.Height();
    lyrics_.Setup(&PreviewSong, 0, false, false, false, false, 1, false, false, Bitmap.Height(), Bitmap.Height(),
                  Bitmap.Width());
    lyrics_.SetLine(0, false, background_, false);
    Restart();
    Frame(0);
}

void tAppearancePreview::StartAnimation(const tVocoraData &song, int partIndex, int32_t width, int32_t height)
{
    NewBitmap(song, width, height);
    Kind = tKind::Animation;
    const tLyricsData *part = song.GetPart(partIndex);
    // A missing part or a failed load leaves animationLoaded_ false, and every frame then ends the
    // run at once.
    animationLoaded_ = part && LoadPartAnimation(animation_, *part, false);
    placement_ = part ? part->AnimationPlacement() : 0;
    Restart();
    Frame(0);
}

void tAppearancePreview::Restart()
{
    now_ = 0;
    titleRunning_ = false;
}

bool tAppearancePreview::Frame(int32_t elapsedMs)
{
    // The clocks see the elapsed time clamped at 0, while the lyrics and animation frames receive
    // the raw value.
    now_ = std::max(elapsedMs, 0);
    switch (Kind) {
    case tKind::Title: {
        const bool done = title_.Frame(Bitmap, true, titleRunning_);
        // Every title frame after the first is drawn as a continuing run.
        titleRunning_ = true;
        return done;
    }
    case tKind::Lyrics: return LyricsFrame(elapsedMs);
    case tKind::Animation: return AnimationFrame(elapsedMs);
    case tKind::None: break;
    }
    // A stopped preview counts as over.
    return true;
}

bool tAppearancePreview::LyricsFrame(int32_t elapsedMs)
{
    Bitmap.Fill(background_);
    const tLyricsData *part = PreviewSong.GetPart(0);
    if (!part || part->Count() == 0)
        return true;
    // The line being sung: the last one that has started.
    const int32_t t = StartTime + elapsedMs;
    // The scan finds the last started line: lines starting at 0, 2000 and 5000 with t = 3000 give
    // n = 1.
    int32_t n = 0;
    while (n + 1 < part->Count() && part->GetLine(n + 1)->StartTime <= t)
        ++n;
    // Lines are switched only when the index changes, not on every frame.
    if (n != lyrics_.LineIndex)
        lyrics_.SetLine(n, false, background_, false);
    // The block is capped at the bitmap height; the text is drawn below the ball space.
    const int32_t h = std::min(Bitmap.Height(), lyrics_.TotalHeight + lyrics_.BallSpace);
    const int32_t top = BlockTop(part->LyricsPosition, Bitmap.Height(), h);
    const bool complete = lyrics_.Draw(Bitmap, t, 255, nullptr, h, top + lyrics_.BallSpace, nullptr, true);
    // A run ends once the last line has been fully drawn.
    return complete && n + 1 >= part->Count();
}

bool tAppearancePreview::AnimationFrame(int32_t elapsedMs)
{
    Bitmap.Fill(background_);
    if (!animationLoaded_ || animation_.FrameCount <= 0)
        return true;
    const int32_t frame = animation_.FrameAt(elapsedMs);
    // The low two placement bits choose the column, the next two the row.
    const int32_t x = PlacedAt(HorizontalPlacement(placement_), Bitmap.Width() - animation_.FrameWidth);
    const int32_t y = PlacedAt(VerticalPlacement(placement_), Bitmap.Height() - animation_.FrameHeight());
    // DrawFrame takes y before x.
    animation_.DrawFrame(frame, Bitmap, true, y, x);
    // One whole cycle drawn: start again so the clock never runs away.
    const int64_t cycle = animation_.CycleLength > 0 && !animation_.FrameTimes.empty()
                              ? animation_.CycleLength
                              : int64_t{animation_.FrameCount} * kAnimationFrameMs;
    // The cycle is CycleLength when frame times exist, else the frame count times
    // kAnimationFrameMs. For example, with a cycle of 1000 ms, the frame at 960 ms is the last
    // one, since 960 + 40 reaches 1000.
    return elapsedMs + kPreviewFrameMs >= cycle;
}

} // namespace vocora
