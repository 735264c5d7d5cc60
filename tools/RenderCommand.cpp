// render: the lyrics layer of the karaoke screen at a media time, as the
// playback screen shows it after playing from the start, written as PNG; or a
// numbered series of such frames.
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "document/GraphicsImporter.h"
#include "platform/CodePage.h"
#include "render/Bitmaps.h"
#include "render/LyricsFrame.h"
#include "shell/Settings.h"

#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>

namespace vocora::tool {

namespace {

constexpr const char *kRenderUsage =
    "Usage: vocora-tool render SONG.vrd --time MS [--size WxH] -o FRAME.png\n"
    "       vocora-tool render SONG.vrd --from MS --to MS --step MS [--size WxH] -o DIR\n";
// The playback window draws a frame about every 40 ms; playing from the start
// to the asked time goes through the song at that pace.
constexpr int32_t kPlayStepMs = 40;
constexpr int32_t kMaxFrames = 100000;

bool ParseInt(const std::string &text, int32_t &value)
{
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

bool ParseSize(const std::string &text, int32_t &width, int32_t &height)
{
    const auto x = text.find('x');
    return x != std::string::npos && ParseInt(text.substr(0, x), width) && ParseInt(text.substr(x + 1), height) &&
           width > 0 && height > 0 && IsAcceptableSize(width, height);
}

// The lyric settings of the settings record (the program's defaults, so that
// a script gets the same frames on every machine).
tRenderOptions RenderOptionsFromSettings(const tSettingsClass &s)
{
    tRenderOptions o;
    o.Early = s.Early;
    o.AddPixels = s.AddPixels;
    o.Bounce = s.Bounce;
    o.BounceHeightinPercent = s.BounceHeightinPercent;
    o.TrueBounce = s.TrueBounce;
    o.LeadIN = s.LeadIN;
    o.LeadOut = s.LeadOut;
    o.ScrollTime = s.ScrollTime;
    o.MinTimePlay = s.MinTimePlay;
    o.ShowFirstLine = s.ShowFirstLine;
    o.SkipBlankLines = s.SkipBlankLines;
    o.RemoveLyricsAtSongEnd = s.RemoveLyricsAtSongEnd;
    o.MultiLineDisplay = s.MultiLineDisplay;
    o.FadeinPreview = s.FadeinPreview;
    o.FLTL = s.FLTL;
    o.PreviewEnabled = s.PreviewEnabled;
    o.HalfSize = s.HalfSize;
    o.BlendBG = s.BlendBG;
    o.PrevAlign = s.PrevAlign;
    o.PrevDefPos = s.PrevDefPos;
    o.NiceWordwrap = s.NiceWordwrap;
    o.EndEarlyMax = s.EndEarlyMax;
    o.EndEarlyMin = s.EndEarlyMin;
    o.Working = WorkingPixelFormat(s.GraphicsMode, 24);
    return o;
}

} // namespace

int RunRender(const tArgs &args)
{
    std::string input, output;
    int32_t time = -1, from = -1, to = -1, step = -1, width = 1024, height = 768;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string &a = args[i];
        const bool hasValue = i + 1 < args.size();
        bool ok = true;
        if (a == "-o" && hasValue)
            output = args[++i];
        else if (a == "--time" && hasValue)
            ok = ParseInt(args[++i], time) && time >= 0;
        else if (a == "--from" && hasValue)
            ok = ParseInt(args[++i], from) && from >= 0;
        else if (a == "--to" && hasValue)
            ok = ParseInt(args[++i], to) && to >= 0;
        else if (a == "--step" && hasValue)
            ok = ParseInt(args[++i], step) && step > 0;
        else if (a == "--size" && hasValue)
            ok = ParseSize(args[++i], width, height);
        else if (input.empty() && !a.starts_with("-"))
            input = a;
        else
            ok = false;
        if (!ok) {
            std::cerr << kRenderUsage;
            return kExitUsage;
        }
    }
    const bool series = from >= 0 || to >= 0 || step > 0;
    if (input.empty() || output.empty() || (series ? (from < 0 || to < from || step <= 0 || time >= 0) : time < 0)) {
        std::cerr << kRenderUsage;
        return kExitUsage;
    }
    if (series && (to - from) / step >= kMaxFrames) {
        std::cerr << "vocora-tool: at most " << kMaxFrames << " frames in one series\n";
        return kExitUsage;
    }

    tVocoraData song;
    if (int rc = LoadSongOrExplain(song, input, false))
        return rc;

    tRenderOptions options = RenderOptionsFromSettings(Settings());
    int32_t mediaTime = 0;
    // The ball spins with the media clock so that the same time gives the same frame.
    options.Clock = [&mediaTime] { return int64_t{mediaTime}; };
    tLyricsFrame frame(options);
    frame.Setup(&song, width, height, {0, 0, width, height}, true, false);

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
            frame.Compose(mediaTime, fullFrame);
            fullFrame = false;
        }
        mediaTime = shot;
        frame.Compose(mediaTime, fullFrame);
        fullFrame = false;
        std::filesystem::path path = output;
        if (series) {
            char name[32];
            std::snprintf(name, sizeof name, "frame%05d.png", number++);
            path = std::filesystem::path(output) / name;
        }
        std::string error;
        if (!SaveBitmapAsPng(frame.BackBuffer, path, &error)) {
            std::cerr << "vocora-tool: cannot write " << FileNameBytesToUtf8(path.string()) << ": " << error << "\n";
            return kExitSystemError;
        }
        if (shot > lastShot - shotStep)
            break;
    }
    return kExitOk;
}

} // namespace vocora::tool
