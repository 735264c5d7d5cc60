// The search over a folder tree: the four modes on titles and lyrics (8-bit
// and wide), the fields, the depth, and files that are not songs.

#include "finder/SongSearch.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sys/stat.h>

namespace vocora {
namespace {

using test::tSongContents;
using test::tTempDir;
using test::WriteSong;

// Runs one search with the given thread count and answers the found file names, sorted; when
// failed is given, it also collects each folder the search could not read.
std::vector<std::string> Find(const std::filesystem::path &root, const std::string &text, tFindOptions options,
                              int threads = 1, std::vector<std::string> *failed = nullptr)
{
    std::vector<std::string> names;
    tSearchHooks hooks;
    hooks.Found = [&](const tFoundSong &song) { names.push_back(song.FileName); };
    hooks.FolderFailed = [&](const std::string &folder, int) {
        if (failed)
            failed->push_back(folder);
    };
    tSongSearch(text, options).Run(root, hooks, threads);
    // Sorting keeps the comparison from depending on the order Found is called in, which the
    // two-thread run relies on; the byte-wise order puts Ünïcode name.vrd, whose first byte is
    // above ASCII, after the lower-case names.
    std::sort(names.begin(), names.end());
    return names;
}

// Starts from the default options, which choose no field but the song name: with that switched
// off, even mode 3 finds nothing.
tFindOptions Titles(int mode)
{
    tFindOptions o;
    o.FindMode = mode;
    return o;
}

tFindOptions LyricsOnly(int mode)
{
    tFindOptions o;
    o.SongName = false;
    o.Lyrics = true;
    o.FindMode = mode;
    return o;
}

class SongSearchTest : public ::testing::Test {
protected:
    // glove.vrd holds love inside Glove and in a line of its second part, duet.vrd has two
    // one-line parts, wide.vrd is stored wide, and Ünïcode name.vrd is 8-bit with accents.
    void SetUp() override
    {
        WriteSong(dir / "love.vrd", {.Name = "LOVE SONG", .Artist = "The Band", .Album = "Hearts",
                                     .Parts = {{"All you need", "is love"}}});
        WriteSong(dir / "glove.vrd", {.Name = "Glove Story", .Artist = "Mittens", .Album = "Winter",
                                      .Parts = {{"Warm hands"}, {"Cold feet", "no LOVE here"}}});
        WriteSong(dir / "duet.vrd", {.Name = "Duet", .Artist = "Two Voices", .Album = "Pairs",
                                     .Parts = {{"first voice sings"}, {"second voice answers"}}});
        WriteSong(dir / "wide.vrd", {.Name = "Любовь и сакура 愛", .Artist = "Ёлка", .Album = "Ñandú",
                                     .Parts = {{"ПРИВЕТ мир", "桜の花"}, {"Straße"}}, .Wide = true});
        WriteSong(dir / "Ünïcode name.vrd", {.Name = "Café Olé", .Artist = "Zoë", .Parts = {{"crème brûlée"}}});
    }
    // As a member, each test gets its own folder, made before SetUp writes into it.
    tTempDir dir;
};

// The cases show the modes: 0 contains, 1 starts with, 2 ends with, 3 does not contain; love in
// mode 1 misses Glove Story because love is not at its start.
TEST_F(SongSearchTest, TheFourModesOnSongNamesIgnoreLetterCase)
{
    struct tCase {
        int Mode;
        const char *Text;
        std::vector<std::string> Expected;
    } cases[] = {
        {0, "love", {"glove.vrd", "love.vrd"}},
        {1, "love", {"love.vrd"}},
        {2, "STORY", {"glove.vrd"}},
        {3, "love", {"duet.vrd", "wide.vrd", "Ünïcode name.vrd"}},
        // Wide and accented titles, upper-cased beyond ASCII.
        {0, "любовь", {"wide.vrd"}},
        {2, "愛", {"wide.vrd"}},
        {1, "CAFÉ", {"Ünïcode name.vrd"}},
        {2, "olé", {"Ünïcode name.vrd"}},
        {0, "absent", {}},
    };
    for (const tCase &c : cases)
        EXPECT_EQ(Find(dir.Path, c.Text, Titles(c.Mode)), c.Expected) << c.Mode << " " << c.Text;
}

// Lyrics are judged line by line: mode 3 with voice keeps every song in which no line holds voice,
// so duet.vrd, where both lines hold it, is the only one dropped.
TEST_F(SongSearchTest, LyricsMatchAnyLineOfAnyPartAndDontContainNeedsEveryLine)
{
    struct tCase {
        int Mode;
        const char *Text;
        std::vector<std::string> Expected;
    } cases[] = {
        {0, "LOVE", {"glove.vrd", "love.vrd"}},       // a line of the second part counts
        {1, "second", {"duet.vrd"}},                  // the start of a line, not of the song
        {2, "ANSWERS", {"duet.vrd"}},
        {3, "voice", {"glove.vrd", "love.vrd", "wide.vrd", "Ünïcode name.vrd"}},
        {3, "love", {"duet.vrd", "wide.vrd", "Ünïcode name.vrd"}},
        {0, "привет", {"wide.vrd"}},                // wide lines, upper-cased
        {2, "の花", {"wide.vrd"}},
        {0, "STRASSE", {}},                         // no folding of ß
        {1, "CRÈME", {"Ünïcode name.vrd"}},       // 8-bit lines read as Windows-1252
    };
    for (const tCase &c : cases)
        EXPECT_EQ(Find(dir.Path, c.Text, LyricsOnly(c.Mode)), c.Expected) << c.Mode << " " << c.Text;
}

// Each field is switched on alone with the song name off, so a hit can only come from that field.
TEST_F(SongSearchTest, EachFieldIsSearchedOnlyWhenChosen)
{
    tFindOptions artists = Titles(0);
    artists.SongName = false;
    artists.Artists = true;
    EXPECT_EQ(Find(dir.Path, "ёлка", artists), std::vector<std::string>{"wide.vrd"});
    tFindOptions albums = Titles(0);
    albums.SongName = false;
    albums.Album = true;
    EXPECT_EQ(Find(dir.Path, "hearts", albums), std::vector<std::string>{"love.vrd"});
    EXPECT_EQ(Find(dir.Path, "ñandú", albums), std::vector<std::string>{"wide.vrd"});
    tFindOptions files = Titles(1);
    files.SongName = false;
    files.FileNameS = true;
    // ünï matches the start of Ünïcode name.vrd, so file names are upper-cased beyond ASCII too.
    EXPECT_EQ(Find(dir.Path, "ünï", files), std::vector<std::string>{"Ünïcode name.vrd"});
    tFindOptions nothing = Titles(3);
    nothing.SongName = false;
    EXPECT_TRUE(Find(dir.Path, "x", nothing).empty());
}

TEST_F(SongSearchTest, FoundRowsCarryTheStoredTextsAndTheFolder)
{
    tFoundSong found;
    tSearchHooks hooks;
    hooks.Found = [&](const tFoundSong &song) { found = song; };
    tSongSearch("сакура", Titles(0)).Run(dir.Path, hooks);
    EXPECT_EQ(found.FileName, "wide.vrd");
    EXPECT_EQ(found.Folder, dir.Path.string() + "/");
    EXPECT_EQ(found.SongName, "Любовь и сакура 愛");
    EXPECT_EQ(found.Artist, "Ёлка");
    EXPECT_EQ(found.Album, "Ñandú");
}

TEST(SongSearch, FindsSongsAtAnyDepthSkipsForeignFilesAndHiddenFolders)
{
    tTempDir dir;
    std::filesystem::path deep = dir.Path;
    // Six nested folders with one song each, whose capitalised extension the search still accepts.
    for (int level = 1; level <= 6; ++level) {
        deep /= "level " + std::to_string(level);
        std::filesystem::create_directories(deep);
        WriteSong(deep / ("song" + std::to_string(level) + ".VRD"), {.Name = "Deep " + std::to_string(level)});
    }
    // The hidden song's title would match Deep, so its absence shows that folders starting with a
    // dot are skipped.
    std::filesystem::create_directories(dir / ".hidden");
    WriteSong(dir / ".hidden" / "secret.vrd", {.Name = "Deep secret"});
    // A .vrd file that is no song, a .txt file holding the text, a folder named like a song and a
    // pipe each give no result.
    std::ofstream(dir / "foreign.vrd") << "not a song at all";
    std::ofstream(dir / "deep.txt") << "Deep text";
    std::filesystem::create_directories(dir / "folder.vrd");
    ASSERT_EQ(::mkfifo((dir / "pipe.vrd").c_str(), 0600), 0); // never waited for

    const std::vector<std::string> expected = {"song1.VRD", "song2.VRD", "song3.VRD",
                                               "song4.VRD", "song5.VRD", "song6.VRD"};
    EXPECT_EQ(Find(dir.Path, "deep", Titles(1)), expected);
    EXPECT_EQ(Find(dir.Path, "deep", Titles(1), 2), expected); // the same with both cores
    tFindOptions dontContain = LyricsOnly(3);
    // A song without lines has no line holding the text, so mode 3 on lyrics finds all six.
    EXPECT_EQ(Find(dir.Path, "anything", dontContain).size(), 6u); // songs without lines
}

TEST(SongSearch, AFolderThatCanNotBeReadIsReportedAndTheSearchGoesOn)
{
    tTempDir dir;
    WriteSong(dir / "a.vrd", {.Name = "Alpha"});
    std::vector<std::string> failed;
    // A missing root is reported once, as the folder with a trailing slash, and nothing is found.
    EXPECT_TRUE(Find(dir / "missing", "a", Titles(0), 1, &failed).empty());
    EXPECT_EQ(failed, std::vector<std::string>{(dir / "missing").string() + "/"});
    // Run answers false when its root can not be read, even with empty hooks.
    EXPECT_FALSE(tSongSearch("a", Titles(0)).Run(dir / "missing", {}));

    if (::geteuid() == 0)
        GTEST_SKIP() << "permissions do not stop root";
    std::filesystem::create_directories(dir / "locked");
    WriteSong(dir / "locked" / "b.vrd", {.Name = "Alphabet"});
    ::chmod((dir / "locked").c_str(), 0);
    failed.clear();
    // With every permission removed, locked is reported while a.vrd beside it is still found.
    EXPECT_EQ(Find(dir.Path, "alpha", Titles(1), 1, &failed), std::vector<std::string>{"a.vrd"});
    EXPECT_EQ(failed, std::vector<std::string>{(dir / "locked").string() + "/"});
    ::chmod((dir / "locked").c_str(), 0700);
}

TEST(SongSearch, StopsWhenAHookSaysSo)
{
    tTempDir dir;
    for (int i = 0; i < 5; ++i)
        WriteSong(dir / ("s" + std::to_string(i) + ".vrd"), {.Name = "Same"});
    int found = 0, asked = 0;
    tSearchHooks hooks;
    hooks.Found = [&](const tFoundSong &) { ++found; };
    // The hook answers true on its first two calls and false on the third, so only two of the five
    // matching songs reach Found and Run answers false.
    hooks.BetweenFiles = [&] { return ++asked < 3; };
    EXPECT_FALSE(tSongSearch("same", Titles(0)).Run(dir.Path, hooks));
    EXPECT_EQ(found, 2);
}

} // namespace
} // namespace vocora
