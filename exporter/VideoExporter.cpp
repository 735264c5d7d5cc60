/*
 * Checks the export options and runs the whole export. Run opens the song's media, and its video
 * file when the song shows one. It writes the optional title screen, then all of the processed
 * sound, then the lyric frames composed by tKaraokeScreen, with the song's video keyed into the
 * screen or drawn beside the lyrics. The writer receives, in this order: title pictures, silence
 * under the title, the song's sound, FinishSound, lyric pictures, and Finish. The stop flag is
 * checked before each picture and after the sound. A stop or an error returns early without
 * calling Finish.
 */
#include "exporter/VideoExporter.h"

#include "exporter/Mp4Writer.h"
#include "exporter/SongSound.h"
#include "exporter/SongVideo.h"
#include "render/KaraokeScreen.h"
#include "render/KaraokeTitle.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace vocora {
namespace {

// Where the song's video shows through the composed screen.
constexpr tColour kVideoKey = RGB(0x10, 0x00, 0x10);
// This rate is given both to the writer and as the processed sound's output rate, so the two
// agree.
constexpr int kSoundRate = 44100;

// Reads a pixel's four bytes as one native-order word, whatever their alignment.
uint32_t Load(const uint8_t *p)
{
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

// The screen with the video's picture wherever it holds the key, as the
// overlay shows it: inside `area` the picture (scaled to it), black outside.
void ShowThroughKey(tBitmap &frame, const mci::tVideoFrame &picture, const tMyRect &area)
{
    // The key is built as B | G << 8 | R << 16, the value a BGRX pixel's bytes load as on a
    // little-endian machine. The fourth byte is masked off when comparing.
    const uint32_t key = uint32_t(BlueOf(kVideoKey)) | uint32_t(GreenOf(kVideoKey)) << 8 |
                         uint32_t(RedOf(kVideoKey)) << 16;
    // The picture is used only when it was scaled to the area exactly. Otherwise, for example
    // before the first decoded frame or when scaling failed, every key pixel turns black.
    const bool hasPicture = picture.Width == area.Width() && picture.Height == area.Height() && !area.IsEmpty();
    for (int32_t y = 0; y < frame.Height(); ++y) {
        uint8_t *row = frame.ScanLine(y);
        const bool rowInPicture = hasPicture && y >= area.Top && y < area.Bottom;
        for (int32_t x = 0; x < frame.Width(); ++x) {
            uint8_t *p = row + size_t(x) * 4;
            if ((Load(p) & 0x00FFFFFF) != key)
                continue;
            // With area Left 20 and Top 0 and a picture 120 wide, the pixel at (25, 3) takes
            // picture pixel 3 * 120 + 5.
            if (rowInPicture && x >= area.Left && x < area.Right)
                std::memcpy(p, &picture.Pixels[(size_t(y - area.Top) * size_t(picture.Width) + size_t(x - area.Left)) * 4],
                            4);
            else
                std::memset(p, 0, 4);
        }
    }
}

// Video beside the lyrics: the picture fitted into its area, black around it.
void DrawBeside(tBitmap &frame, const mci::tVideoFrame &picture, const tMyRect &area, const tMyRect &fitted)
{
    frame.FillRect(area, 0);
    // A size mismatch means there is no scaled picture yet, so the area stays black.
    if (picture.Width != fitted.Width() || picture.Height != fitted.Height())
        return;
    // Only rows and columns inside the frame are copied. Columns are offset by clip.Left -
    // fitted.Left into the picture.
    const tMyRect clip = Intersect(fitted, frame.Rect());
    for (int32_t y = clip.Top; y < clip.Bottom; ++y)
        std::memcpy(frame.ScanLine(y) + size_t(clip.Left) * 4,
                    &picture.Pixels[(size_t(y - fitted.Top) * size_t(picture.Width) + size_t(clip.Left - fitted.Left)) * 4],
                    size_t(clip.Width()) * 4);
}

} // namespace

// Checks run in order and the first failure's message is returned; an empty string means the
// options can be used. Sizes out of range are reported before odd sizes.
std::string CheckExportOptions(const tExportOptions &o)
{
    if (o.Output.empty())
        return "No video file was given";
    if (o.Width < kMinExportSide || o.Height < kMinExportSide || !IsAcceptableSize(o.Width, o.Height))
        return "The video size is out of range";
    if (o.Width % 2 != 0 || o.Height % 2 != 0)
        return "The video's width and height must be even";
    if (o.Fps < kMinExportFps || o.Fps > kMaxExportFps)
        return "The frame rate must be from 1 to 60";
    if (o.Key < kMinSongKey || o.Key > kMaxSongKey)
        return "The key must be from -6 to +6 semitones";
    if (o.Tempo < kMinExportTempo || o.Tempo > kMaxExportTempo)
        return "The tempo must be from 40% to 450%";
    return {};
}

tExportResult tVideoExporter::Run()
{
    const tExportOptions &o = options_;
    if (std::string problem = CheckExportOptions(o); !problem.empty())
        return {tExportOutcome::Failed, problem, {}};
    const tExportResult stopped{tExportOutcome::Stopped, "The export was stopped", {}};
    try {
        tSongMedia media = OpenSongMedia(song_, o.SoundFont, o.CDDrive);
        std::unique_ptr<tSongVideo> video;
        // The video file is decoded only when the song shows its video, either beside the lyrics
        // or full screen.
        if (!media.VideoFile.empty() && (song_.MediaHasVideo || song_.FullScreenVideo))
            video = std::make_unique<tSongVideo>(media.VideoFile);
        const double rate = o.Tempo / 100.0;
        // The lyrics part: frames until the media has played to its end.
        const int64_t playedMs = int64_t(std::llround(double(media.LengthMs) / rate));
        const int64_t lyricFrames = std::max<int64_t>(1, (playedMs * o.Fps + 999) / 1000);

        tMp4Settings settings;
        settings.Width = o.Width;
        settings.Height = o.Height;
        settings.Fps = o.Fps;
        settings.AudioRate = kSoundRate;
        tMp4Writer writer(o.Output, settings);

        tRenderOptions render = o.Render;
        // ShowThroughKey and DrawBeside treat each pixel as four bytes, so a song with video is
        // composed in 32 bits.
        render.Working = video ? tPixelFormat::pf32bit : tPixelFormat::pf24bit;
        tExportProgress progress{0, lyricFrames};

        // The title screen, its clock the video's.
        int64_t titleFrames = 0;
        if (o.Title) {
            uint32_t now = 0;
            tTitleEffect title;
            // The title's clock is the video time of the frame being written, so its animation
            // advances 1000 / Fps ms per frame however fast the export runs.
            title.Clock = [&now] { return now; };
            title.PrepareForSong(song_, o.Width, o.Height, render.Working);
            tBitmap canvas(o.Width, o.Height, render.Working);
            // The first picture is drawn at time 0. The loop writes each canvas and then draws the
            // next one until Frame answers done, and the canvas drawn last is written as well.
            bool done = title.Frame(canvas, true, false);
            for (;;) {
                if (Stopped())
                    return stopped;
                writer.AddPicture(canvas);
                ++titleFrames;
                if (done)
                    break;
                // At 30 fps, after 3 frames now = 100 ms.
                now = uint32_t(titleFrames * 1000 / o.Fps);
                done = title.Frame(canvas, true, true);
            }
            // Total grows by the title's frames only once their count is known.
            progress.Total += titleFrames;
            progress.Done = titleFrames;
            if (Progress)
                Progress(progress);
        }

        // The sound: silence under the title, then the song's span exactly.
        writer.AddSilence(size_t(titleFrames * kSoundRate / o.Fps));
        tSoundSettings sound;
        sound.Key = o.Key;
        sound.Rate = rate;
        sound.ReduceVocals = o.ReduceVocals;
        sound.OutputRate = kSoundRate;
        // This is the exact sound length of the played span: 120000 ms gives 5292000 sample
        // frames. The sink cuts off anything beyond it and silence below pads a shortfall, so the
        // sound ends with the lyric frames.
        const int64_t soundFrames = playedMs * kSoundRate / 1000;
        int64_t soundWritten = 0;
        const bool soundDone = ProcessSongSound(
            media, sound,
            [&](const float *frames, size_t count) {
                const size_t take = size_t(std::min<int64_t>(int64_t(count), soundFrames - soundWritten));
                if (take > 0)
                    writer.AddSound(frames, take);
                soundWritten += int64_t(take);
            },
            [this] { return Stopped(); });
        // ProcessSongSound answers false only when it was stopped.
        if (!soundDone)
            return stopped;
        if (soundWritten < soundFrames)
            writer.AddSilence(size_t(soundFrames - soundWritten));
        // All of the sound is handed over and closed before the first lyric picture.
        writer.FinishSound();

        // The lyrics over the background, slides or video, as the playback
        // window composes them.
        int32_t mediaTime = 0;
        // The screen reads mediaTime through this clock; the loop sets it for each frame.
        render.Clock = [&mediaTime] { return int64_t{mediaTime}; };
        tKaraokeScreen screen(render);
        tKaraokeScreenSetup setup;
        setup.Width = o.Width;
        setup.Height = o.Height;
        setup.OverlayKey = kVideoKey;
        tMyRect videoArea;
        // For full-screen video, the screen paints the overlay key where the video goes. That area
        // is the video's size fitted into the frame.
        if (video && song_.FullScreenVideo) {
            setup.Video = tVideoMode::OverlaySurface;
            setup.VideoArea = videoArea =
                FitRect(tMyRect{0, 0, video->Width(), video->Height()}, tMyRect{0, 0, o.Width, o.Height});
        }
        screen.Setup(song_, setup);
        tMyRect besideArea, besideFit;
        if (video && !song_.FullScreenVideo) {
            besideArea = screen.Layout.VideoOrSlides;
            besideFit = FitRect(tMyRect{0, 0, video->Width(), video->Height()}, besideArea);
        }
        tBitmap frame;
        for (int64_t i = 0; i < lyricFrames; ++i) {
            if (Stopped())
                return stopped;
            // Media time is video time times the speed. For example, frame 30 at 30 fps and rate
            // 1.5 gives 1500 ms.
            mediaTime = int32_t(std::llround(double(i) * 1000.0 * rate / o.Fps));
            screen.Compose(mediaTime, i == 0);
            if (!video) {
                writer.AddPicture(screen.BackBuffer());
            } else {
                // The video is drawn into a copy, leaving the screen's back buffer as composed.
                frame = screen.BackBuffer();
                // The song's span starts at StartMs in the medium, so the video is read from
                // there.
                const int64_t at = media.StartMs + mediaTime;
                if (song_.FullScreenVideo)
                    ShowThroughKey(frame, video->At(at, videoArea.Width(), videoArea.Height()), videoArea);
                else
                    DrawBeside(frame, video->At(at, besideFit.Width(), besideFit.Height()), besideArea, besideFit);
                writer.AddPicture(frame);
            }
            ++progress.Done;
            if (Progress)
                Progress(progress);
        }
        // A stop during the last frame still returns stopped, without Finish.
        if (Stopped())
            return stopped;
        writer.Finish();
    } catch (const tExportError &e) {
        // An error thrown after a stop is reported as a stop.
        if (Stopped())
            return stopped;
        return {tExportOutcome::Failed, e.Text, e.Detail};
    }
    return {tExportOutcome::Written, {}, {}};
}

} // namespace vocora
