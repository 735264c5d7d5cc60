/*
 * Tests how RemoveVoice checks and scans a wave file's header, using wave bytes built from a
 * tWaveLayout by the fixture. Each case writes the input into a temporary folder, calls
 * RemoveVoice with a tRecordingClient, and checks the outcome, the error messages recorded and how
 * many questions were asked. Header refusals end as Rejected after one question about deleting the
 * output. Unusable paths end as Failed with no question. Headers the scan accepts end as Completed
 * with the expected samples.
 */
#include "testsupport/WaveFixture.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;
using namespace std::string_literals;

namespace {

std::string Wave(const tWaveLayout &layout, int frames = 4)
{
    // Every frame holds the same pair {100, -100}, so a frame count is all that varies between
    // inputs.
    return WaveBytes(layout, tFrames(static_cast<size_t>(frames), {100, -100}));
}

tWaveLayout With(void (*change)(tWaveLayout &))
{
    // Starts from the default layout, so each case differs from a good file only in what the
    // lambda changes.
    tWaveLayout layout;
    change(layout);
    return layout;
}

std::string Replaced(std::string bytes, size_t at, const std::string &with)
{
    // Overwrites in place as many bytes as the new text holds, so the file keeps its length and
    // only one identifier changes.
    return bytes.replace(at, with.size(), with);
}

} // namespace

TEST(WaveHeader, EveryRefusalHasItsMessageAndOffersToDeleteTheOutput)
{
    const std::string good = Wave({});
    // A list chunk of 20 bytes: the data identifier lies beyond the seven
    // groups looked at ("LIST", its size, then five groups of its bytes).
    tWaveLayout listed;
    listed.BeforeData = Chunk("LIST", "INFOISFT\x08\0\0\0Vocora\0\0"s);
    const struct {
        const char *What;
        std::string Bytes;
        const char *Message;
    } cases[] = {
        {"39 bytes", good.substr(0, 39), "Input file is too small to be a valid wave file..."},
        {"not RIFF", Replaced(good, 0, "RIFX"), "Input file is not a RIFF wave file"},
        {"not WAVE", Replaced(good, 8, "AVI "), "Input file is not a WAVE file"},
        {"a chunk between format and data", Wave(listed), "Unable to find DATA block in wave file"},
        {"no format chunk", Replaced(good, 12, "JUNK"), "Input file does not contain wave format specifications"},
        {"mono", Wave(With([](tWaveLayout &s) { s.Channels = 1; })), "Input file MUST be stereo"},
        {"empty data", Wave(With([](tWaveLayout &s) { s.DataSize = 0; }), 10), "Wave file contains no sound data"},
        {"24-bit", Wave(With([](tWaveLayout &s) { s.Bits = 24; })), "Input file MUST hold 8 or 16-bit samples"},
        {"no sample size", Wave(With([](tWaveLayout &s) { s.FormatSize = 14; s.Channels = 3; })),
         "Input file MUST hold 8 or 16-bit samples"},
    };
    // Keeps the list chunk at exactly seven 4-byte groups (4 + 4 + 20 payload bytes), so its case
    // depends on that count.
    ASSERT_EQ(listed.BeforeData.size(), 28u);
    tTempDir dir;
    for (const auto &c : cases) {
        // Each refusal runs twice, once answering yes to the delete question and once answering
        // no.
        for (const bool answerDelete : {true, false}) {
            WriteBytes(dir / "in.wav", c.Bytes);
            // Removing the output first means its existence below reflects only this run.
            std::filesystem::remove(dir / "out.wav");
            tRecordingClient client;
            client.AnswerDelete = answerDelete;
            EXPECT_EQ(RemoveVoice(dir / "in.wav", dir / "out.wav", {}, client), tVoiceRemOutcome::Rejected)
                << c.What;
            EXPECT_EQ(client.Errors, std::vector<std::string>{c.Message}) << c.What;
            // The delete question is asked exactly once per refusal, whatever the answer.
            EXPECT_EQ(client.Questions, 1) << c.What;
            // Kept, the output holds nothing.
            EXPECT_EQ(std::filesystem::exists(dir / "out.wav"), !answerDelete) << c.What;
            if (!answerDelete) {
                EXPECT_EQ(std::filesystem::file_size(dir / "out.wav"), 0u) << c.What;
            }
        }
    }
}

TEST(WaveHeader, ChunksTheScanStepsOverOrReads)
{
    const struct {
        const char *What;
        tWaveLayout Layout;
    } cases[] = {
        // "fact", its size, its value: "data" is the fifth group.
        {"a short chunk before the data", With([](tWaveLayout &s) { s.BeforeData = Chunk("fact", "\x04\0\0\0"s); })},
        {"a loop group and its 8 bytes", With([](tWaveLayout &s) { s.BeforeData = "LOOP12345678"; })},
        {"identifiers in any case", With([](tWaveLayout &s) { s.FormatId = "Fmt_"; s.BeforeData = ""; })},
        // An old format chunk without the sample size: 4 bytes a frame is 16-bit stereo.
        {"sample size from the frame size", With([](tWaveLayout &s) { s.FormatSize = 14; })},
    };
    tTempDir dir;
    for (const auto &c : cases) {
        WriteBytes(dir / "in.wav", WaveBytes(c.Layout, {{100, -100}, {5, 5}}));
        tRecordingClient client;
        // The four zeros and false leave only the first setting at 100, the same for every case.
        ASSERT_EQ(RemoveVoice(dir / "in.wav", dir / "out.wav", {100, 0, 0, 0, false}, client),
                  tVoiceRemOutcome::Completed)
            << c.What << ": " << (client.Errors.empty() ? "" : client.Errors[0]);
        const std::string out = ReadFileBytes(dir / "out.wav");
        // The frame whose channels are equal, {5, 5}, comes out as 0.
        EXPECT_EQ(OutputSamples(out, 16), (std::vector<int>{400, 0})) << c.What;
        // The output's format identifier at offset 12 matches the input's, so an identifier like
        // "Fmt_" passes through with the same letters.
        EXPECT_EQ(out.substr(12, 4), c.Layout.FormatId) << c.What;
    }

    // "DATA" in capitals counts; so does 2 bytes a frame in stereo as 8-bit.
    tWaveLayout eight;
    eight.Bits = 8;
    eight.FormatSize = 14;
    // 8-bit wave samples are unsigned around 128, so 228 and 28 lie 100 above and below it, like
    // the 16-bit frame {100, -100}.
    std::string bytes = WaveBytes(eight, {{228, 28}});
    bytes.replace(bytes.find("data"), 4, "DATA");
    WriteBytes(dir / "in.wav", bytes);
    tRecordingClient client;
    ASSERT_EQ(RemoveVoice(dir / "in.wav", dir / "out.wav", {100, 0, 0, 0, false}, client),
              tVoiceRemOutcome::Completed);
    // 255 is the largest 8-bit value; the same frame gives 400 at 16 bits.
    EXPECT_EQ(OutputSamples(ReadFileBytes(dir / "out.wav"), 8), std::vector<int>{255});
}

TEST(WaveHeader, FilesThatCanNotBeUsed)
{
    tTempDir dir;
    // The input is written once and shared by every case, so the final check can compare it with a
    // freshly built copy.
    WriteBytes(dir / "in.wav", Wave({}));
    std::filesystem::create_directory(dir / "folder.wav");
    const struct {
        const char *What;
        std::string Input, Output, Message;
    } cases[] = {
        {"missing input", dir / "none.wav", dir / "out.wav", "Input file cannot be found"},
        {"same name", dir / "in.wav", dir / "IN.WAV", "Input file cannot be the same as the output file"},
        {"same file by another path", dir / "in.wav", (dir.Path / "." / "in.wav").string(),
         "Input file cannot be the same as the output file"},
        {"a folder as input", dir / "folder.wav", dir / "out.wav", "Error opening input file"},
        {"output in a missing folder", dir / "in.wav", dir / "no" / "out.wav", "Error creating output file"},
    };
    for (const auto &c : cases) {
        tRecordingClient client;
        EXPECT_EQ(RemoveVoice(c.Input, c.Output, {}, client), tVoiceRemOutcome::Failed) << c.What;
        EXPECT_EQ(client.Errors, std::vector<std::string>{c.Message}) << c.What;
        // Path problems fail before any delete question is asked.
        EXPECT_EQ(client.Questions, 0) << c.What;
    }
    EXPECT_EQ(ReadFileBytes(dir / "in.wav"), Wave({})) << "the input is never touched";
}
