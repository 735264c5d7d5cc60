/*
 * Exercises the template functions against an in-memory store installed with SetTemplateStore.
 * BuildTemplateRecord lays a song's style into a fixed-size record, and SaveTemplate stores that
 * record under a name. ApplyTemplate copies it back onto every part and line of another song,
 * while ListTemplates and DeleteTemplate work on the stored names. For each test the fixture
 * installs a fresh store and a temporary directory holding a small ball file, and removes both
 * afterwards, so no test sees another's templates. StyleFirstPart fills a song with recognisable
 * values, and AddPlainParts builds the three-part song that receives them.
 */
#include "document/TemplateManager.h"
#include "testsupport/MemoryTemplateStore.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

class Templates : public testing::Test {
protected:
    void SetUp() override
    {
        store_ = std::make_shared<tMemoryTemplateStore>();
        SetTemplateStore(store_);
        // The process id keeps this directory apart from that of another test program running at
        // the same time.
        dir_ = fs::temp_directory_path() / ("vocora-templates-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        ballFile_ = (dir_ / "ball.gif").string();
        // Only the file's bytes matter: applying a template is expected to load them into each
        // part's BallStream as they are.
        std::ofstream(ballFile_) << "GIF89a-ball";
    }
    void TearDown() override
    {
        // Resetting the global store so no later code reaches this test's store through it.
        SetTemplateStore(nullptr);
        fs::remove_all(dir_);
    }

    // A styled first part: highlighted words with a built-in ball, a custom
    // ball file, its first line in its own colours.
    void StyleFirstPart(tVocoraData &song, bool withLine)
    {
        song.BackgroundColour = 0x00112233;
        song.TitleFont.Name.Set("Liberation Serif");
        song.TitleEffect = 3;
        song.PlayWidth = 1280;
        song.PlayHeight = 720;
        song.SplitSize = 40;
        // This file is never created, so applying the template must skip the background name.
        song.BackgroundFileName.Set((dir_ / "gone.jpg").string());
        song.BackgroundEnabled = 1;
        song.EmbedBackground = 1;
        // A new song starts with its main part.
        tLyricsData *part = song.Count() ? song.GetPart(0) : song.AddPart();
        part->TextMode = 4;
        part->BallKind = 2;
        part->TextFormat = 2;
        part->FormattingColour = 0x00ABCDEF;
        part->TextSpacing = 7;
        part->LyricsFont.Name.Set("DejaVu Sans");
        part->LyricsFont.Size = 33;
        part->BallIndex = 9;
        part->BallSpinForward = 1;
        part->LyricsPosition = 2;
        part->CustomBall.Enabled = 1;
        part->CustomBall.FileName.Set(ballFile_);
        part->CustomBall.FrameCount = 12;
        part->CustomBall.TransparentColour = 0x00FF00FF;
        part->CustomAnimation.Enabled = 1;
        // This animation file is missing as well; the receiving song keeps its own animation, as
        // the three-part test checks.
        part->CustomAnimation.FileName.Set((dir_ / "gone.gif").string());
        part->CustomAnimation.FrameCount = 4;
        part->SetAnimationPlacement(2);
        // Without a line the record has no line colours to take; ShortMissingAndLinelessTemplates
        // relies on this.
        if (withLine) {
            tTimingsLineType *line = part->AddLine();
            line->NormalColour = 0x000000FF;
            line->HighlightColour = 0x0000FF00;
            line->HighlightBackColour = 0x00FF0000;
        }
    }

    std::shared_ptr<tMemoryTemplateStore> store_;
    fs::path dir_;
    std::string ballFile_;
};

// Three parts of a plain song, two lines each.
void AddPlainParts(tVocoraData &song)
{
    while (song.Count() < 3)
        song.AddPart();
    for (const auto &part : song.Parts) {
        // Animation data and a file name that applying a template must leave alone.
        part->AnimationStream = {1, 2, 3};
        part->CustomAnimation.FileName.Set("/kept/animation.gif");
        for (int l = 0; l < 2; ++l)
            part->AddLine()->SetNewLineDefaults();
    }
}

} // namespace

TEST_F(Templates, RecordLayoutOfASong)
{
    tVocoraData song;
    StyleFirstPart(song, true);
    const tTemplateBytes r = BuildTemplateRecord(song);
    ASSERT_EQ(r.size(), kTemplateRecordSize);
    // Reads four bytes at an offset as a little-endian 32-bit value, lowest byte first.
    auto u32 = [&](size_t at) { return uint32_t(r[at]) | uint32_t(r[at + 1]) << 8 | uint32_t(r[at + 2]) << 16 | uint32_t(r[at + 3]) << 24; };
    EXPECT_EQ(u32(0), 0x00112233u);
    EXPECT_EQ(u32(44), 1280u);
    EXPECT_EQ(r[56], song.BackgroundFileName.Length);
    EXPECT_EQ(r[323], 10) << "LegacyStyle derived from highlighted words with ball kind 2";
    // Building the record also writes the derived LegacyStyle back into the song's first part, so
    // the call changes its argument.
    EXPECT_EQ(song.GetPart(0)->LegacyStyle, 10);
    EXPECT_EQ(r[324 + 36], 33) << "lyrics font size";
    // The first line's normal colour and highlight back colour are expected at offsets 367 and
    // 375.
    EXPECT_EQ(u32(367), 0x000000FFu);
    EXPECT_EQ(u32(375), 0x00FF0000u);
    EXPECT_EQ(r[380], ballFile_.size());
    EXPECT_EQ(r[636], 12);
    EXPECT_EQ(r[903], 2) << "animation placement";
    EXPECT_EQ(r[904], 1) << "embed background";
    EXPECT_EQ(r[907], 2) << "lyrics position";
    // Bytes 908 to 913 are expected to stay zero.
    for (size_t i = 908; i < 914; ++i)
        EXPECT_EQ(r[i], 0);
}

TEST_F(Templates, AppliedToAThreePartSongEveryPartTakesPartZerosStyle)
{
    tVocoraData source;
    StyleFirstPart(source, true);
    ASSERT_TRUE(SaveTemplate("Party", source));

    tVocoraData song;
    AddPlainParts(song);
    // The song's own background name shows that a template naming a missing file does not
    // overwrite it.
    song.BackgroundFileName.Set("/songs/own-background.jpg");
    ASSERT_TRUE(ApplyTemplate("Party", song));
    EXPECT_EQ(song.PlayWidth, 1280);
    EXPECT_EQ(song.TitleFont.Name.Str(), "Liberation Serif");
    EXPECT_EQ(song.BackgroundFileName.Str(), "/songs/own-background.jpg") << "a missing file is skipped";
    EXPECT_EQ(song.LegacyFormattingColour, 0x00ABCDEFu);
    for (const auto &part : song.Parts) {
        EXPECT_EQ(part->LyricsFont.Name.Str(), "DejaVu Sans");
        EXPECT_EQ(part->TextMode, 4);
        EXPECT_EQ(part->BallKind, 2);
        EXPECT_EQ(part->TextSpacing, 7);
        EXPECT_EQ(part->LyricsPosition, 2);
        EXPECT_EQ(part->BallIndex, 9);
        EXPECT_EQ(part->CustomBall.FileName.Str(), ballFile_);
        // Each part gets the bytes of the ball file read from disk, not only its name.
        EXPECT_EQ(std::string(part->BallStream.begin(), part->BallStream.end()), "GIF89a-ball");
        EXPECT_EQ(part->CustomBall.FrameCount, 12);
        // The animation file and stream stay the receiving song's, while the frame count and
        // placement come from the template.
        EXPECT_EQ(part->CustomAnimation.FileName.Str(), "/kept/animation.gif");
        EXPECT_EQ(part->AnimationStream, (tStream{1, 2, 3}));
        EXPECT_EQ(part->CustomAnimation.FrameCount, 4);
        EXPECT_EQ(part->AnimationPlacement(), 2);
        for (const auto &line : part->Lines) {
            EXPECT_EQ(line->NormalColour, 0x000000FFu);
            EXPECT_EQ(line->HighlightBackColour, 0x00FF0000u);
            // Both formatting colours of every line come from part 0's FormattingColour, which
            // also lands in the song's LegacyFormattingColour.
            EXPECT_EQ(line->FormattingColour, 0x00ABCDEFu);
            EXPECT_EQ(line->HighlightFormattingColour, 0x00ABCDEFu);
        }
    }
}

TEST_F(Templates, TheReservedNameIsNeverStoredAndChangesNothing)
{
    tVocoraData source;
    StyleFirstPart(source, true);
    EXPECT_FALSE(SaveTemplate(kDefaultTemplateName, source));
    EXPECT_TRUE(store_->Values.empty());

    // Writing the reserved name straight into the store shows that ApplyTemplate refuses it by
    // name, not because it is absent.
    store_->Values[kDefaultTemplateName] = BuildTemplateRecord(source);
    tVocoraData song;
    AddPlainParts(song);
    // A copy of the song record and two sampled values are compared after the call to show nothing
    // was written.
    const tSongRecord before = song.Record();
    const tColour lineColour = song.GetPart(1)->Lines[0]->NormalColour;
    const uint8_t font = song.GetPart(2)->LyricsFont.Size;
    EXPECT_FALSE(ApplyTemplate(kDefaultTemplateName, song));
    EXPECT_EQ(std::memcmp(&before, &song.Record(), sizeof before), 0);
    EXPECT_EQ(song.GetPart(1)->Lines[0]->NormalColour, lineColour);
    EXPECT_EQ(song.GetPart(2)->LyricsFont.Size, font);

    store_->Values["Zebra"] = {1, 2};
    store_->Values["alpha"] = {1, 2};
    // Names come in byte order, so "Zebra" precedes "alpha"; the reserved name heads the list only
    // when true is passed.
    EXPECT_EQ(ListTemplates(true), (std::vector<std::string>{kDefaultTemplateName, "Zebra", "alpha"}));
    EXPECT_EQ(ListTemplates(false), (std::vector<std::string>{"Zebra", "alpha"}));
    DeleteTemplate("Zebra");
    // Deleting a name that is not stored is expected to leave the store as it is.
    DeleteTemplate("not there");
    EXPECT_EQ(ListTemplates(false), std::vector<std::string>{"alpha"});
}

TEST_F(Templates, ShortMissingAndLinelessTemplates)
{
    tVocoraData song;
    AddPlainParts(song);
    EXPECT_FALSE(ApplyTemplate("nobody", song));
    store_->Values["one byte"] = {0x7F};
    // A one-byte record is refused and leaves the song untouched, as the next line checks.
    EXPECT_FALSE(ApplyTemplate("one byte", song));
    EXPECT_EQ(song.BackgroundColour, tVocoraData().BackgroundColour);

    // Only the first 8 bytes: background colour and the start of the title font.
    store_->Values["short"] = {0x44, 0x33, 0x22, 0x00, 5, 'A', 'r', 'i'};
    // Eight bytes are enough to be applied; the colour reads little-endian, so 44 33 22 00 gives
    // 0x00223344.
    ASSERT_TRUE(ApplyTemplate("short", song));
    EXPECT_EQ(song.BackgroundColour, 0x00223344u);
    EXPECT_EQ(song.PlayWidth, 0) << "the missing part applies zeros";

    // A first part without lines stores zero colours: every line turns black.
    tVocoraData lineless;
    StyleFirstPart(lineless, false);
    ASSERT_TRUE(SaveTemplate("No lines", lineless));
    ASSERT_TRUE(ApplyTemplate("No lines", song));
    for (const auto &part : song.Parts)
        for (const auto &line : part->Lines) {
            EXPECT_EQ(line->NormalColour, 0u);
            EXPECT_EQ(line->HighlightColour, 0u);
        }
}
