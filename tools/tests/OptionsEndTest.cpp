// "--" ends the options of every command: a file whose name starts with '-'
// given after it is a file.
#include "testsupport/MediaFixtures.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"
#include "testsupport/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace vocora;
using namespace vocora::test;

TEST(OptionsEnd, EveryCommandTakesAFileNamedLikeAnOptionAfterTheDoubleDash)
{
    tTempDir dir;
    mci::fixtures::WriteWav(dir / "-x.wav", 0.5);
    WriteSong(dir / "-x.vrd", {.Name = "Dash", .Parts = {{"La la"}}, .MediaFile = (dir / "-x.wav").string()});
    std::ofstream(dir / "-x.lrc") << "[00:01.00]Hello\n[00:02.00]World\n";
    WriteFile(dir / "-x.png", MakePng(2, 2, std::vector<uint8_t>(16, 0xFF)));
    std::filesystem::create_directory(dir / "out");

    struct Case {
        const char *Args;
        const char *Makes; // the file it writes, if any
    } cases[] = {
        {"dump -- -x.vrd", nullptr},
        {"info -- -x.vrd", nullptr},
        {"resave -- -x.vrd -y.vrd", "-y.vrd"},
        {"suppress -- -x.wav -y.wav", "-y.wav"},
        {"media -- -x.wav", nullptr},
        {"import -o -y.vrd -- -x.lrc", "-y.vrd"},
        {"export-lrc -o -y.lrc -- -x.vrd", "-y.lrc"},
        {"convert -o out -- -x.lrc", "out/-x.vrd"},
        {"picture -o -y.png -- -x.png", "-y.png"},
        {"render --time 0 --size 64x48 -o -y.png -- -x.vrd", "-y.png"},
        {"export-video --no-title --size 64x48 --fps 5 -o -y.mp4 -- -x.vrd", "-y.mp4"},
    };
    for (const auto &c : cases) {
        // Bare names, as a user types them in the song's folder.
        const tRun run = RunTool(c.Args, "cd " + Quote(dir.Path) + " && SDL_AUDIODRIVER=dummy ");
        EXPECT_EQ(run.Exit, 0) << c.Args << ": " << run.Out;
        if (c.Makes) {
            EXPECT_TRUE(std::filesystem::exists(dir / c.Makes)) << c.Args;
        }
    }
    // After "--" an option's name is a file's too.
    const tRun named = RunTool("info -- --no-media", "cd " + Quote(dir.Path) + " && ");
    EXPECT_EQ(named.Exit, 1) << named.Out;
    EXPECT_NE(named.Out.find("--no-media: No such file or directory"), std::string::npos) << named.Out;
}
