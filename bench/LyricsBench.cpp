// The figures of lyric rendering:
//  - SetLine of a 160-character line with bubble writing at a 1080p band (goal ≤ 3 ms);
//  - one composed 1920×1080 frame with three parts in multi-line mode and a
//    ball, in total and per changed rectangle;
//  - libass rendering the same three lines as ASS events with \kf syllables
//    at the same size and time (rendered and blended into a frame), and the
//    ratio of our frame to libass's (goal ≤ 0.25).
#include "render/LyricsFrame.h"

#include <ass/ass.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <string>

using namespace vocora;

namespace {

constexpr int32_t kWidth = 1920, kHeight = 1080;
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

struct tOurFrame {
    tVocoraData Song;
    tRenderOptions Options;
    tLyricsFrame Frame{Options};
    int32_t Time = 2500;
    tOurFrame()
    {
        MakeSong(Song, 3, 0);
        Options.Clock = [this] { return int64_t{Time}; };
        Frame.Setup(&Song, kWidth, kHeight, {0, 0, kWidth, kHeight}, true, false);
        Frame.Compose(Time, true);
    }
    // A frame in the middle of a line: the line is prepared, only the wipe moves.
    size_t Compose()
    {
        Time = 2500 + (Time - 2500 + 40) % 400;
        return Frame.Compose(Time, false).Count();
    }
};

void BM_ComposeThreePartsMultiLine(benchmark::State &state)
{
    tOurFrame f;
    size_t rects = 0;
    for (auto _ : state)
        rects += f.Compose();
    state.counters["rects/frame"] = benchmark::Counter(double(rects) / state.iterations());
    state.counters["s/rect"] = benchmark::Counter(double(rects), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComposeThreePartsMultiLine)->Unit(benchmark::kMicrosecond);

// The same three parts' current lines as ASS events, one syllable per word.
struct tAssFrame {
    ASS_Library *Library = ass_library_init();
    ASS_Renderer *Renderer = nullptr;
    ASS_Track *Track = nullptr;
    std::vector<uint8_t> Buffer = std::vector<uint8_t>(size_t(kWidth) * kHeight * 3);
    int64_t Time = 2500;
    tAssFrame()
    {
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
        for (int p = 0; p < 3; ++p) {
            const std::string words = kVerse[0];
            std::string text;
            size_t start = 0;
            while (start < words.size()) {
                size_t end = words.find(' ', start);
                if (end == std::string::npos)
                    end = words.size();
                text += "{\\kf" + std::to_string((end - start + 1) * 6) + "}" + words.substr(start, end - start + 1);
                start = end + 1;
            }
            char pos[64];
            std::snprintf(pos, sizeof pos, "{\\pos(960,%d)}", 180 + p * 340);
            script += "Dialogue: 0,0:00:01.00,0:00:04.00,K,,0,0,0,," + std::string(pos) + text + "\n";
        }
        Track = ass_read_memory(Library, script.data(), script.size(), nullptr);
    }
    ~tAssFrame()
    {
        ass_free_track(Track);
        ass_renderer_done(Renderer);
        ass_library_done(Library);
    }
    // Render and blend into the frame, as a player would.
    void Compose()
    {
        Time = 2500 + (Time - 2500 + 40) % 400;
        int changed = 0;
        for (ASS_Image *img = ass_render_frame(Renderer, Track, Time, &changed); img; img = img->next) {
            const uint8_t r = img->color >> 24, g = img->color >> 16, b = img->color >> 8;
            const unsigned opacity = 255 - (img->color & 0xFF);
            for (int y = 0; y < img->h; ++y) {
                const uint8_t *src = img->bitmap + y * img->stride;
                uint8_t *dst = Buffer.data() + (size_t(img->dst_y + y) * kWidth + img->dst_x) * 3;
                for (int x = 0; x < img->w; ++x, dst += 3) {
                    const unsigned k = src[x] * opacity / 255;
                    dst[0] = static_cast<uint8_t>((k * b + (255 - k) * dst[0]) / 255);
                    dst[1] = static_cast<uint8_t>((k * g + (255 - k) * dst[1]) / 255);
                    dst[2] = static_cast<uint8_t>((k * r + (255 - k) * dst[2]) / 255);
                }
            }
        }
    }
};

void BM_LibassThreeLines(benchmark::State &state)
{
    tAssFrame f;
    for (auto _ : state)
        f.Compose();
}
BENCHMARK(BM_LibassThreeLines)->Unit(benchmark::kMicrosecond);

template <typename F>
double MicrosecondsPerFrame(F &frame, int count)
{
    for (int i = 0; i < 20; ++i)
        frame.Compose();
    const auto begin = std::chrono::steady_clock::now();
    for (int i = 0; i < count; ++i)
        frame.Compose();
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - begin).count() / count;
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tOurFrame ours;
    tAssFrame ass;
    const double a = MicrosecondsPerFrame(ours, 500), b = MicrosecondsPerFrame(ass, 500);
    const double rects = static_cast<double>(ours.Compose());
    std::printf("side by side, one 1920x1080 frame: ours %.1f us (%.0f changed rectangles, %.1f us each), "
                "libass %.1f us, ratio %.3f (goal <= 0.25)\n",
                a, rects, rects > 0 ? a / rects : 0.0, b, a / b);
    return 0;
}
