// The code generator renames songs and writes their catalogue; whatever
// happens, every file the folder held is still there with its bytes.

#include "finder/CodeGenerator.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

namespace vocora {
namespace {

using test::ReadFileBytes;
using test::tTempDir;
using test::WriteSong;

// Every file below `root`: its contents, counted.
std::multiset<std::string> Contents(const std::filesystem::path &root)
{
    std::multiset<std::string> out;
    for (const auto &e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file())
            out.insert(ReadFileBytes(e.path()));
    return out;
}

std::set<std::string> Names(const std::filesystem::path &folder)
{
    std::set<std::string> out;
    for (const auto &e : std::filesystem::directory_iterator(folder))
        out.insert(e.path().filename().string());
    return out;
}

tCodeResult Generate(const std::filesystem::path &folder, const tCodeOptions &options)
{
    const tCodeGenerator generator;
    return generator.Run(tCodeGenerator::CollectSongs(folder, options.SubFolders, {}, nullptr), options);
}

TEST(CodeGenerator, FiftySevenSongsBecomeK001ToK057AndKeepTheirBytes)
{
    tTempDir dir;
    for (int i = 0; i < 57; ++i)
        WriteSong(dir / ("song " + std::to_string(i) + ".vrd"),
                  {.Name = "Song " + std::to_string(i), .Artist = "Artist", .MediaFile = "C:\\music\\track.mp3"});
    const auto before = Contents(dir.Path);

    const tCodeResult result = Generate(dir.Path, {.Prefix = "K", .StartNumber = 1});
    EXPECT_EQ(result.Renamed, 57);
    EXPECT_TRUE(result.NotRenamed.empty());
    std::set<std::string> expected;
    for (int i = 1; i <= 57; ++i)
        expected.insert("K" + tCodeGenerator::Code(i, 3) + ".vrd");
    EXPECT_EQ(Names(dir.Path), expected);
    EXPECT_EQ(Contents(dir.Path), before);
    ASSERT_EQ(result.Lines.size(), 57u);
    // Files go in name order: "song 0", "song 1", "song 10", ...
    EXPECT_EQ(result.Lines[0], R"("K001","Song 0","Artist","MEDIA File: .mp3")");
    EXPECT_EQ(result.Lines[2], R"("K003","Song 10","Artist","MEDIA File: .mp3")");
}

TEST(CodeGenerator, ATakenNameOrAForeignFileLeavesFilesUnderTheirOldNames)
{
    tTempDir dir;
    std::ofstream(dir / "K01.vrd") << "a foreign file that holds the first code's name";
    WriteSong(dir / "a.vrd", {.Name = "Alpha", .Artist = "Ann", .Album = "Live", .MediaFile = "", .CDTrack = 7});
    WriteSong(dir / "b.vrd", {.Name = "Beta \"quoted\"", .Artist = "Bob"});
    std::filesystem::create_directories(dir / "sub");
    WriteSong(dir / "sub" / "c.vrd", {.Name = "Gamma", .Artist = "Cy"});
    const auto before = Contents(dir.Path);

    const tCodeResult result = Generate(dir.Path, {.Prefix = "K", .StartNumber = 1, .SubFolders = true});
    // Four files: width 2. The foreign file takes no code; a.vrd's code is taken.
    EXPECT_EQ(result.Skipped, 1);
    EXPECT_EQ(result.Songs, 3);
    EXPECT_EQ(result.Renamed, 2);
    ASSERT_EQ(result.NotRenamed.size(), 1u);
    EXPECT_EQ(result.NotRenamed[0].File, dir / "a.vrd");
    EXPECT_EQ(result.NotRenamed[0].NewName, "K01.vrd");
    EXPECT_EQ(result.NotRenamed[0].Error, EEXIST);
    EXPECT_EQ(Names(dir.Path), (std::set<std::string>{"K01.vrd", "a.vrd", "K02.vrd", "sub"}));
    EXPECT_EQ(Names(dir / "sub"), std::set<std::string>{"K03.vrd"});
    EXPECT_EQ(Contents(dir.Path), before);
    // The catalogue names each file as it is now called.
    EXPECT_EQ(result.Lines, (std::vector<std::string>{R"("a","Alpha","Ann","CD: Live 7")",
                                                      R"("K02","Beta ""quoted""","Bob","MEDIA File: .mp3")",
                                                      R"("K03","Gamma","Cy","MEDIA File: .mp3")"}));

    // A second run: K02 already has its code, and a.vrd's is free now.
    const tCodeResult again = Generate(dir.Path, {.Prefix = "K", .StartNumber = 2, .SubFolders = false});
    EXPECT_TRUE(again.NotRenamed.empty());
    EXPECT_EQ(Names(dir.Path), (std::set<std::string>{"K01.vrd", "K02.vrd", "K03.vrd", "sub"}));
    EXPECT_EQ(Contents(dir.Path), before);
}

TEST(CodeGenerator, WithoutSubfoldersOnlyTheFolderItselfCounts)
{
    tTempDir dir;
    WriteSong(dir / "top.vrd", {.Name = "Top"});
    std::filesystem::create_directories(dir / "sub");
    WriteSong(dir / "sub" / "below.vrd", {.Name = "Below"});
    const tCodeResult result = Generate(dir.Path, {.Prefix = "X", .StartNumber = 9, .EndWith = "-end"});
    EXPECT_EQ(Names(dir.Path), (std::set<std::string>{"X09-end.vrd", "sub"}));
    EXPECT_EQ(Names(dir / "sub"), std::set<std::string>{"below.vrd"});
}

TEST(CodeGenerator, TheCatalogueIsReplacedWholeOrNotAtAll)
{
    tTempDir dir;
    const auto catalogue = dir / "list.csv";
    EXPECT_EQ(WriteCatalogue(catalogue, {"\"K1\",\"a\"", "\"K2\",\"b\""}), "");
    EXPECT_EQ(ReadFileBytes(catalogue), "\"K1\",\"a\"\r\n\"K2\",\"b\"\r\n");
    EXPECT_NE(WriteCatalogue(dir / "missing" / "list.csv", {"x"}), "");
    // A failed write leaves no temporary file behind.
    EXPECT_EQ(Names(dir.Path), std::set<std::string>{"list.csv"});
    EXPECT_EQ(WriteCatalogue(catalogue, {"new"}), "");
    EXPECT_EQ(ReadFileBytes(catalogue), "new\r\n");
}

TEST(CodeGenerator, RenamingNeverReplacesAFile)
{
    tTempDir dir;
    std::ofstream(dir / "a") << "A";
    std::ofstream(dir / "b") << "B";
    EXPECT_EQ(RenameWithoutReplacing(dir / "a", dir / "b"), EEXIST);
    EXPECT_EQ(ReadFileBytes(dir / "a"), "A");
    EXPECT_EQ(ReadFileBytes(dir / "b"), "B");
    EXPECT_EQ(RenameWithoutReplacing(dir / "a", dir / "c"), 0);
    EXPECT_EQ(ReadFileBytes(dir / "c"), "A");
}

} // namespace
} // namespace vocora
