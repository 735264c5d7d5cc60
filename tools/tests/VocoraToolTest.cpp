/*
 * Runs the built vocora-tool through RunTool's shell line for the dump, info, resave, media,
 * import, export-lrc, convert, picture and render commands. Most tests build a song with
 * tVocoraData, save it, run a command on the file, and then check the text on stdout, the exit
 * code and any file written. Failures are checked by code: 1 for a file that can't be read or
 * converted, 2 for input the tool refuses, and 64 for bad usage. The template test is the only one
 * that changes process state, and it puts that state back before the tool runs.
 */
#include "document/VocoraData.h"
#include "document/GraphicsImporter.h"
#include "testsupport/PictureFixtures.h"
#include "testsupport/SongFileBuilder.h"
#include "testsupport/ToolRun.h"
#include "testsupport/MediaFixtures.h"
#include "testsupport/MidiBuilder.h"
#include "document/TemplateManager.h"
#include "services/SettingsStore.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <sys/wait.h>

using namespace vocora;
using namespace vocora::test;

TEST(VocoraTool, DumpShowsEveryFieldUnderItsName)
{
    // Sets a field from most parts of the file (wide name, kept bytes, lines, timings, a second
    // part, a picture, a slide), so that one dump covers them all.
    tTempDir dir;
    tVocoraData song;
    song.Multibyte = true;
    song.SetSongNameWide(u"Sakura \u685C");
    song.SetSongArtist("Band");
    // Only the first kept byte is set, so the dump's lowercase hex "ab000000" shows 0xAB followed
    // by three zero bytes.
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
    // The dump is one JSON object, so a parse failure here means the output held something other
    // than JSON.
    const auto j = nlohmann::json::parse(run.Out);
    EXPECT_EQ(j["SongName"], "Sakura \xE6\xA1\x9C");
    EXPECT_EQ(j["SongArtist"], "Band");
    EXPECT_EQ(j["Kept1264"], "ab000000");
    // The test never sets these fields, so they check the values a saved song gets without them:
    // Arial 16, version 320, not newer.
    EXPECT_EQ(j["TitleFont"]["Name"], "Arial");
    EXPECT_EQ(j["TitleFont"]["Size"], 16);
    EXPECT_EQ(j["FileVersion"], 320);
    EXPECT_EQ(j["IsNewerFile"], false);
    EXPECT_EQ(j["PartCount"], 2);
    // Fields of part 0 that the test never touched, whose saved defaults are a one-frame ball and
    // a last animation byte of 5.
    EXPECT_EQ(j["Part0CustomBall"]["FrameCount"], 1);
    ASSERT_EQ(j["Parts"].size(), 2u);
    EXPECT_EQ(j["Parts"][1]["PartName"], "Duet");
    EXPECT_EQ(j["Parts"][0]["CustomAnimation"]["LastByte"], 5);
    EXPECT_EQ(j["Parts"][0]["Lines"][0]["LineText"], "la \xE2\x99\xAA");
    // The timing {2, 300} comes back as a two-number array inside an array with one entry per
    // timing.
    EXPECT_EQ(j["Parts"][0]["Lines"][0]["Timings"], nlohmann::json::parse("[[2,300]]"));
    EXPECT_EQ(j["Pictures"][0]["PictureName"], "Sunset");
    EXPECT_EQ(j["Pictures"][0]["StreamSize"], 10);
    EXPECT_EQ(j["Slides"][0]["TransitionTime"], 10);

    // --no-media leaves out picture streams, so the 10 saved bytes show as StreamSize 0.
    const auto quick = nlohmann::json::parse(RunTool("dump --no-media " + Quote(dir / "s.vrd")).Out);
    EXPECT_EQ(quick["Pictures"][0]["StreamSize"], 0);
}

TEST(VocoraTool, FailuresSayWhyAndExitWithTheirCode)
{
    tTempDir dir;
    // Four bytes are only the start of a RIFF header, so the file is rejected as not a Vocora file
    // with exit 2. A missing file is exit 1 instead.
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
    // Each case checks the exit code and that the expected reason appears somewhere in the output.
    for (const auto &c : cases) {
        const tRun run = RunTool(c.Args);
        EXPECT_EQ(run.Exit, c.Exit) << c.Args;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << c.Args << ": " << run.Out;
    }
}

TEST(VocoraTool, ResaveAndInfo)
{
    tTempDir dir;
    // 5000 bytes of 'O' are embedded and later compared byte for byte with the copy taken from the
    // resaved file.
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

// Video goes to DirectShow before MCI; --player puts a back end first.
TEST(VocoraTool, MediaPicksTheBackEndForTheFile)
{
    tTempDir dir;
    mci::fixtures::EncodeMedia(dir / "clip.avi", {.Seconds = 1.0, .AudioCodec = "pcm_s16le", .Width = 160, .Height = 120});
    const tRun chosen = RunTool("media " + Quote(dir / "clip.avi"));
    ASSERT_EQ(chosen.Exit, 0) << chosen.Out;
    // With no --player, the .avi goes to DirectShow. The expected output is three lines giving the
    // back end, the length in ms and the video size.
    EXPECT_EQ(chosen.Out, "backend DirectShow\nlength 1000\nvideo 160x120\n");
    // --player 4 picks the MCI Player. Only the first line is compared, and --player 9 must be
    // refused.
    const tRun mci = RunTool("media " + Quote(dir / "clip.avi") + " --player 4");
    ASSERT_EQ(mci.Exit, 0) << mci.Out;
    EXPECT_EQ(mci.Out.substr(0, mci.Out.find('\n')), "backend MCI Player");
    EXPECT_NE(RunTool("media " + Quote(dir / "clip.avi") + " --player 9").Exit, 0);
}

TEST(VocoraTool, MediaOpensThroughThePlayersAndReportsThePosition)
{
    tTempDir dir;
    mci::fixtures::WriteWav(dir / "tone.wav", 2.0);
    tVocoraData song;
    song.MediaIsFile = song.EmbedMedia = true;
    song.MediaFileName.Set((dir / "tone.wav").string());
    ASSERT_EQ(song.SaveToFile(dir / "s.vrd"), 0);
    std::filesystem::remove(dir / "tone.wav"); // the song carries its own copy

    // --seconds 1 plays the song's own media copy for about a second. The output gives three
    // header lines and then one "position N" line per sample.
    const tRun run = RunTool("media --song " + Quote(dir / "s.vrd") + " --seconds 1");
    ASSERT_EQ(run.Exit, 0) << run.Out;
    std::istringstream lines(run.Out);
    std::string line;
    std::vector<std::string> head(3);
    for (auto &h : head)
        std::getline(lines, h);
    EXPECT_EQ(head, (std::vector<std::string>{"backend MCI Player", "length 2000", "video 0x0"}));
    std::vector<int> positions;
    while (std::getline(lines, line)) {
        ASSERT_EQ(line.rfind("position ", 0), 0u) << line;
        // substr(9) skips the nine characters of "position ".
        positions.push_back(std::stoi(line.substr(9)));
    }
    ASSERT_EQ(positions.size(), 10u);
    EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
    // Ten positions, never going down, with the last within 150 ms of the one second played.
    EXPECT_NEAR(positions.back(), 1000, 150);

    const struct {
        std::string Args;
        int Exit;
        const char *Says;
    } failures[] = {
        {"media " + Quote(dir / "song.xyz"), 1, "Unable to find a suitable player for files of type .xyz"},
        // Which back end's reason comes last depends on the engines this
        // machine has (every one that plays .wav is tried in turn, and one
        // that is unavailable wipes the reasons before it): the exit says it.
        {"media " + Quote(dir / "gone.wav"), 1, ""},
        {"media", 64, "Usage: vocora-tool media"},
    };
    // An empty Says is found in any output, so the gone.wav case checks the exit code alone.
    for (const auto &c : failures) {
        const tRun r = RunTool(c.Args);
        EXPECT_EQ(r.Exit, c.Exit) << c.Args;
        EXPECT_NE(r.Out.find(c.Says), std::string::npos) << c.Args << ": " << r.Out;
    }
}

TEST(VocoraTool, ImportExportLrcAndConvert)
{
    tTempDir dir;
    WriteFile(dir / "song.kar", MidiFile({tMidiTrack().Text(0, "@TTitle").Lyric(0, "Hel").Lyric(480, "lo")
                                              .Lyric(480, "/World").End()}));
    // The second tag "[00:1x]" is not a time, so import exits 2 with "not a time".
    WriteFile(dir / "bad.lrc", "[00:10]ok\n[00:1x]no\n");

    tRun run = RunTool("import " + Quote(dir / "song.kar") + " -o " + Quote(dir / "song.vrd"));
    ASSERT_EQ(run.Exit, 0) << run.Out;
    tVocoraData song;
    ASSERT_EQ(song.LoadFromFile(dir / "song.vrd", false), 0);
    EXPECT_EQ(song.SongName(), "Title");
    EXPECT_TRUE(song.EmbedMedia);
    EXPECT_GT(song.EmbeddedMediaSize, 0);

    run = RunTool("export-lrc " + Quote(dir / "song.vrd") + " -o " + Quote(dir / "song.lrc"));
    ASSERT_EQ(run.Exit, 0) << run.Out;
    std::ifstream lrc(dir / "song.lrc", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(lrc), {}),
              "[ar:]\r\n[by:(Exported from Vocora)]\r\n[ti:Title (Unnamed 1)]\r\n\r\n[00:00]Hello \r\n[00:01]World \r\n");
    // The song has no part 3, so the option is treated as bad usage (64).
    EXPECT_EQ(RunTool("export-lrc " + Quote(dir / "song.vrd") + " --part 3 -o " + Quote(dir / "x.lrc")).Exit, 64);

    run = RunTool("import " + Quote(dir / "bad.lrc") + " -o " + Quote(dir / "bad.vrd"));
    EXPECT_EQ(run.Exit, 2);
    EXPECT_NE(run.Out.find("not a time"), std::string::npos) << run.Out;

    std::filesystem::create_directory(dir / "out");
    // song.kar is given twice. Its second output becomes song1.vrd rather than replacing song.vrd.
    // The failed bad.lrc makes the exit 1 while the other two are still written.
    run = RunTool("convert -o " + Quote(dir / "out") + " " + Quote(dir / "song.kar") + " " + Quote(dir / "bad.lrc") +
                  " " + Quote(dir / "song.kar"));
    EXPECT_EQ(run.Exit, 1);
    EXPECT_NE(run.Out.find("song.kar: converted -> " + (dir / "out" / "song.vrd").string()), std::string::npos);
    EXPECT_NE(run.Out.find("song.kar: converted -> " + (dir / "out" / "song1.vrd").string()), std::string::npos);
    EXPECT_NE(run.Out.find("bad.lrc: not imported: A time tag of this file is not a time."), std::string::npos);
    EXPECT_NE(run.Out.find("2 converted, 1 failed to import, 0 could not be written."), std::string::npos) << run.Out;
}

TEST(VocoraTool, ImportRefusesFilesWithoutLyricsOrPastTheFormatAndWritesNothing)
{
    tTempDir dir;
    std::string lines;
    // 40000 lines, one more than the 32767 limit could ever allow. The tags count hundredths from
    // zero: for i = 12345, the minutes are 12345/6000 = 2, the seconds 123 % 60 = 3 and the
    // hundredths 45, giving "[02:03.45]".
    for (int i = 0; i < 40000; ++i) {
        char tag[32];
        std::snprintf(tag, sizeof tag, "[%02d:%02d.%02d]", i / 6000, i / 100 % 60, i % 100);
        lines += tag + std::string("la\n");
    }
    const struct {
        const char *Name;
        std::string Bytes;
        const char *Says;
    } cases[] = {
        {"empty.lrc", "", "empty.lrc: no timed lyrics found"},
        {"prose.kok", "just some words\n", "prose.kok: no timed lyrics found"},
        {"notes.mid", MidiFile({tMidiTrack().Note(0, 60).End()}),
         "notes.mid: This file doesn't contain any karaoke or lyrics information."},
        {"long.lrc", lines, "long.lrc: A song part holds at most this many lines: 32767; this file has more."},
    };
    // Each file must be refused with exit 1 and its reason, and no out.vrd may be written.
    for (const auto &c : cases) {
        WriteFile(dir / c.Name, c.Bytes);
        const tRun run = RunTool("import " + Quote(dir / c.Name) + " -o " + Quote(dir / "out.vrd"));
        EXPECT_EQ(run.Exit, 1) << c.Name;
        EXPECT_NE(run.Out.find(c.Says), std::string::npos) << c.Name << ": " << run.Out;
        EXPECT_FALSE(std::filesystem::exists(dir / "out.vrd")) << c.Name;
    }
}

TEST(VocoraTool, ImportAndConvertApplyTheUsersTemplates)
{
    tTempDir dir;
    // A template stored the way the windows store it, in this test's own settings.
    setenv("XDG_CONFIG_HOME", (dir / "config").string().c_str(), 1);
    SetTemplateStore(MakeTemplateStore());
    tVocoraData style;
    style.BackgroundColour = 0x123456;
    style.TitleEffect = 7;
    ASSERT_TRUE(SaveTemplate("Night Club", style));
    SetTemplateStore(nullptr);
    unsetenv("XDG_CONFIG_HOME");

    WriteFile(dir / "song.kar", MidiFile({tMidiTrack().Text(0, "@TTitle").Lyric(0, "Hel").Lyric(480, "lo")
                                              .Lyric(480, "/World").End()}));
    // The tool gets the same config folder through the shell prefix and so finds "Night Club".
    const std::string env = "XDG_CONFIG_HOME=" + Quote(dir / "config") + " ";
    // The tool is run through env so that it reads the test's settings.
    tRun run = RunTool("import " + Quote(dir / "song.kar") + " -o " + Quote(dir / "a.vrd") + " --template 'Night Club'",
                       env);
    ASSERT_EQ(run.Exit, 0) << run.Out;
    tVocoraData song;
    ASSERT_EQ(song.LoadFromFile(dir / "a.vrd", false), 0);
    // The background colour and title effect saved in the template show up in the imported song.
    EXPECT_EQ(song.BackgroundColour, 0x123456u);
    EXPECT_EQ(song.TitleEffect, 7);

    // An unknown template name counts as bad usage (64) and is reported by name.
    run = RunTool("convert -o " + Quote(dir.Path) + " --template 'No Such' " + Quote(dir / "song.kar"), env);
    EXPECT_EQ(run.Exit, 64);
    EXPECT_NE(run.Out.find("there is no template named \"No Such\""), std::string::npos) << run.Out;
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
    // With --strip, the tool prints the frame count, the colour key and three times, one per
    // frame.
    EXPECT_EQ(strip.Out, "frames 3\nkey 0xFF00FF\ntimes 80 180 280\n");
    ASSERT_TRUE(LoadPictureFile(dir / "strip.png", b, tPixelFormat::pf24bit));
    // The frames are laid side by side: 3 frames of 2 px give a width of 6. Pixel (2, 0) is the
    // first pixel of frame two, whose indices {1, 1} pick palette colour 0x00FF00.
    EXPECT_EQ(b.Width(), 6);
    EXPECT_EQ(b.Pixel(2, 0), 0x00FF00u);

    // The PNG header is cut short, so the picture can't be decoded: exit 1 and no x.png. A missing
    // -o gives 64.
    WriteFile(dir / "broken.png", tFileBytes{0x89, 'P', 'N', 'G'});
    const tRun broken = RunTool("picture " + Quote(dir / "broken.png") + " -o " + Quote(dir / "x.png"));
    EXPECT_EQ(broken.Exit, 1);
    EXPECT_NE(broken.Out.find("cannot decode"), std::string::npos) << broken.Out;
    EXPECT_FALSE(std::filesystem::exists(dir / "x.png"));
    EXPECT_EQ(RunTool("picture " + Quote(dir / "ball.gif")).Exit, 64);
}

namespace {

// Counts pixels equal to colour in a half-open area, where Right and Bottom are left out.
int CountPixels(const tBitmap &frame, const tMyRect &area, tColour colour)
{
    int count = 0;
    for (int32_t y = area.Top; y < area.Bottom; ++y)
        for (int32_t x = area.Left; x < area.Right; ++x)
            count += frame.Pixel(x, y) == colour;
    return count;
}

} // namespace

TEST(VocoraTool, RenderDrawsTheSlidesLyricsAndTitleWhereTheScreenHasThem)
{
    tTempDir dir;
    constexpr tColour kRed = 0x0000FF, kBlue = 0xFF0000, kWhite = 0xFFFFFF;
    tVocoraData song;
    song.SetSongName("Render Test");
    song.BackgroundColour = kBlue;
    song.SlideShowEnabled = true;
    song.EmbedPics = true;
    // SplitSize 40 gives the slides 40 % of 240 rows, which is 96 rows from y = 144. The 16×16
    // picture scaled into it keeping its shape is 96×96, and the rest of that band shows the blue
    // background.
    song.SplitSize = 40;
    song.LyricsAtBottom = false;
    std::vector<uint8_t> red(16 * 16 * 4);
    for (size_t i = 0; i < red.size(); i += 4) {
        red[i] = 255;
        red[i + 3] = 255;
    }
    tPictureRecord picture{};
    picture.PictureName.Set("red");
    picture.PictureFile.Set("red.png");
    const tFileBytes png = MakePng(16, 16, red);
    song.Pictures.AddPicture(picture)->Stream.assign(png.begin(), png.end());
    // The slide's 60000 covers the render times used below.
    song.Slides.AddSlide({0, 0, 0, 1, 0, 60000});
    auto *line = song.GetPart(0)->AddLine();
    line->SetNewLineDefaults();
    line->SetText("Twinkle twinkle little star");
    line->StartTime = 1000;
    // 8, 16 and 27 are where "Twinkle ", "twinkle " and "little star" end in the text. They are
    // timed 0, 400 and 800 ms after the 1000 ms start, so a render at 1500 falls 500 ms into the
    // line.
    line->AddTiming({8, 0});
    line->AddTiming({16, 400});
    line->AddTiming({27, 800});
    ASSERT_EQ(song.SaveToFile(dir / "song.vrd"), 0);

    tRun run = RunTool("render " + Quote(dir / "song.vrd") + " --time 1500 --size 320x240 -o " + Quote(dir / "f.png"));
    ASSERT_EQ(run.Exit, 0) << run.Out;
    tBitmap frame;
    ASSERT_TRUE(LoadPictureFile(dir / "f.png", frame, tPixelFormat::pf24bit));
    // Slides take the bottom 40 % (the square picture centred, keeping its
    // shape), the lyrics the rest over the background colour.
    const tMyRect slides{0, 144, 320, 240};
    EXPECT_EQ(CountPixels(frame, slides, kRed), 96 * 96);
    EXPECT_EQ(CountPixels(frame, slides, kBlue), 320 * 96 - 96 * 96);
    const tMyRect lyrics{0, 0, 320, 144};
    EXPECT_GT(CountPixels(frame, lyrics, kBlue), 320 * 144 / 2);
    EXPECT_GT(CountPixels(frame, lyrics, line->NormalColour) + CountPixels(frame, lyrics, line->HighlightColour), 50)
        << "the line is on screen";
    EXPECT_EQ(CountPixels(frame, lyrics, kRed) > 0, true) << "part of it is sung";

    // --title-time draws the title screen instead of a lyric frame, and it must show white
    // letters.
    run = RunTool("render " + Quote(dir / "song.vrd") + " --title-time 3000 --size 320x240 -o " + Quote(dir / "t.png"));
    ASSERT_EQ(run.Exit, 0) << run.Out;
    ASSERT_TRUE(LoadPictureFile(dir / "t.png", frame, tPixelFormat::pf24bit));
    EXPECT_GT(CountPixels(frame, frame.Rect(), kWhite), 50) << "the title's white letters";

    // --time and --title-time together are bad usage (64).
    EXPECT_EQ(RunTool("render " + Quote(dir / "song.vrd") + " --time 5 --title-time 5 -o " + Quote(dir / "x.png")).Exit,
              64);
}
