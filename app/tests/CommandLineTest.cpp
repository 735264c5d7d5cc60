/*
 * Checks how command-line arguments pick a start action and file, and the error texts for files
 * that fail to load.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

using namespace vocora;

TEST(CommandLine, TheDispatchTableInItsOrder)
{
    // Each case gives the arguments, the expected action and the expected `File`. `File` is always
    // the first argument, trimmed, and it is empty when there are none.
    struct Case {
        std::vector<std::string> Args;
        tStartAction Action;
        const char *File;
    } cases[] = {
        {{}, tStartAction::MainMenu, ""},
        {{"song.vrd"}, tStartAction::MainMenu, "song.vrd"}, // a lone file is ignored
        {{" song.vrd ", "/PLAY"}, tStartAction::PlaySong, "song.vrd"},
        {{"song.vrd", "/play"}, tStartAction::PlaySong, "song.vrd"},
        {{"song.vrd", " /View "}, tStartAction::PlaySong, "song.vrd"},
        {{"song.vrd", "/EDIT"}, tStartAction::EditSong, "song.vrd"},
        {{"song.kar", "/import"}, tStartAction::EditSong, "song.kar"},
        {{"list.vpl", "/SHOW"}, tStartAction::ShowPlaylist, "list.vpl"},
        {{"list.vpl", "/batch"}, tStartAction::BatchConsole, "list.vpl"},
        {{"/FIND"}, tStartAction::FindSongs, "/FIND"},
        {{" /FIND "}, tStartAction::FindSongs, "/FIND"},
        {{"/find"}, tStartAction::MainMenu, "/find"}, // must be upper case
        {{"/FIND", "/SHOW"}, tStartAction::ShowPlaylist, "/FIND"}, // /SHOW is tested first
        {{"song.vrd", "/BOGUS"}, tStartAction::MainMenu, "song.vrd"},
        {{"--help"}, tStartAction::Help, "--help"},
        {{"--version"}, tStartAction::Version, "--version"},
    };
    // The arguments are printed with each failure, so a broken case can be told apart in the
    // table.
    for (const auto &c : cases) {
        const tCommandLine cl = ParseCommandLine(c.Args);
        EXPECT_EQ(cl.Action, c.Action) << testing::PrintToString(c.Args);
        EXPECT_EQ(cl.File, c.File) << testing::PrintToString(c.Args);
    }
}

// The message depends on where the load was started from. An error number such as 2 has its system
// text appended in one case, while the main-menu message for 13 stays generic.
TEST(CommandLine, LoadFailureMessages)
{
    EXPECT_EQ(CommandLineLoadFailure(-1).Text, "This is not a valid Vocora file...");
    EXPECT_EQ(CommandLineLoadFailure(-1).Caption, "Error");
    EXPECT_EQ(CommandLineLoadFailure(2).Text, "Error loading the specified file:\nNo such file or directory");
    EXPECT_EQ(MainMenuLoadFailure(-1).Caption, "Please Note...");
    EXPECT_EQ(MainMenuLoadFailure(13).Text, "Error loading specified file.");
    EXPECT_EQ(MainMenuLoadFailure(13).Caption, "Error");
}
