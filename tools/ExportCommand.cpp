// export-video: the song as a karaoke video (MP4: H.264 and AAC), the
// karaoke screen composed as the playback window shows it, with the song's
// own sound.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "exporter/VideoExporter.h"
#include "platform/CodePage.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

namespace vocora::tool {
namespace {

constexpr const char *kExportUsage =
    "Usage: vocora-tool export-video SONG.vrd -o OUT.mp4 [--size WxH] [--fps N] [--no-title]\n"
    "                               [--key -6..+6] [--tempo 40..450] [--reduce-vocals]\n"
    "  --size WxH       the picture's size (even numbers; 1280x720 unless given)\n"
    "  --fps N          frames a second, 1 to 60 (30 unless given)\n"
    "  --no-title       no title screen: the video's time is the song's\n"
    "  --key N          semitones up or down, the tempo kept\n"
    "  --tempo PERCENT  the speed in percent of the recording's, the key kept\n"
    "  --reduce-vocals  the voice suppressor's reduction of the vocals\n";
// Answered when a signal stops the export: 128 plus SIGINT's number, 2, as shells report a process
// that Ctrl+C ended.
constexpr int kExitInterrupted = 130;

// The exporter the signal handler stops. It is set only around Run, so a signal outside that span
// does nothing.
tVideoExporter *running = nullptr;

extern "C" void StopOnSignal(int)
{
    if (running)
        running->Stop();
}

int UsageError(const std::string &text)
{
    std::cerr << "vocora-tool: " << text << "\n" << kExportUsage;
    return kExitUsage;
}

} // namespace

int RunExportVideo(const tArgs &args)
{
    std::string input;
    tExportOptions options;
    // An option that takes a value matches only when HasValue says one follows. Without one it
    // reaches the last branch and is reported as unknown.
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        const bool hasValue = r.HasValue();
        if (r.Is("-o") && hasValue) {
            options.Output = r.TakeValue();
        } else if (r.Is("--size") && hasValue) {
            if (!ParseSize(r.TakeValue(), options.Width, options.Height))
                return UsageError("--size takes WxH, for example 1280x720");
        } else if (r.Is("--fps") && hasValue) {
            if (!ParseInt(r.TakeValue(), options.Fps) || options.Fps < kMinExportFps || options.Fps > kMaxExportFps)
                return UsageError("--fps takes a number from 1 to 60");
        } else if (r.Is("--key") && hasValue) {
            if (!ParseInt(r.TakeValue(), options.Key) || options.Key < kMinSongKey || options.Key > kMaxSongKey)
                return UsageError("--key takes semitones from -6 to +6");
        } else if (r.Is("--tempo") && hasValue) {
            std::string text = r.TakeValue();
            // A trailing percent sign is allowed: "150%" reads as 150.
            if (text.ends_with("%"))
                text.pop_back();
            if (!ParseInt(text, options.Tempo) || options.Tempo < kMinExportTempo || options.Tempo > kMaxExportTempo)
                return UsageError("--tempo takes a percentage of the recording's speed from 40 to 450");
        } else if (r.Is("--no-title")) {
            options.Title = false;
        } else if (r.Is("--reduce-vocals")) {
            options.ReduceVocals = true;
        } else if (input.empty() && (r.OptionsEnded() || !a.starts_with("-"))) {
            input = a;
        } else {
            return UsageError("unknown option '" + a + "'");
        }
    }
    // When the song or the output is missing, only the usage is printed, with no error line before
    // it.
    if (input.empty() || options.Output.empty()) {
        std::cerr << kExportUsage;
        return kExitUsage;
    }
    // Checks the options against each other, beyond each one's own range.
    if (const std::string problem = CheckExportOptions(options); !problem.empty())
        return UsageError(problem);

    tVocoraData song;
    if (const int rc = LoadSongOrExplain(song, input, true))
        return rc;

    tVideoExporter exporter(song, options);
    // Progress is shown only when stderr is a terminal, so that it stays out of logs.
    const bool showProgress = ::isatty(STDERR_FILENO);
    int shown = -1;
    exporter.Progress = [&](const tExportProgress &p) {
        // With Done 3 of Total 7 this gives 42; a Total of 0 shows 0 instead of dividing by zero.
        const int percent = p.Total > 0 ? int(p.Done * 100 / p.Total) : 0;
        // The figure is rewritten in place with a carriage return, and only when it changes, so a
        // whole run writes at most 101 updates.
        if (showProgress && percent != shown) {
            shown = percent;
            std::cerr << "\r" << percent << "%" << std::flush;
        }
    };
    // A write past a size limit fails like a full disk instead of ending the
    // process; Ctrl+C stops the export, which removes its temporary file.
    std::signal(SIGXFSZ, SIG_IGN);
    // Set before the handlers go in, so that any signal they catch finds the exporter.
    running = &exporter;
    std::signal(SIGINT, StopOnSignal);
    std::signal(SIGTERM, StopOnSignal);
    const tExportResult result = exporter.Run();
    running = nullptr;
    // Returns to the start of the line, so that a message printed next covers the percentage.
    if (showProgress)
        std::cerr << "\r";
    switch (result.Outcome) {
    case tExportOutcome::Written:
        return kExitOk;
    case tExportOutcome::Stopped:
        std::cerr << "vocora-tool: " << result.Text << "\n";
        return kExitInterrupted;
    case tExportOutcome::Failed:
        break;
    }
    // The detail, when there is one, follows the text after a colon.
    std::cerr << "vocora-tool: " << result.Text << (result.Detail.empty() ? "" : ": " + result.Detail) << "\n";
    return kExitSystemError;
}

} // namespace vocora::tool
