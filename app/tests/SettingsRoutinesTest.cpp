/*
 * Tests the free routines that sit beside the settings record: how the player order is read from
 * and written as digits, how a player's settings are derived from the record, the file dialog
 * filter, the recent-files list, finding programs and optical drives, starting programs without a
 * shell, and some version and display helpers. Each test builds its own tSettingsClass or
 * temporary folder, so no test depends on another.
 */
#include "app/Settings.h"
#include "platform/Text.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

struct tTempDir {
    fs::path Path;
    // The folder name joins the process id and this object's address, so parallel test processes
    // and two live instances in one process never share a folder.
    tTempDir() : Path(fs::temp_directory_path() / ("vocora-settings-" + std::to_string(::getpid()) + "-" +
                                                   std::to_string(reinterpret_cast<uintptr_t>(this))))
    {
        fs::create_directories(Path);
    }
    // remove_all deletes the whole tree, including anything a test created under Path besides the
    // touched files.
    ~tTempDir() { fs::remove_all(Path); }
    std::string Touch(const std::string &name) const
    {
        // The temporary stream writes one byte and is closed at the end of this statement, so the
        // file exists and is not empty before its path is returned.
        std::ofstream(Path / name) << "x";
        return (Path / name).string();
    }
};

} // namespace

TEST(Player2Order, StoredDigitsAndBackEndCodes)
{
    struct tCase {
        const char *Stored;
        tPlayerOrder Codes;
        const char *Saved;
    };
    // A single stored digit puts that player first and keeps the default order "14532" for the
    // rest: "3" gives 3 followed by 1,4,5,2, which is "31452".
    const tCase cases[] = {
        // Digits 3,1,4,5,2: Windows Media Player, Winamp, QuickTime, DirectShow, MCI.
        {"3", {kPlayerWMP, kPlayerWinamp, kPlayerQuickTime, kPlayerDirectShow, kPlayerMCI}, "31452"},
        {"2", {kPlayerMCI, kPlayerWinamp, kPlayerQuickTime, kPlayerDirectShow, kPlayerWMP}, "21453"},
        {"15324", {kPlayerWinamp, kPlayerDirectShow, kPlayerWMP, kPlayerMCI, kPlayerQuickTime}, "15324"},
        {"", {kPlayerWinamp, kPlayerQuickTime, kPlayerDirectShow, kPlayerWMP, kPlayerMCI}, "14532"},
        // Only five characters count; a stray character leaves its place empty.
        {"5x", {kPlayerDirectShow, kPlayerNone, kPlayerWinamp, kPlayerQuickTime, kPlayerWMP}, "50143"},
        {"543211", {kPlayerDirectShow, kPlayerQuickTime, kPlayerWMP, kPlayerMCI, kPlayerWinamp}, "54321"},
    };
    for (const tCase &c : cases) {
        EXPECT_EQ(PlayerOrderFromText(c.Stored), c.Codes) << c.Stored;
        // Saving what was read must give the normalised five-digit text, not the stored one.
        EXPECT_EQ(PlayerOrderToText(PlayerOrderFromText(c.Stored)), c.Saved) << c.Stored;
    }
}

TEST(PlayerSettings, TheRecordReachesThePlayers)
{
    tSettingsClass s;
    s.SoundFont = "/fonts/Small.sf2";
    s.DefaultCDROM = "e";
    s.BackEnds[kPlayerDirectShow] = {".webm", false, true};
    s.WMPForce = 9;
    // The record's drive text and per-back-end entries are turned into the players' own settings.
    const tPlayerSettings p = PlayerSettingsFromSettings(s);
    EXPECT_EQ(p.WMPForce, 9) << "Windows Media Player's newer control";
    EXPECT_EQ(p.SoundFont, "/fonts/Small.sf2") << "the MCI sequencer's SoundFont";
    // The stored drive "e" reaches the players as the single upper-case letter 'E'.
    EXPECT_EQ(p.DefaultCDROM, 'E');
    EXPECT_EQ(p.BackEnd(kPlayerDirectShow), (tBackEndSettings{".webm", false, true}));
    // MCI has no entry set in this record, so it falls back to the descriptor's default
    // extensions.
    EXPECT_EQ(p.BackEnd(kPlayerMCI).Extensions, FindBackEnd(kPlayerMCI)->DefaultExtensions);
    EXPECT_EQ(tSettingsClass().SoundFont, "") << "empty: the largest General MIDI SoundFont";
}

TEST(MediaFileFilter, EnabledBackEndsWithExtensionsOnly)
{
    tSettingsClass s;
    for (uint8_t id : {kPlayerMCI, kPlayerWMP, kPlayerQuickTime, kPlayerWinamp})
        s.BackEnds[id].Enabled = false;
    s.BackEnds[kPlayerDirectShow].Enabled = true;
    // Each back end that is enabled and has extensions adds a name and a ';'-joined mask list
    // after "All Files", and every pair ends with '|'.
    EXPECT_EQ(BuildMediaFileFilter(s),
              "All Files|*.*|DirectShow Supported Files|*.wmv;*.mpeg;*.mpg;*.mov;*.qt;*.avi|");
    s.BackEnds[kPlayerDirectShow].Enabled = false;
    EXPECT_EQ(BuildMediaFileFilter(s), "All Files|*.*|");
    // Winamp is enabled but has an empty extension list, so only MCI appears.
    s.BackEnds[kPlayerWinamp] = {"", true, true};
    s.BackEnds[kPlayerMCI] = {".mid", true, true};
    EXPECT_EQ(BuildMediaFileFilter(s), "All Files|*.*|MCI Player Supported Files|*.mid|")
        << "a back end without extensions is left out";

    // Empty entries never become a "*" mask; a list of nothing but them leaves
    // the back end out.
    s.BackEnds[kPlayerMCI].Extensions = ".wmv|";
    // The two leading empty entries are skipped, so only "*.mp3" remains in Winamp's mask.
    s.BackEnds[kPlayerWinamp].Extensions = "||.mp3";
    EXPECT_EQ(BuildMediaFileFilter(s),
              "All Files|*.*|MCI Player Supported Files|*.wmv|Nullsoft Winamp Supported Files|*.mp3|");
    s.BackEnds[kPlayerWinamp].Extensions = "|";
    EXPECT_EQ(BuildMediaFileFilter(s), "All Files|*.*|MCI Player Supported Files|*.wmv|");
    const std::string wmp = FindBackEnd(kPlayerWMP)->DefaultExtensions;
    // Splitting and joining the default WMP list must give back the same text.
    EXPECT_EQ(JoinPipeList(SplitPipeList(wmp)), wmp);
}

TEST(RecentFiles, ExistingFilesNewestFirstAtMostSixteen)
{
    tTempDir dir;
    tSettingsClass s;
    std::vector<std::string> files;
    // One file more than the limit of sixteen, so the first one added must fall off the end.
    for (int i = 0; i < 17; ++i)
        files.push_back(dir.Touch("song" + std::to_string(i) + ".vrd"));
    for (const auto &f : files)
        AddRecentFile(s, f);
    ASSERT_EQ(s.RecentFiles.size(), kMaxRecentFiles);
    EXPECT_EQ(s.RecentFiles.front(), files[16]);
    EXPECT_EQ(s.RecentFiles.back(), files[1]) << "the oldest is dropped";

    // Adding a file already in the list moves it to the front instead of adding a second copy, and
    // the size stays sixteen.
    AddRecentFile(s, files[5]);
    EXPECT_EQ(s.RecentFiles.front(), files[5]);
    EXPECT_EQ(std::count(s.RecentFiles.begin(), s.RecentFiles.end(), files[5]), 1);
    EXPECT_EQ(s.RecentFiles.size(), kMaxRecentFiles);

    AddRecentFile(s, (dir.Path / "missing.vrd").string());
    EXPECT_EQ(s.RecentFiles.front(), files[5]) << "a file that does not exist is not added";

    const std::string renamed = dir.Touch("renamed.vrd");
    // Renaming replaces the old entry and also moves the new name to the front.
    RenameRecentFile(s, files[9], renamed);
    EXPECT_EQ(s.RecentFiles.front(), renamed);
    EXPECT_EQ(std::count(s.RecentFiles.begin(), s.RecentFiles.end(), files[9]), 0);
}

TEST(SystemProbes, WinampPlayerOnPathAndOpticalDrives)
{
    tTempDir dir;
    fs::create_directories(dir.Path / "bin1");
    fs::create_directories(dir.Path / "bin2");
    const std::string mpv = dir.Touch("bin2/mpv");
    ::chmod(mpv.c_str(), 0755);
    const std::string winamp = dir.Touch("bin1/winamp");
    // The doubled colon leaves an empty entry between the two folders; the search must still go on
    // to bin2.
    const std::string path = (dir.Path / "bin1").string() + "::" + (dir.Path / "bin2").string();
    // bin1 is searched first, but its winamp has no execute bit yet, so the executable mpv in bin2
    // is returned.
    EXPECT_EQ(FindWinampExe(path), mpv) << "a winamp that is not executable is rejected";
    ::chmod(winamp.c_str(), 0755);
    EXPECT_EQ(FindWinampExe(path), winamp);
    EXPECT_EQ(FindWinampExe(""), "");

    // A fake /sys/block: a disk (type 0) and two optical drives (type 5).
    for (const auto &[name, type] : {std::pair{"sda", 0}, {"sr1", 5}, {"sr0", 5}}) {
        fs::create_directories(dir.Path / "block" / name / "device");
        // Each fake device gets a one-line type file, the way the block folder describes devices.
        std::ofstream(dir.Path / "block" / name / "device" / "type") << type << "\n";
    }
    // sr1 is created before sr0, yet sr0 is expected, so the choice does not follow creation
    // order.
    EXPECT_EQ(FindFirstCDDrive(dir.Path / "block"), "/dev/sr0");
    EXPECT_EQ(FindFirstCDDrive(dir.Path / "none"), "");
}

TEST(RunProgram, ArgumentVectorWithoutAShell)
{
    tTempDir dir;
    // This file name would run a second command if it were ever passed through a shell.
    const std::string source = dir.Touch("a b;touch injected");
    const std::string target = (dir.Path / "copy").string();
    EXPECT_TRUE(RunProgram("/bin/cp", {source, target}, true));
    EXPECT_TRUE(fs::exists(target)) << "the name with blanks and ';' is one argument";
    EXPECT_FALSE(fs::exists(dir.Path / "injected"));

    int pumped = 0;
    // The 50 ms wait pumps about every 3 ms, roughly 16 calls; more than 3 is asked for to leave
    // room for a slow machine.
    EXPECT_TRUE(RunProgram("/bin/sleep", {"0.05"}, true, [&] { ++pumped; }));
    EXPECT_GT(pumped, 3) << "the wait pumps every 3 ms";
    EXPECT_FALSE(RunProgram((dir.Path / "no-such-program").string(), {}, true));
}

TEST(SettingsRoutines, VersionPixelFormatAndProgramFolder)
{
    const std::string version = GetProgramVersion();
    // The first dot must sit three characters before the end, so it is followed by exactly two
    // characters and there is no second dot.
    EXPECT_EQ(version.find('.'), version.size() - 3) << version << ": minor with two digits";
    EXPECT_EQ(GetProgramFolder().back(), '/');
    EXPECT_TRUE(fs::exists(GetProgramFolder() + GetProgramPath().filename().string()));
    struct tCase {
        int Mode, Depth, Bits;
    };
    // A non-zero mode picks the bits on its own (1 gives 16, 2 gives 24, 3 gives 32); mode 0
    // follows the screen depth but gives 24 for a 32-bit screen.
    for (const tCase &c : {tCase{1, 32, 16}, {2, 16, 24}, {3, 16, 32}, {0, 16, 16}, {0, 24, 24}, {0, 32, 24}})
        EXPECT_EQ(ChoosePixelFormat(c.Mode, c.Depth), c.Bits) << c.Mode << " " << c.Depth;
}
