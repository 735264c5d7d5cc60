// vocora-tool: Vocora's command-line companion. Every subcommand calls the
// same library code as the windows do.

#include "tools/Commands.h"
#include "vocora_version.h"

#include <cstring>
#include <iostream>

using namespace vocora::tool;

namespace {

// Each entry pairs a command name with the usage text PrintUsage prints and the function that runs
// it. The media, picture, render and export-video entries have no function and carry a program
// name as a fourth field instead. Continuation lines in a usage text are padded with 36 spaces so
// they line up with the description column: for example "dump [--no-media] SONG.vrd" plus 8 spaces
// plus the two-space indent also ends at column 36.
const std::vector<tCommand> kCommands = {
    {"dump", "dump [--no-media] SONG.vrd        the whole song as JSON", RunDump},
    {"info", "info SONG.vrd                     a short summary of a song", RunInfo},
    {"resave", "resave IN.vrd OUT.vrd [--force]   load (with media) and save again (a damaged song\n"
               "                                    only with --force)", RunResave},
    {"suppress", "suppress IN.wav OUT.wav [OPTIONS]  reduce the vocals of a stereo wave into a mono one", RunSuppress},
    {"media", "media FILE|--song SONG.vrd [--seconds N]\n"
              "                                    open through the players, print length and size,\n"
              "                                    play N seconds printing the position",
     nullptr, "vocora-tool-media"},
    {"import", "import FILE -o OUT.vrd [--template NAME] [--force]\n"
               "                                    a MIDI/KAR, LRC or KOK file (or a song) as a song", RunImport},
    {"export-lrc", "export-lrc SONG.vrd [--part N] -o OUT.lrc   one part (from 0) as an LRC file", RunExportLrc},
    {"convert", "convert -o DIR [--template NAME ...] [--force] FILES...\n"
                "                                    the batch converter: each file as DIR/name.vrd", RunConvert},
    {"picture", "picture FILE -o OUT.png [--strip] [--bits 16|24|32]\n"
                "                                    decode a picture (or an animation strip) to PNG",
     nullptr, "vocora-tool-render"},
    {"render", "render SONG.vrd --time MS [--size WxH] -o FRAME.png\n"
               "                                    the lyrics screen at a media time (--from MS --to MS\n"
               "                                    --step MS -o DIR for a numbered series)",
     nullptr, "vocora-tool-render"},
    {"export-video", "export-video SONG.vrd -o OUT.mp4 [--size WxH] [--fps N] [--no-title]\n"
                     "          [--key -6..+6] [--tempo 40..450] [--reduce-vocals]\n"
                     "                                    the song as a karaoke video (H.264 and AAC in MP4)",
     nullptr, "vocora-tool-export"},
    {"find", "find DIR TEXT [--album] [--song-name] [--file-name] [--artist] [--lyrics]\n"
             "          [--mode contain|start|end|not]\n"
             "                                    the songs below DIR that match, one path a line\n"
             "                                    (song names when no field is given; exit 1: none)", RunFind},
    {"codes", "codes DIR -o LIST.csv [--prefix P] [--start N] [--end-with E] [--subfolders]\n"
              "                                    rename the songs to numbered codes, write the catalogue", RunCodes},
};

// The stream is a parameter so that asked-for help goes to standard output while a missing command
// sends the same text to standard error.
void PrintUsage(std::ostream &out)
{
    out << "Usage: vocora-tool COMMAND [ARGUMENTS]\n\nCommands:\n";
    for (const auto &c : kCommands)
        out << "  " << c.Usage << "\n";
    // This note applies to every command, so it is printed once after the table rather than in
    // each usage text.
    out << "\n  A lone -- ends a command's options: what follows it is a file, even one named -x.kar.\n"
           "\n  --help, --version\n";
}

} // namespace

int main(int argc, char **argv)
{
    // With no command at all, the usage goes to standard error and the exit code marks a usage
    // error.
    if (argc < 2) {
        PrintUsage(std::cerr);
        return kExitUsage;
    }
    // Only the first argument is checked here, so a --help given after a command name reaches that
    // command rather than this check.
    const std::string name = argv[1];
    if (name == "--help" || name == "-h") {
        PrintUsage(std::cout);
        return kExitOk;
    }
    if (name == "--version") {
        std::cout << "vocora-tool " << VOCORA_VERSION_STRING << "\n";
        return kExitOk;
    }
    // The whole argument list goes through unchanged, with the table and the usage printer, and
    // whatever code the dispatcher returns becomes the process's exit code.
    return DispatchCommand(argc, argv, kCommands, PrintUsage);
}
