#include "document/VocoraData.h"
#include "document/GraphicsImporter.h"
#include "document/tests/PictureFixtures.h"
#include "document/tests/SongFileBuilder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <sys/wait.h>

using namespace vocora;
using namespace vocora::test;

namespace {

struct tRun {
    int Exit;
    std::string Out;
};

tRun RunTool(const std::string &arguments)
{
    const std::string command = std::string(VOCORA_TOOL) + " " + arguments + " 2>&1";
    FILE *p = ::popen(command.c_str(), "r");
    tRun run{-1, {}};
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        run.Out.append(buffer, n);
    const int status = ::pclose(p);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string Quote(const std::filesystem::path &p)
{
    return "'" + p.string() + "'";
}

} // namespace

TEST(VocoraTool, DumpShowsEveryFieldUnderItsName)
{
    tTempDir dir;
    tVocoraData song;
    song.Multibyte = true;
    song.SetSongNameWide(u"Sakura \u685C");
    song.SetSongArtist("Band");
    song.Kept1264[0] = 0xAB;
    song.GetPart(0)->AddLine()->SetWideText(u"la \u266A");
    song.GetPart(0)->GetLine(0)->AddTiming({2, 300});
    song.AddPart()->PartName.Set("Duet");
    tPictureRecord pic{};
    pic.PictureName.Set("Sunset");
    song.Pictures.AddPicture(pic)->Stream.assign(10, 1);
    song.EmbedPics = true;
    song.Slides.AddSlide({0, 4, 10, 1, 0, 5000});
    ASSERT_EQ(song.SaveToFile(dir / "s.vrd"), 0);

    const tRun run = RunTool("dump " + Quote(dir / "s.vrd"));
    ASSERT_EQ(run.Exit, 0) << run.Out;
    const auto j = nlohmann::json::parse(run.Out);
    EXPECT_EQ(j["SongName"], "Sakura \xE6\xA1\x9C");
    EXPECT_EQ(j["SongArtist"], "Band");
    EXPECT_EQ(j["Kept1264"], "ab000000");
    EXPECT_EQ(j["TitleFont"]["Name"], "Arial");
    EXPECT_EQ(j["TitleFont"]["Size"], 16);
    EXPECT_EQ(j["FileVersion"], 320);
    EXPECT_EQ(j["IsNewerFile"], false);
    EXPECT_EQ(j["PartCount"], 2);
    EXPECT_EQ(j["Part0CustomBall"]["FrameCount"], 1);
    ASSERT_EQ(j["Parts"].size(), 2u);
    EXPECT_EQ(j["Parts"][1]["PartName"], "Duet");
    EXPECT_EQ(j["Parts"][0]["CustomAnimation"]["LastByte"], 5);
    EXPECT_EQ(j["Parts"][0]["Lines"][0]["LineText"], "la \xE2\x99\xAA");
    EXPECT_EQ(j["Parts"][0]["Lines"][0]["Timings"], nlohmann::json::parse("[[2,300]]"));
    EXPECT_EQ(j["Pictures"][0]["PictureName"], "Sunset");
    EXPECT_EQ(j["Pictures"][0]["StreamSize"], 10);
    EXPECT_EQ(j["Slides"][0]["TransitionTime"], 10);

    const auto quick = nlohmann::json::parse(RunTool("dump --no-media " + Quote(dir / "s.vrd")).Out);
    EXPECT_EQ(quick["Pictures"][0]["StreamSize"], 0);
}

TEST(VocoraTool, FailuresSayWhyAndExitWithTheirCode)
{
    tTempDir dir;
    std::ofstream(dir / "bad.vrd") << "RIFF";
    struct Case {
        std::string Args;
        int Exit;
        const char *Says;
    } cases[] = {
        {"dump " + Quote(dir / "bad.vrd"), 2, "This is not a valid Vocora file..."},
        {"dump " + Quote(dir / "none.vrd"), 1, "No such file or directory"},
        {"info " + Quote(dir / "bad.vrd"), 2, "This is not a valid Vocora file..."},
        {"dump", 64, "Usage"},
        {"frobnicate", 64, "unknown command"},
    };
    for (const auto &c : cases) {
        const tRun run = RunTool(c.Args);
        EXPECT_EQ(run.Exit, c.Exit) << c.Args;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << c.Args << ": " << run.Out;
    }
}

TEST(VocoraTool, ResaveAndInfo)
{
    tTempDir dir;
    std::ofstream(dir / "a.ogg", std::ios::binary) << std::string(5000, 'O');
    tVocoraData song;
    song.SetSongName("My Song");
    song.MediaIsFile = song.EmbedMedia = true;
    song.MediaFileName.Set((dir / "a.ogg").string());
    auto *line = song.GetPart(0)->AddLine();
    line->StartTime = 61000;
    line->AddTiming({3, 2500});
    ASSERT_EQ(song.SaveToFile(dir / "in.vrd"), 0);

    ASSERT_EQ(RunTool("resave " + Quote(dir / "in.vrd") + " " + Quote(dir / "out.vrd")).Exit, 0);
    tVocoraData again;
    ASSERT_EQ(again.LoadFromFile(dir / "out.vrd", true), 0);
    EXPECT_EQ(again.SongName(), "My Song");
    EXPECT_EQ(ReadFileBytes(again.TempMediaFile), std::string(5000, 'O'));

    const tRun info = RunTool("info " + Quote(dir / "out.vrd"));
    ASSERT_EQ(info.Exit, 0);
    EXPECT_NE(info.Out.find("Title:    My Song"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("embedded 5000 bytes"), std::string::npos) << info.Out;
    EXPECT_NE(info.Out.find("01:01.000 to 01:03.500"), std::string::npos) << info.Out;
}

TEST(VocoraTool, PictureWritesThePngAndTheStripFacts)
{
    tTempDir dir;
    const auto gif = MakeGif(2, 1, {0x0000FF, 0x00FF00, RGB(255, 0, 255)},
                             {{0, 0, 2, 1, {0, 2}, {}, tGifControl{5, 0, 2}},
                              {0, 0, 2, 1, {1, 1}, {}, tGifControl{10}},
                              {0, 0, 2, 1, {0, 0}, {}, std::nullopt}});
    WriteFile(dir / "ball.gif", gif);

    const tRun still = RunTool("picture " + Quote(dir / "ball.gif") + " -o " + Quote(dir / "still.png"));
    ASSERT_EQ(still.Exit, 0) << still.Out;
    tBitmap b;
    ASSERT_TRUE(LoadPictureFile(dir / "still.png", b, tPixelFormat::pf24bit));
    EXPECT_EQ(b.Width(), 2);

    const tRun strip = RunTool("picture --strip " + Quote(dir / "ball.gif") + " -o " + Quote(dir / "strip.png"));
    ASSERT_EQ(strip.Exit, 0) << strip.Out;
    EXPECT_EQ(strip.Out, "frames 3\nkey 0xFF00FF\ntimes 80 180 280\n");
    ASSERT_TRUE(LoadPictureFile(dir / "strip.png", b, tPixelFormat::pf24bit));
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Pixel(2, 0), 0x00FF00u);

    WriteFile(dir / "broken.png", {0x89, 'P', 'N', 'G'});
    const tRun broken = RunTool("picture " + Quote(dir / "broken.png") + " -o " + Quote(dir / "x.png"));
    EXPECT_EQ(broken.Exit, 1);
    EXPECT_NE(broken.Out.find("cannot decode"), std::string::npos) << broken.Out;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    EXPECT_EQ(RunTool("picture " + Quote(dir / "ball.gif")).Exit, 64);
}
