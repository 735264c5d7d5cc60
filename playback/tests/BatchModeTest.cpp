#include "document/VocoraData.h"
#include "playback/BatchMode.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <unistd.h>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

struct tSongs {
    fs::path Dir = fs::temp_directory_path() / ("vocora-batch-" + std::to_string(::getpid()));
    tSongs() { fs::create_directories(Dir); }
    ~tSongs() { fs::remove_all(Dir); }
    // A real song whose name is `name`, saved as name.vrd.
    std::string Song(const std::string &name)
    {
        tVocoraData song;
        song.SetSongName(name);
        const fs::path p = Dir / (name + ".vrd");
        EXPECT_EQ(song.SaveToFile(p), 0);
        return p.string();
    }
    std::string Damaged(const std::string &name)
    {
        const fs::path p = Dir / (name + ".vrd");
        test::WriteDamagedSong(p, {.Name = name, .Parts = {{"one line"}}});
        return p.string();
    }
    std::string NotASong(const std::string &name)
    {
        const fs::path p = Dir / (name + ".vrd");
        std::ofstream(p) << "not a song";
        return p.string();
    }
};

// Plays by answering from a script, in turn, and records what it was asked.
struct tScriptedHost : tBatchPlayHost {
    std::vector<int> Answers;     // PlayKaraoke's results in turn (0 when run out)
    bool SkipBadFiles = true;
    std::vector<std::string> Played; // "name ask skip"
    std::vector<std::string> Failed;

    int PlayKaraoke(tVocoraData &song, int start, bool ask, bool allowSkip) override
    {
        EXPECT_EQ(start, 0);
        Played.push_back(song.SongName() + (ask ? " ask" : "") + (allowSkip ? " skip" : ""));
        const size_t i = Played.size() - 1;
        return i < Answers.size() ? Answers[i] : kPlayEnded;
    }
    bool SkipAfterLoadFailure(const std::string &path) override
    {
        Failed.push_back(fs::path(path).filename().string());
        return SkipBadFiles;
    }
};

tUniformDraw SeededDraw(unsigned seed)
{
    auto engine = std::make_shared<std::mt19937>(seed);
    return [engine](int high) { return std::uniform_int_distribution<int>(0, high)(*engine); };
}

} // namespace

TEST(BatchPlay, EveryEntryInTurnWithItsAskFlagAndSpaceAllowed)
{
    tSongs songs;
    tBatchKaraokeFile list;
    list.Entries = {tBatchKaraokeFile::MakeEntry(true, songs.Song("one")),
                    tBatchKaraokeFile::MakeEntry(false, songs.Song("two")),
                    tBatchKaraokeFile::MakeEntry(false, songs.Song("three"))};
    tScriptedHost host;
    host.Answers = {kPlaySkipped, kPlayEnded, kPlayEnded}; // a skip goes on
    EXPECT_EQ(PlayBatch(list, host, SeededDraw(1)), kPlayStopped) << "every entry was run";
    EXPECT_EQ(host.Played, (std::vector<std::string>{"one ask skip", "two skip", "three skip"}));
}

TEST(BatchPlay, AStopOrACancelledLoadFailureEndsTheBatch)
{
    tSongs songs;
    tBatchKaraokeFile list;
    // A damaged song is never played from what could be read of it.
    list.Entries = {"0" + songs.Song("one"), "0" + songs.NotASong("broken"), "0" + songs.Damaged("cut"),
                    "0" + songs.Song("two"), "0" + songs.Song("three")};
    {
        tScriptedHost host; // OK on the two bad files, stop on the second song
        host.Answers = {kPlayEnded, kPlayStopped};
        EXPECT_EQ(PlayBatch(list, host, SeededDraw(1)), 0);
        EXPECT_EQ(host.Played, (std::vector<std::string>{"one skip", "two skip"}));
        EXPECT_EQ(host.Failed, (std::vector<std::string>{"broken.vrd", "cut.vrd"}));
    }
    {
        tScriptedHost host; // Cancel on the broken file
        host.SkipBadFiles = false;
        EXPECT_EQ(PlayBatch(list, host, SeededDraw(1)), 0);
        EXPECT_EQ(host.Played, (std::vector<std::string>{"one skip"}));
    }
    const std::string text =
        BatchLoadFailureText("/songs/broken.vrd", [](std::string_view s) { return std::string(s); });
    EXPECT_EQ(text, "The file \"broken.vrd\" could not be loaded during Batch Karaoke Playback.\r\n"
                    "Do you want to skip to the next song?");
}

TEST(BatchPlay, ShuffleOfOneEntryPlaysItWithoutDrawing)
{
    tSongs songs;
    tBatchKaraokeFile list;
    list.Shuffle = true;
    list.Entries = {"1" + songs.Song("only")};
    int draws = 0;
    const tUniformDraw counting = [&draws](int) { ++draws; return 0; };
    tScriptedHost host;
    EXPECT_EQ(PlayBatch(list, host, counting), kPlayStopped);
    EXPECT_EQ(host.Played, (std::vector<std::string>{"only ask skip"}));
    EXPECT_EQ(draws, 0);
}

// Random insertion gives every order the same chance: over 12000 shuffles of
// three entries each of the six orders comes about 2000 times (the bounds
// are more than seven standard deviations wide). The unshuffled list keeps
// its order.
TEST(BatchPlay, ShuffleProducesEveryOrderEquallyOften)
{
    tBatchKaraokeFile list;
    list.Entries = {"0a", "0b", "0c"};
    EXPECT_EQ(BatchRunOrder(list, SeededDraw(3)), list.Entries);

    list.Shuffle = true;
    std::map<std::string, int> seen;
    const tUniformDraw draw = DefaultUniformDraw();
    constexpr int kRuns = 12000;
    for (int i = 0; i < kRuns; ++i) {
        std::string order;
        for (const std::string &e : BatchRunOrder(list, draw))
            order += e.substr(1);
        ++seen[order];
    }
    ASSERT_EQ(seen.size(), 6u);
    for (const auto &[order, count] : seen) {
        EXPECT_GT(count, 1700) << order;
        EXPECT_LT(count, 2300) << order;
    }
}
