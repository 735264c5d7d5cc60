// vocora-tool find and codes, run as a script runs them.

#include "testsupport/ToolRun.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

#include <fstream>

namespace vocora {
namespace {

using test::Quote;
using test::RunTool;
using test::tTempDir;
using test::WriteSong;

TEST(FinderCommands, FindPrintsEveryMatchingPathAndAnswersByExitCode)
{
    tTempDir dir;
    std::filesystem::create_directories(dir / "with blanks" / "deeper");
    WriteSong(dir / "with blanks" / "deeper" / "one.vrd",
              {.Name = "Love Song", .Artist = "Ann", .Parts = {{"hello there"}, {"goodbye ЛЮБОВЬ"}}, .Wide = true});
    WriteSong(dir / "two.vrd", {.Name = "Other", .Artist = "Lovelace", .Parts = {{"nothing here"}}});

    const auto one = (dir / "with blanks" / "deeper" / "one.vrd").string();
    const auto two = (dir / "two.vrd").string();
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " love").Out, one + "\n"); // song names by default
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " LOVE --artist --song-name").Out, two + "\n" + one + "\n");
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " любовь --lyrics --mode end").Out, one + "\n");
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " hello --lyrics --mode not").Out, two + "\n");
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " one --file-name --mode start").Out, one + "\n");

    const auto none = RunTool("find " + Quote(dir.Path) + " absent");
    EXPECT_EQ(none.Exit, 1);
    EXPECT_EQ(none.Out, "");
    EXPECT_EQ(RunTool("find " + Quote(dir / "missing") + " love").Exit, 2);
    EXPECT_EQ(RunTool("find " + Quote(dir.Path) + " love --mode sideways").Exit, 64);
}

TEST(FinderCommands, CodesRenamesWritesTheCatalogueAndReportsWhatItCouldNotRename)
{
    tTempDir dir;
    std::filesystem::create_directories(dir / "songs" / "sub");
    WriteSong(dir / "songs" / "a.vrd", {.Name = "Alpha", .Artist = "Ann"});
    WriteSong(dir / "songs" / "b.vrd", {.Name = "Beta", .Artist = "Bob"});
    WriteSong(dir / "songs" / "sub" / "c.vrd", {.Name = "Gamma", .Artist = "Cy"});
    std::ofstream(dir / "songs" / "N-05x.vrd") << "a foreign file under the second code";

    const auto run = RunTool("codes " + Quote(dir / "songs") + " -o " + Quote(dir / "list.csv") +
                             " --prefix N- --start 4 --end-with x --subfolders");
    EXPECT_EQ(run.Exit, 1) << run.Out;
    EXPECT_NE(run.Out.find("b.vrd keeps its name (N-05x.vrd: File exists)"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find("2 renamed, 1 not renamed, 1 skipped"), std::string::npos) << run.Out;
    EXPECT_TRUE(std::filesystem::exists(dir / "songs" / "N-04x.vrd"));
    EXPECT_TRUE(std::filesystem::exists(dir / "songs" / "b.vrd"));
    EXPECT_EQ(test::ReadFileBytes(dir / "songs" / "N-05x.vrd"), "a foreign file under the second code");
    EXPECT_TRUE(std::filesystem::exists(dir / "songs" / "sub" / "N-06x.vrd"));
    EXPECT_EQ(test::ReadFileBytes(dir / "list.csv"),
              "\"N-04x\",\"Alpha\",\"Ann\",\"MEDIA File: .mp3\"\r\n"
              "\"b\",\"Beta\",\"Bob\",\"MEDIA File: .mp3\"\r\n"
              "\"N-06x\",\"Gamma\",\"Cy\",\"MEDIA File: .mp3\"\r\n");

    EXPECT_EQ(RunTool("codes " + Quote(dir / "nowhere") + " -o " + Quote(dir / "l.csv")).Exit, 2);
    EXPECT_EQ(RunTool("codes " + Quote(dir / "songs") + " -o " + Quote(dir / "no" / "l.csv")).Exit, 1);
}

} // namespace
} // namespace vocora
