// The figures of lyric rendering:
//  - SetLine of a 160-character line with bubble writing at a 1080p band (goal ≤ 3 ms);
//  - the composed 1920×1080 lyrics frame of a playing song: three parts in
//    multi-line mode with a ball, four lines each, played from the start to
//    the end at 40 ms a frame as the playback window does (wipes moving,
//    balls bouncing, lines fading in and out, new lines prepared), averaged
//    over all frames: in total, the share of line preparation, per changed
//    rectangle;
//  - libass rendering the same lyrics on the same timeline as ASS events
//    (each line shown while ours is, with \kf syllables at our timings and
//    fades where ours fade), rendered and blended into a frame as a player
//    would, and the ratio of our frame to libass's (goal ≤ 0.25).
#include "render/LyricsFrame.h"

#include <ass/ass.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

using namespace vocora;

namespace {

using tClock = std::chrono::steady_clock;

constexpr int32_t kWidth = 1920, kHeight = 1080, kFrameMs = 40, kParts = 3;
const char *kLine160 = "Under the silver moon we sang the song of the long road home, and every word we knew "
                       "rang out across the valley like a bell at dawn for all of us together";
const char *kVerse[] = {"Under the silver moon we sang the song", "of the long road home and every word",
                        "rang out across the valley like a bell", "at dawn for all of us together now"};

void AddLine(tLyricsData &part, const std::string &text, int32_t start)
{
    auto *line = part.AddLine();
    line->SetText(text);
    line->StartTime = start;
    line->NormalColour = RGB(255, 255, 255);
    line->HighlightColour = RGB(255, 40, 40);
    line->HighlightBackColour = RGB(0, 0, 48);
    line->FormattingColour = RGB(0, 0, 0);
    line->HighlightFormattingColour = RGB(0, 0, 0);
    // A timing at every word.
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == ' ')
            line->AddTiming({static_cast<uint8_t>(i), static_cast<uint16_t>(i * 60)});
}

void MakeSong(tVocoraData &song, int parts, uint8_t format)
{
    song.BackgroundColour = RGB(0, 0, 48);
    song.PlayWidth = kWidth;
    song.PlayHeight = kHeight;
    song.Multibyte = false;
    song.MultiLineMode = 3;
    while (song.Count() < parts)
        song.AddPart();
    for (int p = 0; p < parts; ++p) {
        tLyricsData &part = *song.GetPart(p);
        part.LyricsFont.Name.Set("Liberation Sans");
        part.LyricsFont.Size = 36;
        part.LyricsFont.Style = 1;
        part.TextMode = 1;
        part.TextFormat = format;
        part.TextSpacing = 2;
        part.BallKind = 1;
        part.BallIndexHigh = p;
        for (int l = 0; l < 4; ++l)
            AddLine(part, kVerse[l], 1000 + l * 3000);
    }
}

// When the song's last line has been sung and has gone.
int32_t SongEnd(const tVocoraData &song)
{
    int32_t end = 0;
    for (int p = 0; p < song.Count(); ++p)
        for (const auto &line : song.GetPart(p)->Lines)
            end = std::max(end, line->StartTime + (line->Timings.empty() ? 0 : line->Timings.back().Offset));
    return end + 500;
}

void BM_SetLine160Bubble(benchmark::State &state)
{
    tVocoraData song;
    MakeSong(song, 1, 5);
    song.GetPart(0)->Lines.clear();
    AddLine(*song.GetPart(0), kLine160, 0);
    tRenderOptions options;
    tLyricsPlayback line(options);
    line.Setup(&song, 0, false, false, false, false, 1, false, false, kHeight, 340, kWidth);
    for (auto _ : state)
        line.SetLine(0, false, 0, false);
}
BENCHMARK(BM_SetLine160Bubble)->Unit(benchmark::kMillisecond);

// Our lyrics frame playing the song from the start.
struct tOurSong {
    tVocoraData Song;
    tRenderOptions Options;
    tLyricsFrame Frame{Options};
    int32_t Time = 0, End = 0;
    size_t Rects = 0;      // rectangles painted, over all frames
    int64_t Frames = 0;
    tClock::duration Preparation{};
    tClock::time_point prepBegin_;
    bool inPreparation_ = false;

    tOurSong()
    {
        MakeSong(Song, kParts, 0);
        End = SongEnd(Song);
        Options.Clock = [this] { return int64_t{Time}; };
        // The composer reads this clock before and after every line preparation.
        Frame.PrepClock = [this] {
            const auto now = tClock::now();
            if (inPreparation_)
                Preparation += now - prepBegin_;
            prepBegin_ = now;
            inPreparation_ = !inPreparation_;
            return std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
        };
        Restart();
    }
    // The first frame (a full one, with the first lines prepared) is not
    // counted: a song has it once, not every few seconds as this short one would.
    void Restart()
    {
        Time = 0;
        Frame.Setup(&Song, kWidth, kHeight, {0, 0, kWidth, kHeight}, true, false);
        Frame.Compose(Time, true);
    }
    bool Playing() const { return Time + kFrameMs <= End; }
    // The next frame, 40 ms on.
    void Compose()
    {
        Time += kFrameMs;
        Frame.Compose(Time, false);
        Rects += Frame.PreviousChanges.Count(); // after a partial frame: what it painted
        ++Frames;
    }
};

// The same lines as ASS events on the same timeline, one syllable per timing.
struct tAssSong {
    ASS_Library *Library = ass_library_init();
    ASS_Renderer *Renderer = nullptr;
    ASS_Track *Track = nullptr;
    std::vector<uint8_t> Buffer = std::vector<uint8_t>(size_t(kWidth) * kHeight * 3);
    int32_t Time = 0, End = 0;

    static std::string AssTime(int32_t ms)
    {
        char text[32];
        std::snprintf(text, sizeof text, "%d:%02d:%02d.%02d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                      ms / 10 % 100);
        return text;
    }
    explicit tAssSong(const tVocoraData &song)
    {
        End = SongEnd(song);
        ass_set_message_cb(Library, [](int, const char *, va_list, void *) {}, nullptr);
        Renderer = ass_renderer_init(Library);
        ass_set_frame_size(Renderer, kWidth, kHeight);
        ass_set_fonts(Renderer, nullptr, "Liberation Sans", ASS_FONTPROVIDER_FONTCONFIG, nullptr, 1);
        std::string script = "[Script Info]\nScriptType: v4.00+\nPlayResX: 1920\nPlayResY: 1080\n\n"
                             "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, "
                             "OutlineColour, BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, "
                             "Spacing, Angle, BorderStyle, Outline, Shadow, Alignment, MarginL, MarginR, MarginV, "
                             "Encoding\nStyle: K,Liberation Sans,48,&H002828FF,&H00FFFFFF,&H00000000,&H00000000,"
                             "-1,0,0,0,100,100,0,0,1,0,0,5,30,30,0,1\n\n[Events]\nFormat: Layer, Start, End, "
                             "Style, Name, MarginL, MarginR, MarginV, Effect, Text\n";
        const int32_t band = (kHeight - 40) / song.Count();
        for (int p = 0; p < song.Count(); ++p) {
            const auto &lines = song.GetPart(p)->Lines;
            const int32_t middle = 20 + p * band + band / 2;
            // Our multi-line mode: a line fades in over the second half of the
            // line before it, stays, and fades out over the first half of the
            // line after it; the slots alternate, the first line on top.
            auto sung = [&](size_t l) { return lines[l]->StartTime + lines[l]->Timings.back().Offset; };
            auto half = [&](size_t l) { return lines[l]->StartTime + (sung(l) - lines[l]->StartTime) / 2; };
            for (size_t l = 0; l < lines.size(); ++l) {
                const auto &line = *lines[l];
                const int32_t start = l == 0 ? line.StartTime - 800 : half(l - 1);
                const int32_t end = l + 1 == lines.size() ? sung(l) : half(l + 1);
                const int32_t fadeIn = l == 0 ? 0 : sung(l - 1) - half(l - 1);
                const int32_t fadeOut = l + 1 == lines.size() ? 0 : half(l + 1) - lines[l + 1]->StartTime;
                const std::string text = line.Text();
                char head[96];
                std::snprintf(head, sizeof head, "{\\pos(960,%d)\\fad(%d,%d)\\k%d}", middle + (l % 2 ? 30 : -30),
                              fadeIn, fadeOut, (line.StartTime - start) / 10);
                std::string body = head;
                int32_t sungCount = 0, sungAt = 0;
                for (const auto &timing : line.Timings) {
                    body += "{\\kf" + std::to_string((timing.Offset - sungAt) / 10) + "}" +
                            text.substr(sungCount, timing.RevealCount - sungCount);
                    sungCount = timing.RevealCount;
                    sungAt = timing.Offset;
                }
                script += "Dialogue: 0," + AssTime(start) + "," + AssTime(end) + ",K,,0,0,0,," + body + "\n";
            }
        }
        Track = ass_read_memory(Library, script.data(), script.size(), nullptr);
    }
    ~tAssSong()
    {
        ass_free_track(Track);
        ass_renderer_done(Renderer);
        ass_library_done(Library);
    }
    void Restart() { Time = 0; }
    bool Playing() const { return Time + kFrameMs <= End; }
    // Render and blend into the frame, as a player would: uncovered pixels
    // are skipped (eight at a time), covered ones blended with the image's colour.
    void Compose()
    {
        Time += kFrameMs;
        const auto begin = tClock::now();
        int changed = 0;
        ASS_Image *images = ass_render_frame(Renderer, Track, Time, &changed);
        Rendering += tClock::now() - begin;
        for (ASS_Image *img = images; img; img = img->next) {
            const unsigned r = img->color >> 24, g = (img->color >> 16) & 0xFF, b = (img->color >> 8) & 0xFF;
            const unsigned opacity = 255 - (img->color & 0xFF);
            for (int y = 0; y < img->h; ++y) {
                const uint8_t *src = img->bitmap + y * img->stride;
                uint8_t *row = Buffer.data() + (size_t(img->dst_y + y) * kWidth + img->dst_x) * 3;
                for (int x = 0; x < img->w; ++x) {
                    if (x + 8 <= img->w) {
                        uint64_t eight;
                        std::memcpy(&eight, src + x, 8);
                        if (eight == 0) {
                            x += 7;
                            continue;
                        }
                    }
                    if (src[x] == 0)
                        continue;
                    const unsigned k = src[x] * opacity / 255;
                    uint8_t *dst = row + x * 3;
                    dst[0] = static_cast<uint8_t>((k * b + (255 - k) * dst[0]) / 255);
                    dst[1] = static_cast<uint8_t>((k * g + (255 - k) * dst[1]) / 255);
                    dst[2] = static_cast<uint8_t>((k * r + (255 - k) * dst[2]) / 255);
                }
            }
        }
    }
    tClock::duration Rendering{}; // in ass_render_frame
};

template <typename F>
void PlayFrames(benchmark::State &state, F &song)
{
    for (auto _ : state) {
        if (!song.Playing()) {
            state.PauseTiming();
            song.Restart();
            state.ResumeTiming();
        }
        song.Compose();
    }
}

void BM_ComposePlayingSong(benchmark::State &state)
{
    tOurSong song;
    PlayFrames(state, song);
    state.counters["rects/frame"] = benchmark::Counter(double(song.Rects) / double(song.Frames));
}
BENCHMARK(BM_ComposePlayingSong)->Unit(benchmark::kMicrosecond);

void BM_LibassPlayingSong(benchmark::State &state)
{
    tVocoraData song;
    MakeSong(song, kParts, 0);
    tAssSong ass(song);
    PlayFrames(state, ass);
}
BENCHMARK(BM_LibassPlayingSong)->Unit(benchmark::kMicrosecond);

// Microseconds per frame over one play of the whole song.
template <typename F>
double PlayThrough(F &song)
{
    song.Restart();
    tClock::duration spent{};
    while (song.Playing()) {
        const auto begin = tClock::now();
        song.Compose();
        spent += tClock::now() - begin;
    }
    return std::chrono::duration<double, std::micro>(spent).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // Side by side: five plays of the song each, medians of the per-frame figures.
    tOurSong ours;
    tAssSong ass(ours.Song);
    std::vector<double> total, preparation, perRect, theirs, theirRendering;
    for (int run = 0; run < 5; ++run) {
        ours.Rects = 0;
        ours.Frames = 0;
        ours.Preparation = {};
        const double spent = PlayThrough(ours);
        const double frames = double(ours.Frames);
        total.push_back(spent / frames);
        preparation.push_back(std::chrono::duration<double, std::micro>(ours.Preparation).count() / frames);
        perRect.push_back((spent - std::chrono::duration<double, std::micro>(ours.Preparation).count()) /
                          double(std::max<size_t>(ours.Rects, 1)));
        ass.Rendering = {};
        const double assSpent = PlayThrough(ass);
        theirs.push_back(assSpent / frames);
        theirRendering.push_back(std::chrono::duration<double, std::micro>(ass.Rendering).count() / frames);
    }
    const double a = Median(total), b = Median(theirs);
    std::printf("playing a song, 1920x1080, %d parts, %d frames of %d ms, medians of 5 plays:\n"
                "  ours %.1f us a frame (line preparation %.1f us of it), %.2f changed rectangles a frame, "
                "%.1f us per changed rectangle (without preparation)\n"
                "  libass %.1f us a frame (ass_render_frame %.1f us of it, the rest blending its images)\n"
                "  ratio %.3f (goal <= 0.25)\n",
                kParts, int(ours.Frames), kFrameMs, a, Median(preparation), double(ours.Rects) / double(ours.Frames),
                Median(perRect), b, Median(theirRendering), a / b);
    return 0;
}
