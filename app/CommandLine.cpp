/*
 * Turns the program's arguments into one start action and a file, and picks the message shown when
 * a song fails to load. ParseCommandLine reads the first argument as the file and the second as
 * the switch. The load-failure helpers map a LoadFromFile result to a text and a caption.
 * UsageText builds the --help output.
 */
#include "app/CommandLine.h"
#include "platform/Text.h"

#include "platform/SystemInfo.h"
#include "services/Translation.h"

#include <algorithm>
#include <cctype>

namespace vocora {
tCommandLine ParseCommandLine(const std::vector<std::string> &args)
{
    tCommandLine cl;
    cl.File = args.size() > 0 ? Trim(args[0]) : std::string();
    // The switch is trimmed and upper-cased, so " /play " matches "/PLAY"; the file is only
    // trimmed, which is why /FIND must be written in capitals.
    const std::string sw = args.size() > 1 ? UpperCase(Trim(args[1])) : std::string();

    // Tests run top to bottom and the first match wins. --help and --version count only as the
    // sole argument, so {"--help", "x"} gives MainMenu, and {"/FIND", "/SHOW"} gives ShowPlaylist
    // because /SHOW is tested before /FIND.
    if (args.size() == 1 && (cl.File == "--help" || cl.File == "-h"))
        cl.Action = tStartAction::Help;
    else if (args.size() == 1 && cl.File == "--version")
        cl.Action = tStartAction::Version;
    else if (sw == "/SHOW")
        cl.Action = tStartAction::ShowPlaylist;
    else if (sw == "/BATCH")
        cl.Action = tStartAction::BatchConsole;
    else if (cl.File == "/FIND")
        cl.Action = tStartAction::FindSongs;
    else if (sw == "/VIEW" || sw == "/PLAY")
        cl.Action = tStartAction::PlaySong;
    else if (sw == "/IMPORT" || sw == "/EDIT")
        cl.Action = tStartAction::EditSong;
    else
        cl.Action = tStartAction::MainMenu;
    return cl;
}

tLoadFailure CommandLineLoadFailure(int result)
{
    // A negative result means the file is not a Vocora file; any other result is taken as a system
    // error code and described by SystemErrorText through Translate.
    if (result < 0)
        return {"This is not a valid Vocora file...", "Error"};
    return {"Error loading the specified file:\n" + SystemErrorText(result, Translate), "Error"};
}

tLoadFailure MainMenuLoadFailure(int result)
{
    // The main menu shows no error code text; a negative result only changes the message and gives
    // a note caption instead of an error one.
    if (result < 0)
        return {Translate("This is not a valid Vocora file..."), Translate("Please Note...")};
    return {Translate("Error loading specified file."), Translate("Error")};
}

std::string UsageText(const std::string &programName)
{
    return "Usage: " + programName + " [FILE SWITCH]\n"
           "Vocora, the karaoke system: play and prepare karaoke songs.\n"
           "\n"
           "  SONG.vrd /PLAY       play the song (also /VIEW)\n"
           "  SONG.vrd /EDIT       open the song editor on the song (also /IMPORT,\n"
           "                       which takes MIDI/KAR, LRC and KOK files too)\n"
           "  LIST.vpl /SHOW       play a playlist from start to end\n"
           "  LIST.vpl /BATCH      open the batch play console on a playlist\n"
           "  /FIND                open the find-songs window\n"
           "  (nothing)            open the main menu\n"
           "\n"
           "Switches are not case-sensitive; /FIND must be written in capitals.\n"
           "  --help               show this help and exit\n"
           "  --version            show the version and exit\n";
}

} // namespace vocora
