#pragma once
// The command line of vocora: a file and a switch, tested in a fixed order.

#include <string>
#include <vector>

namespace vocora {

enum class tStartAction {
    MainMenu,     // no recognised switch (also a lone file name)
    ShowPlaylist, // file /SHOW: batch play the playlist, then end
    BatchConsole, // file /BATCH: the batch play console, then the main menu
    FindSongs,    // /FIND first: the find-songs window on its own
    PlaySong,     // file /VIEW or /PLAY: play the song, then end
    EditSong,     // file /IMPORT or /EDIT: the song editor, then the main menu
    Help,         // --help (ours)
    Version,      // --version (ours)
};

struct tCommandLine {
    tStartAction Action = tStartAction::MainMenu;
    std::string File;
};

// `args` are the arguments after the program name.
tCommandLine ParseCommandLine(const std::vector<std::string> &args);

// What the user is told when a song does not load (LoadFromFile's result):
// from the command line, or from the main menu. Texts are translated.
struct tLoadFailure {
    std::string Text;
    std::string Caption;
};
tLoadFailure CommandLineLoadFailure(int result);
tLoadFailure MainMenuLoadFailure(int result);

std::string UsageText(const std::string &programName);

} // namespace vocora
