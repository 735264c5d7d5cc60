// The chooser: which back end opens what, in which order, with which message.
#include "document/VocoraData.h"
#include "platform/Text.h"
#include "players/MyMediaPlayer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace vocora {
namespace {

using tLog = std::vector<std::string>;

// A back end that records what the chooser asks of it, with the CD part
// (and no other) so that every part's default shows.
struct tFakePlayer : tPlayer, tPlayerCDTracks {
    // The log is held by reference and shared by all five fakes, so it must outlive them. Opens
    // starts false, so every open fails until a test sets it.
    tFakePlayer(uint8_t id, const tPlayerEnvironment &env, tLog &log) : tPlayer(id, env), Log(log) {}
    tLog &Log;
    bool Available = true, Opens = false;
    std::string FailText;
    // The numeric id used in log entries, e.g. "open 3".
    std::string Id() { return std::to_string(PlayerID()); }

    bool OpenFile(const std::string &, tVideoParent *, tColour) override
    {
        Log.push_back("open " + Id());
        // A success clears LastError. A failure puts FailText there, which may be empty; later
        // tests rely on that empty case.
        LastError = Opens ? "" : FailText;
        return Opens;
    }
    bool OpenCDTrack(int track, char letter, tVideoParent *, tColour) override
    {
        // The track and drive letter are joined, so track 3 on drive D logs "cd 1 3D" for back end
        // 1.
        Log.push_back("cd " + Id() + " " + std::to_string(track) + letter);
        LastError = Opens ? "" : FailText;
        return Opens;
    }
    int TrackCount() override { return 1; }
    // Only the CD part is exposed. The video and rate parts keep their defaults, which the
    // neutral-answer test checks.
    tPlayerCDTracks *CDTracks() override { return this; }
    void Close() override { Log.push_back("close " + Id()); }
    bool IsAvailable() override { return Available; }
    // A fixed value, so a test can tell that the chooser asks the current back end.
    int32_t GetPosition() override { return 1234; }
    int32_t GetLength() override { return 0; }
    void SetPosition(int32_t) override {}
    void Play() override {}
    void Pause() override {}
    void Stop() override {}
    bool IsPlaying() override { return false; }
    bool IsPaused() override { return false; }
};

// Acts as the translation function. Text passed through it appears in brackets, showing which part
// of a message was translated.
std::string Bracketed(std::string_view s)
{
    return "[" + std::string(s) + "]";
}

class ChooserTest : public ::testing::Test {
protected:
    // Back ends 1 to 5, all playing ".mp3" (and 4 also ".wav").
    tMyMediaPlayer &Make(const char *order = "15324")
    {
        // The back ends are built in the order 1, 3, 4, 2, 5, which matches none of the order
        // strings used. The trying order can therefore only come from Settings.
        Settings.PlayerOrder = PlayerOrderFromText(order);
        const tPlayerEnvironment env{&Settings, Bracketed, {}};
        std::vector<std::unique_ptr<tPlayer>> players;
        for (uint8_t id : {1, 3, 4, 2, 5}) {
            // Both flags are set true. Tests later clear Enabled or PlayCDs on single back ends.
            Settings.BackEnd(id) = {id == 4 ? ".wav|.mp3" : ".mp3", true, true};
            auto p = std::make_unique<tFakePlayer>(id, env, Log);
            // Raw observers indexed by id, with slot 0 unused. They stay valid while Chooser owns
            // the players.
            Fakes[id] = p.get();
            players.push_back(std::move(p));
        }
        Chooser = std::make_unique<tMyMediaPlayer>(env, std::move(players));
        return *Chooser;
    }
    tPlayerSettings Settings;
    tLog Log;
    tFakePlayer *Fakes[6] = {};
    std::unique_ptr<tMyMediaPlayer> Chooser;
};

TEST(PlayerOrder, DigitsMapToIdentifiersWithTheMissingOnesAppended)
{
    const struct {
        const char *Text;
        tPlayerOrder Order;
        const char *Saved;
    } cases[] = {
        {"15324", {1, 5, 3, 4, 2}, "15324"},
        {"2", {4, 1, 2, 5, 3}, "21453"}, // MCI, Winamp, QuickTime, DirectShow, WMP
        {"3", {3, 1, 2, 5, 4}, "31452"},
        {"", {1, 2, 5, 3, 4}, "14532"},
        {"9x", {0, 0, 1, 2, 5}, "00145"},
    };
    // The digits are not ids: 1, 2, 3, 4, 5 stand for ids 1, 4, 3, 2, 5. Missing ids are appended
    // in the order 1, 2, 5, 3, 4, so "3" gives 3, then 1, 2, 5, 4. Unknown characters give 0 and
    // still take a slot, so "9x" fits only three more ids.
    for (const auto &c : cases) {
        EXPECT_EQ(PlayerOrderFromText(c.Text), c.Order) << c.Text;
        EXPECT_EQ(PlayerOrderToText(c.Order), c.Saved) << c.Text;
    }
}

TEST(ExtensionList, DefaultListsSplitIntoTheirExtensions)
{
    // The MCI back end's default list holds 15 extensions.
    EXPECT_EQ(SplitPipeList(FindBackEnd(kPlayerMCI)->DefaultExtensions).size(), 15u);
}

TEST(SongTime, WinampClockCorrectionFollowsTheFlag)
{
    // The timing flags are shared state that OpenSong also sets from the song, so this test sets
    // each value it relies on. With the flag on, the two conversions are not inverses: 10000 goes
    // to 10037, but 10037 comes back as 9599.
    PlayerTimingFlags().AdjustOtherPlayers = true;
    EXPECT_EQ(EngineTimeFromSong(10000), 10037);
    EXPECT_EQ(SongTimeFromEngine(10037), 9599);
    EXPECT_EQ(SongTimeFromEngine(0), -400);
    PlayerTimingFlags().AdjustOtherPlayers = false;
    EXPECT_EQ(EngineTimeFromSong(10000), 10000);
    EXPECT_EQ(SongTimeFromEngine(10037), 10037);
}

TEST_F(ChooserTest, TriesTheOrderUntilOneOpensAndPassesTheLastMessageOn)
{
    // "15324" means ids 1, 5, 3, 4, 2. Back ends 1 and 5 fail, 3 opens, and the remaining two are
    // never asked.
    auto &chooser = Make("15324");
    Fakes[1]->FailText = "winamp says no";
    Fakes[5]->FailText = "directshow says no";
    Fakes[3]->Opens = true;
    EXPECT_TRUE(chooser.OpenFile("/songs/a.MP3", nullptr, 0)) << "upper-case extension matches";
    EXPECT_EQ(Log, (tLog{"open 1", "open 5", "open 3"}));
    EXPECT_EQ(chooser.PlayerID(), 3);
    EXPECT_EQ(chooser.TakeLastError(), "");

    // The next open first closes the current back end, 3. Then all five fail, and the text of the
    // last one tried, id 2, is passed on.
    Fakes[3]->Opens = false;
    Fakes[2]->FailText = "quicktime says no";
    Log.clear();
    EXPECT_FALSE(chooser.OpenFile("/songs/a.mp3", nullptr, 0));
    EXPECT_EQ(Log, (tLog{"close 3", "open 1", "open 5", "open 3", "open 4", "open 2"}));
    EXPECT_EQ(chooser.TakeLastError(), "quicktime says no");
    EXPECT_EQ(chooser.TakeLastError(), "") << "taken once";
}

TEST_F(ChooserTest, ASwitchedOffBackEndWipesTheMessageSoFar)
{
    auto &chooser = Make("2");
    Fakes[4]->FailText = "mci says no";
    Settings.BackEnd(1).Enabled = false;
    Fakes[2]->Available = false;
    Fakes[5]->FailText = "ds says no";
    Settings.BackEnd(3).Enabled = false;
    EXPECT_FALSE(chooser.OpenFile("x.mp3", nullptr, 0));
    // 4 fails, 1 off, 2 unavailable, 5 fails, 3 off: the last one wipes "ds says no".
    EXPECT_EQ(Log, (tLog{"open 4", "open 5"}));
    EXPECT_EQ(chooser.TakeLastError(), "[Unable to find a suitable player for files of type] .mp3");
    Settings.BackEnd(3).Enabled = true;
    EXPECT_FALSE(chooser.OpenFile("x.mp3", nullptr, 0));
    EXPECT_EQ(chooser.TakeLastError(), "[Unable to find a suitable player for files of type] .mp3")
        << "a back end failing without a text leaves the generic message";
}

TEST_F(ChooserTest, AnExtensionNobodyPlaysGetsTheGenericMessage)
{
    auto &chooser = Make();
    // No back end lists ".xyz", so none is asked to open.
    EXPECT_FALSE(chooser.OpenFile("/a.b/song.xyz", nullptr, 0));
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(chooser.TakeLastError(), "[Unable to find a suitable player for files of type] .xyz");
    // The dot in the directory "/a.b" is not taken as an extension, so the type shown is empty.
    EXPECT_FALSE(chooser.OpenFile("/a.b/noextension", nullptr, 0));
    EXPECT_EQ(chooser.TakeLastError(), "[Unable to find a suitable player for files of type] ");
}

TEST_F(ChooserTest, SongsPreferenceIsTriedFirstEvenWhenItIsFirstInTheOrder)
{
    auto &chooser = Make("15324");
    // A one-byte file with an ".mp3" name, so that the existence check passes and the back ends
    // are actually tried.
    const auto wav = std::filesystem::temp_directory_path() / ("vocora_pref_" + std::to_string(::getpid()) + ".mp3");
    std::ofstream(wav) << "x";
    tVocoraData song;
    song.MediaIsFile = 1;
    song.MediaFileName.Set(wav.string());
    song.PreferredPlayer = kPlayerWinamp;
    song.AdjustWMPTimings = 1;
    song.TweakWinampTimings = 0;
    EXPECT_FALSE(chooser.OpenSong(&song, nullptr));
    // The preferred back end, 1, is tried first and then again in its place in the order. After
    // the attempt the preference is cleared to 0.
    EXPECT_EQ(Log, (tLog{"open 1", "open 1", "open 5", "open 3", "open 4", "open 2"}));
    EXPECT_EQ(chooser.PreferredPlayerID, 0);
    // The song's two timing settings have been copied into the shared flags.
    EXPECT_TRUE(PlayerTimingFlags().AdjustOtherPlayers);
    EXPECT_FALSE(PlayerTimingFlags().TweakWinamp);
    std::filesystem::remove(wav);

    Log.clear();
    song.MediaFileName.Set("/nowhere/song.mp3");
    song.PreferredPlayer = kPlayerMCI;
    // A missing file stops the open before any back end is asked.
    EXPECT_FALSE(chooser.OpenSong(&song, nullptr));
    EXPECT_TRUE(Log.empty()) << "no back end is touched";
    EXPECT_EQ(chooser.TakeLastError(), "[The file could not be found]...");
    EXPECT_EQ(chooser.PreferredPlayerID, 0);

    song.MediaIsFile = 2;
    // MediaIsFile of 2 and a null song both fail without touching any back end.
    EXPECT_FALSE(chooser.OpenSong(&song, nullptr));
    EXPECT_TRUE(Log.empty());
    EXPECT_FALSE(chooser.OpenSong(nullptr, nullptr));
}

TEST_F(ChooserTest, NothingCurrentGivesNeutralAnswers)
{
    auto &chooser = Make();
    EXPECT_EQ(chooser.GetRate(), 1.0);
    EXPECT_EQ(chooser.GetPosition(), 0);
    EXPECT_EQ(chooser.OverlayDC(), nullptr);
    EXPECT_EQ(chooser.PlayerID(), 0);
    EXPECT_FALSE(chooser.IsPlaying());
    // An unknown id finds no back end and counts as unavailable.
    EXPECT_EQ(chooser.FindPlayer(9), nullptr);
    EXPECT_FALSE(chooser.IsPlayerAvailable(9));
    Fakes[4]->Available = false;
    EXPECT_FALSE(chooser.IsPlayerAvailable(4));
    EXPECT_TRUE(chooser.IsPlayerAvailable(5));

    // A back end without the video and rate parts: the same neutral answers.
    Fakes[3]->Opens = true;
    // Rate and video calls go to back end 3, which lacks those parts, so the answers stay at the
    // defaults.
    ASSERT_TRUE(chooser.OpenFile("a.mp3", nullptr, 0));
    EXPECT_EQ(chooser.PlayerID(), 3);
    EXPECT_EQ(chooser.GetPosition(), 1234);
    chooser.SetRate(2.0);
    chooser.SetVideoRect({0, 0, 10, 10});
    EXPECT_EQ(chooser.GetRate(), 1.0);
    EXPECT_FALSE(chooser.CanChangeRate());
    EXPECT_EQ(chooser.VideoWidth(), 0);
    EXPECT_EQ(chooser.OverlayColorKey(), 0u);
}

TEST_F(ChooserTest, CdTracksGoToTheDriveOfTheSettingOrTheFirstOne)
{
    const auto dir = std::filesystem::temp_directory_path();
    ::unsetenv("VOCORA_CD_IMAGES");
    const size_t systemDrives = CDDriveRoots().size();
    // With no drive at all, the letter is a space, no back end is tried and there is no message.
    if (systemDrives == 0) {
        auto &chooser = Make();
        EXPECT_EQ(chooser.CDDriveLetter, ' ');
        EXPECT_FALSE(chooser.OpenCDTrack(3, nullptr, 0));
        EXPECT_TRUE(Log.empty());
        EXPECT_EQ(chooser.TakeLastError(), "") << "no drive, no message";
    }
    // Image drives, read by the module that lists the drives.
    ::setenv("VOCORA_CD_IMAGES", ((dir / "first.cue").string() + ":" + (dir / "second.cue").string()).c_str(), 1);
    // Image drives take letters after the system's, starting at D. With no system drive the two
    // images are D and E, so "second" is E.
    const char second = char('D' + systemDrives + 1);
    Settings.DefaultCDROM = second;
    // Built after DefaultCDROM is set, so the chooser picks that drive on construction.
    auto &chooser = Make("2");
    EXPECT_EQ(chooser.CDDriveLetter, second);
    EXPECT_EQ(chooser.CDDrives.size(), systemDrives + 2);
    // B is no CD drive, so OpenCDTrack falls back to the first drive, D. With "2" the order is 4,
    // 1, 2, 5, 3. Back end 4 may not play CDs and is skipped. The other four fail, and only 1 has
    // a text, so its "no disc" remains.
    Settings.DefaultCDROM = 'B';
    Settings.BackEnd(4).PlayCDs = false;
    Fakes[1]->FailText = "no disc";
    EXPECT_FALSE(chooser.OpenCDTrack(3, nullptr, 0));
    EXPECT_EQ(chooser.CDDriveLetter, 'D') << "a letter that is no CD drive falls back to the first";
    EXPECT_EQ(Log, (tLog{"cd 1 3D", "cd 2 3D", "cd 5 3D", "cd 3 3D"}));
    EXPECT_EQ(chooser.TakeLastError(), "no disc");
    ::unsetenv("VOCORA_CD_IMAGES");
}

} // namespace
} // namespace vocora
