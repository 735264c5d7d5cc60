// suppress: the voice suppressor from the command line.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"

#include "voicesuppressor/VoiceSuppression.h"
#include "platform/SystemInfo.h"

#include <charconv>
#include <iostream>

namespace vocora::tool {
namespace {

// The ranges in this text are written by hand. The checks themselves use the constants in the
// table inside RunSuppress.
constexpr const char *kUsage =
    "Usage: vocora-tool suppress IN.wav OUT.wav [--reduce 50..100] [--treble 0..5] [--reverb 0..5]\n"
    "                            [--delay 0..9] [--recursive|--no-recursive]\n";

// Messages go to the error stream; a refused or stopped run leaves no output.
class tConsoleClient : public tVoiceRemClient {
public:
    // General errors carry the tool's name as a prefix; file errors are prefixed with the file.
    void Error(const std::string &text) override { std::cerr << "vocora-tool: " << text << "\n"; }
    // An error number of 0 adds no system text.
    void FileError(const std::string &text, const std::string &file, int error) override
    {
        std::cerr << file << ": " << text << (error ? ": " + SystemErrorText(error) : "") << "\n";
    }
    // Progress reports print nothing.
    bool Progress(const tVoiceRemProgress &) override { return false; }
    // Answering true asks for partial output to be deleted, which gives the "no output" behaviour
    // described above.
    bool DeletePartialOutput() override { return true; }
};

// from_chars accepts only decimal digits with an optional minus sign, with no plus sign and no
// spaces. The whole text must be used, so "60x" and "" fail. A number too large for int fails with
// result_out_of_range.
bool ParseInRange(const std::string &text, int low, int high, int &value)
{
    const char *end = text.data() + text.size();
    const auto [p, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && p == end && value >= low && value <= high;
}

} // namespace

int RunSuppress(const tArgs &args)
{
    std::vector<std::string> files;
    tVoiceRemOptions options;
    // Each entry pairs an option's name and range with a pointer to the member it sets. One loop
    // can then fill any of the four fields.
    const struct {
        const char *Name;
        int Low, High;
        int tVoiceRemOptions::*Field;
    } numbers[] = {
        {"--reduce", kReduceMin, kReduceMax, &tVoiceRemOptions::Reduce},
        {"--treble", 0, kLevelMax, &tVoiceRemOptions::TrebleCut},
        {"--reverb", 0, kLevelMax, &tVoiceRemOptions::Reverb},
        {"--delay", 0, kReverbDelayMax, &tVoiceRemOptions::ReverbDelay},
    };
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        // When both --recursive and --no-recursive appear, the later one wins.
        if (r.Is("--recursive") || r.Is("--no-recursive")) {
            options.Recursive = a == "--recursive";
            continue;
        }
        // Once options have ended, or for any argument that does not start with "--", the argument
        // is a file. A single-dash argument such as "-x" therefore counts as a file.
        if (r.OptionsEnded() || a.rfind("--", 0) != 0) {
            files.push_back(a);
            continue;
        }
        bool known = false;
        for (const auto &n : numbers) {
            if (a != n.Name)
                continue;
            known = true;
            // A number must follow, and the value is taken from the reader. A value that parses
            // but lies out of range is still refused with a usage error.
            if (!r.HasValue() || !ParseInRange(r.TakeValue(), n.Low, n.High, options.*n.Field)) {
                std::cerr << "vocora-tool: " << n.Name << " takes a number from " << n.Low << " to " << n.High
                          << "\n";
                return kExitUsage;
            }
        }
        if (!known) {
            std::cerr << "vocora-tool: unknown option '" << a << "'\n" << kUsage;
            return kExitUsage;
        }
    }
    if (files.size() != 2) {
        std::cerr << kUsage;
        return kExitUsage;
    }
    tConsoleClient client;
    // A stopped run and a failed run both end with kExitSystemError. Only a rejected input gets
    // kExitNotAWave.
    switch (RemoveVoice(files[0], files[1], options, client)) {
    case tVoiceRemOutcome::Completed: return kExitOk;
    case tVoiceRemOutcome::Rejected: return kExitNotAWave;
    case tVoiceRemOutcome::Failed:
    case tVoiceRemOutcome::Stopped: break;
    }
    return kExitSystemError;
}

} // namespace vocora::tool
