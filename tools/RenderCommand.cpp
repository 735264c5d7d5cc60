// render: the karaoke screen at a media time as the playback screen shows it
// after playing from the start (background picture or slides, then the
// lyrics), written as PNG; a numbered series of such frames; or the title
// screen some milliseconds after it began.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "document/GraphicsImporter.h"
#include "platform/CodePage.h"
#include "render/Bitmaps.h"
#include "render/KaraokeTitle.h"
#include "render/KaraokeScreen.h"

#include <cstdio>
#include <filesystem>
#include <iostream>

namespace vocora::tool {

namespace {

constexpr const char *kRenderUsage =
    "Usage: vocora-tool render SONG.vrd --time MS [--size WxH] -o FRAME.png\n"
    "       vocora-tool render SONG.vrd --from MS --to MS --step MS [--size WxH] -o DIR\n"
    "       vocora-tool render SONG.vrd --title-time MS [--size WxH] -o FRAME.png\n";
// The playback window draws a frame about every 40 ms; playing from the start
// to the asked time goes through the song at that pace.
constexpr int32_t kPlayStepMs = 40;
constexpr int32_t kMaxFrames = 100000;

int SaveFrame(const tBitmap &frame, const std::filesystem::path &path)
{
    std::string error;
    if (SaveBitmapAsPng(frame, path, &error))
        return kExitOk;
    std::cerr << "vocora-tool: cannot write " << FileNameBytesToUtf8(path.string()) << ": " << error << "\n";
    return kExitSystemError;
}

} // namespace

int RunRender(const tArgs &args)
{
    std::string input, output;
    int32_t time = -1, from = -1, to = -1, step = -1, titleTime = -1, width = 1024, height = 768;
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        const bool hasValue = r.HasValue();
        bool ok = true;
        if (r.Is("-o") && hasValue)
            output = r.TakeValue();
        else if (r.Is("--time") && hasValue)
            ok = ParseInt(r.TakeValue(), time) && time >= 0;
        else if (r.Is("--title-time") && hasValue)
            ok = ParseInt(r.TakeValue(), titleTime) && titleTime >= 0;
        else if (r.Is("--from") && hasValue)
            ok = ParseInt(r.TakeValue(), from) && from >= 0;
        else if (r.Is("--to") && hasValue)
            ok = ParseInt(r.TakeValue(), to) && to >= 0;
        else if (r.Is("--step") && hasValue)
            ok = ParseInt(r.TakeValue(), step) && step > 0;
        else if (r.Is("--size") && hasValue)
            ok = ParseSize(r.TakeValue(), width, height);
        else if (input.empty() && (r.OptionsEnded() || !a.starts_with("-")))
            input = a;
        else
            ok = false;
        if (!ok) {
            std::cerr << kRenderUsage;
            return kExitUsage;
        }
    }
    const bool series = from >= 0 || to >= 0 || step > 0;
    const bool title = titleTime >= 0;
    const int modes = int(series) + int(time >= 0) + int(title);
    if (input.empty() || output.empty() || modes != 1 || (series && (from < 0 || to < from || step <= 0))) {
        std::cerr << kRenderUsage;
        return kExitUsage;
    }
    if (series && (to - from) / step >= kMaxFrames) {
        std::cerr << "vocora-tool: at most " << kMaxFrames << " frames in one series\n";
        return kExitUsage;
    }

    // With its pictures: backgrounds, slides, balls and animations.
    tVocoraData song;
    if (int rc = LoadSongOrExplain(song, input, true))
        return rc;

    // The program's default settings (the tool reads no user's settings).
    tRenderOptions options;
    options.Working = WorkingPixelFormat(0, 24);
    if (title) {
        tBitmap screen;
        RenderTitleAt(song, titleTime, screen, width, height, options.Working);
        return SaveFrame(screen, output);
    }

    int32_t mediaTime = 0;
    // The ball spins with the media clock so that the same time gives the same frame.
    options.Clock = [&mediaTime] { return int64_t{mediaTime}; };
    tKaraokeScreen screen(options);
    tKaraokeScreenSetup setup;
    setup.Width = width;
    setup.Height = height;
    screen.Setup(song, setup);

    if (series) {
        std::error_code ec;
        std::filesystem::create_directories(output, ec);
        if (ec) {
            std::cerr << "vocora-tool: cannot create " << FileNameBytesToUtf8(output) << ": " << ec.message() << "\n";
            return kExitSystemError;
        }
    }
    const int32_t firstShot = series ? from : time, lastShot = series ? to : time, shotStep = series ? step : 1;
    int32_t number = 0;
    bool fullFrame = true;
    for (int32_t shot = firstShot; shot <= lastShot; shot += shotStep) {
        // Play on at the window's pace up to the frame wanted.
        for (; mediaTime < shot; mediaTime += kPlayStepMs) {
            screen.Compose(mediaTime, fullFrame);
            fullFrame = false;
        }
        mediaTime = shot;
        // The whole screen again at this moment.
        screen.Compose(mediaTime, true);
        std::filesystem::path path = output;
        if (series) {
            char name[32];
            std::snprintf(name, sizeof name, "frame%05d.png", number++);
            path = std::filesystem::path(output) / name;
        }
        if (const int rc = SaveFrame(screen.BackBuffer(), path))
            return rc;
        if (shot > lastShot - shotStep)
            break;
    }
    return kExitOk;
}

} // namespace vocora::tool
