#include "testsupport/WaveFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

using namespace vocora;
using namespace vocora::test;

namespace {

struct tConverted {
    tVoiceRemOutcome Outcome;
    std::string Bytes;
    tRecordingClient Client;
};

tVoiceRemOptions Plain(int reduce)
{
    return {reduce, 0, 0, 0, false};
}

void Convert(tConverted &result, const tWaveLayout &layout, const tFrames &frames, const tVoiceRemOptions &options)
{
    tTempDir dir;
    WriteBytes(dir / "in.wav", WaveBytes(layout, frames));
    result.Outcome = RemoveVoice(dir / "in.wav", dir / "out.wav", options, result.Client);
    result.Bytes = ReadFileBytes(dir / "out.wav");
}

std::vector<int> ConvertedSamples(const tWaveLayout &layout, const tFrames &frames, const tVoiceRemOptions &options)
{
    tConverted c;
    Convert(c, layout, frames, options);
    EXPECT_EQ(c.Outcome, tVoiceRemOutcome::Completed);
    EXPECT_TRUE(c.Client.Errors.empty());
    return OutputSamples(c.Bytes, layout.Bits);
}

// One loud frame, then silence.
tFrames Impulse(int frames)
{
    tFrames f(static_cast<size_t>(frames), {0, 0});
    f[0] = {1000, -1000};
    return f;
}

// Where the output is not silent, and what it holds there.
std::vector<std::pair<int, int>> NonZero(const std::vector<int> &samples)
{
    std::vector<std::pair<int, int>> found;
    for (size_t i = 0; i < samples.size(); ++i)
        if (samples[i] != 0)
            found.emplace_back(static_cast<int>(i), samples[i]);
    return found;
}

} // namespace

TEST(VoiceRemoval, MidAndSideMixedByTheStrengthThenClampedThenSmoothed)
{
    struct tCase {
        const char *What;
        tVoiceRemOptions Options;
        tFrames In;
        std::vector<int> Out;
    };
    const tCase cases[] = {
        {"centred sound cancels", Plain(100), {{700, 700}, {-3, -3}}, {0, 0}},
        {"the side doubled", Plain(100), {{1000, -1000}}, {4000}},
        {"half mid, half side", Plain(50), {{1000, 0}}, {1250}},
        {"division truncates toward zero", Plain(90), {{-7, 0}}, {(10 * -3 + 90 * -14) / 100}},
        {"clamped high and low", Plain(100), {{20000, -20000}, {-20000, 20000}}, {32767, -32768}},
        // The clamp comes before the treble cut: 32767 enters the filter, not 80000.
        {"clamped, then one smoothing pass", {100, 1, 0, 0, false}, {{20000, -20000}, {20000, -20000}},
         {32767 / 4, (32767 + 2 * 32767) / 4}},
        // side 200, 0, 0; the first pass gives 50, 100, 50; the second smooths those.
        {"two passes in turn", {100, 2, 0, 0, false}, {{0, -100}, {0, 0}, {0, 0}}, {12, 50, 75}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ConvertedSamples({}, c.In, c.Options), c.Out) << c.What;
}

TEST(VoiceRemoval, EightBitSamplesAreCentredOnTheByte128)
{
    tWaveLayout layout;
    layout.Bits = 8;
    // (128, 128) is silence in both channels; (255, 0) gives a side of 510, clamped to 127.
    EXPECT_EQ(ConvertedSamples(layout, {{128, 128}, {200, 200}, {255, 0}, {0, 255}, {138, 128}}, Plain(100)),
              (std::vector<int>{128, 128, 255, 0, 148}));
    // The delay line keeps the low 8 bits: 510 / 2 = 255 is stored as -1, and
    // comes back 991 samples later into a side of 20: (-1 + 20) / 2 = 9.
    tFrames frames(992, {128, 128});
    frames[0] = {255, 0};
    frames[991] = {138, 128};
    const std::vector<int> out = ConvertedSamples(layout, frames, {100, 0, 5, 0, false});
    ASSERT_EQ(out.size(), 992u);
    EXPECT_EQ(out[0], 255);
    EXPECT_EQ(out[1], 128);
    EXPECT_EQ(out[991], 128 + 9);
}

TEST(VoiceRemoval, ReverbRepeatsTheSignalAfterTheDelayLine)
{
    // Level 5 divides by 2. Not recursive: the dry sample goes into the line.
    EXPECT_EQ(NonZero(ConvertedSamples({}, Impulse(2000), {100, 0, 5, 0, false})),
              (std::vector<std::pair<int, int>>{{0, 2000}, {991, 1000}}));
    EXPECT_EQ(NonZero(ConvertedSamples({}, Impulse(10200), {100, 0, 5, 9, false})),
              (std::vector<std::pair<int, int>>{{0, 2000}, {10000, 1000}}));
    // Recursive: the mixed sample goes back into the line, and echoes again.
    EXPECT_EQ(NonZero(ConvertedSamples({}, Impulse(3000), {100, 0, 5, 0, true})),
              (std::vector<std::pair<int, int>>{{0, 2000}, {991, 500}, {1982, 125}, {2973, 31}}));
    // The line keeps the low 16 bits: 80000 / 2 = 40000 is stored as -25536.
    tFrames loud = Impulse(992);
    loud[0] = {20000, -20000};
    EXPECT_EQ(NonZero(ConvertedSamples({}, loud, {100, 0, 5, 0, false})),
              (std::vector<std::pair<int, int>>{{0, 32767}, {991, -25536 / 2}}));
    // Level 1 divides by 6.
    EXPECT_EQ(NonZero(ConvertedSamples({}, Impulse(2000), {100, 0, 1, 0, false})),
              (std::vector<std::pair<int, int>>{{0, 2000}, {991, 333}}));
}

// The chain frame by frame, written as plainly as it is described, to check
// the conversion that runs it a buffer at a time.
std::vector<int> ReferenceSamples(const tFrames &frames, const tVoiceRemOptions &o, int bits)
{
    const int lo = bits == 8 ? -128 : -32768, hi = bits == 8 ? 127 : 32767;
    const auto stored = [bits](int v) { return bits == 8 ? int(int8_t(v)) : int(int16_t(v)); };
    std::vector<int> line(10 * 1001, 0);
    const int length = (o.ReverbDelay + 1) * 1001;
    int write = 0, read = 10;
    int history[5][3] = {};
    std::vector<int> out;
    for (const auto &[l8, r8] : frames) {
        const int left = bits == 8 ? l8 - 128 : l8, right = bits == 8 ? r8 - 128 : r8;
        const int mid = (left + right) / 2, side = 2 * (left - right);
        int x = o.Reduce == 100 ? side : ((100 - o.Reduce) * mid + o.Reduce * side) / 100;
        if (o.Reverb > 0) {
            const int q = 7 - o.Reverb;
            if (o.Recursive) {
                x = (line[read] + x) / 2;
                line[write] = stored(x / q);
            } else {
                line[write] = stored(x / q);
                x = (line[read] + x) / 2;
            }
            write = (write + 1) % length;
            read = (read + 1) % length;
        }
        x = std::clamp(x, lo, hi);
        for (int t = 0; t < o.TrebleCut; ++t) {
            int *h = history[t];
            h[0] = h[1];
            h[1] = h[2];
            h[2] = x;
            x = (h[2] + 2 * h[1] + h[0]) / 4;
        }
        out.push_back(bits == 8 ? x + 128 : x);
    }
    return out;
}

TEST(VoiceRemoval, BufferedRunsGiveWhatFrameByFrameGives)
{
    std::mt19937 random(7);
    std::uniform_int_distribution<int> wide(-32768, 32767), byte(0, 255);
    const tVoiceRemOptions options[] = {
        {}, {100, 5, 5, 9, false}, {50, 0, 1, 0, true}, {73, 2, 3, 2, false}, {99, 3, 4, 5, true},
    };
    for (const int bits : {16, 8}) {
        tWaveLayout layout;
        layout.Bits = static_cast<uint16_t>(bits);
        // Past several buffer refills, progress steps and turns of the delay line.
        tFrames frames(70001);
        for (auto &[l, r] : frames) {
            l = bits == 8 ? byte(random) : wide(random);
            r = bits == 8 ? byte(random) : wide(random) / 4 + l / 2;
        }
        for (const auto &o : options)
            EXPECT_EQ(ConvertedSamples(layout, frames, o), ReferenceSamples(frames, o, bits))
                << bits << "-bit, reduce " << o.Reduce << ", treble " << o.TrebleCut << ", reverb " << o.Reverb
                << ", delay " << o.ReverbDelay << (o.Recursive ? ", recursive" : "");
    }
}

TEST(VoiceRemoval, MonoOutputHeaderTakesTheInputsFormat)
{
    tWaveLayout layout;
    layout.Rate = 22050;
    layout.FormatId = "FMT "; // kept as it was read
    layout.FormatSize = 18;   // the two bytes beyond 16 are passed over
    tConverted c;
    Convert(c, layout, tFrames(5, {1, 2}), Plain(100));
    ASSERT_EQ(c.Outcome, tVoiceRemOutcome::Completed);
    const std::string &b = c.Bytes;
    ASSERT_EQ(b.size(), 44u + 10u);
    EXPECT_EQ(b.substr(0, 4), "RIFF");
    EXPECT_EQ(Le32At(b, 4), 36u + 10u);
    EXPECT_EQ(b.substr(8, 8), "WAVEFMT ");
    EXPECT_EQ(Le32At(b, 16), 16u);
    EXPECT_EQ(Le16At(b, 20), 1);     // format tag
    EXPECT_EQ(Le16At(b, 22), 1);     // mono
    EXPECT_EQ(Le32At(b, 24), 22050u);
    EXPECT_EQ(Le32At(b, 28), 44100u); // byte rate
    EXPECT_EQ(Le16At(b, 32), 2);      // block align
    EXPECT_EQ(Le16At(b, 34), 16);
    EXPECT_EQ(b.substr(36, 4), "data");
    EXPECT_EQ(Le32At(b, 40), 10u);
    EXPECT_EQ(OutputSamples(b, 16), std::vector<int>(5, -2));
}

TEST(VoiceRemoval, OnlyTheFramesTheFileHoldsAreConverted)
{
    // A recorder that never wrote the size, and a file cut short: the header
    // claims more than there is.
    for (const uint32_t claimed : {0xFFFFFFFFu, 4000u}) {
        tWaveLayout layout;
        layout.DataSize = claimed;
        tConverted c;
        Convert(c, layout, tFrames(7, {300, 0}), Plain(100));
        ASSERT_EQ(c.Outcome, tVoiceRemOutcome::Completed) << claimed;
        EXPECT_EQ(Le32At(c.Bytes, 40), 14u);
        EXPECT_EQ(Le32At(c.Bytes, 4), 36u + 14u);
        EXPECT_EQ(OutputSamples(c.Bytes, 16), std::vector<int>(7, 600));
    }
}

TEST(VoiceRemoval, ProgressEvery4096FramesInUnitsOf65536)
{
    tConverted c;
    Convert(c, {}, tFrames(3 * 65536 + 5, {0, 0}), Plain(100));
    ASSERT_EQ(c.Outcome, tVoiceRemOutcome::Completed);
    ASSERT_EQ(c.Client.Steps.size(), 48u + 1u + 1u); // frames 0, 4096, ... 196608, and the end
    EXPECT_EQ(c.Client.Steps[15].Position, 0);
    EXPECT_EQ(c.Client.Steps[16].Position, 1);
    EXPECT_EQ(c.Client.Steps.back().Position, 3);
    for (const auto &step : c.Client.Steps)
        EXPECT_EQ(step.Maximum, 3);

    // Less than one unit: the bar's maximum is 0, and the file still converts.
    tConverted small;
    Convert(small, {}, tFrames(5000, {0, 1}), Plain(100));
    ASSERT_EQ(small.Outcome, tVoiceRemOutcome::Completed);
    EXPECT_EQ(OutputSamples(small.Bytes, 16).size(), 5000u);
    ASSERT_EQ(small.Client.Steps.size(), 3u);
    EXPECT_EQ(small.Client.Steps.back().Maximum, 0);
    EXPECT_FALSE(small.Client.Steps.back().Remaining);
}

TEST(VoiceRemoval, StopLeavesOutTheWriteBufferAndAsksToDelete)
{
    tTempDir dir;
    WriteBytes(dir / "in.wav", WaveBytes({}, tFrames(20000, {0, -1})));
    for (const bool answerDelete : {false, true}) {
        WriteBytes(dir / "out.wav", "an earlier file");
        tRecordingClient client;
        client.AnswerDelete = answerDelete;
        // Asked at the progress step of frame 4096: that frame is still done,
        // the next one is not.
        int steps = 0;
        client.StopAt = [&steps](const tVoiceRemProgress &) { return ++steps == 2; };
        EXPECT_EQ(RemoveVoice(dir / "in.wav", dir / "out.wav", Plain(100), client), tVoiceRemOutcome::Stopped);
        EXPECT_EQ(client.Questions, 1);
        EXPECT_TRUE(client.Errors.empty());
        const std::string out = ReadFileBytes(dir / "out.wav");
        if (answerDelete) {
            // The partial output goes; what stood there before is left alone.
            EXPECT_EQ(out, "an earlier file");
        } else {
            // 4097 samples were made; the buffer holds at most 8191 bytes and
            // was written out at 8190, so two bytes stay behind.
            EXPECT_EQ(out.size(), 44u + 8190u);
            EXPECT_EQ(Le32At(out, 40), 40000u) << "the header still tells the whole size";
            EXPECT_EQ(OutputSamples(out, 16), std::vector<int>(4095, 2));
        }
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path), {}), 2) << "no temporary file is left";
}

TEST(RemainingTime, EstimateFromThePercentDoneWithoutJitter)
{
    tRemainingTime estimate;
    EXPECT_EQ(estimate.Next(0, 0, 5.0), std::nullopt) << "no maximum, no estimate";
    // 0 % counts as 1 %: 99 x 2 s.
    EXPECT_EQ(estimate.Next(0, 10, 2.0), "03:18");
    // 50 % after 10 s: 10 s left.
    EXPECT_EQ(estimate.Next(5, 10, 10.0), "00:10");
    // Up to 4 s above the last shown value is not shown; below it is.
    EXPECT_EQ(estimate.Next(5, 10, 13.5), std::nullopt);
    EXPECT_EQ(estimate.Next(5, 10, 8.0), "00:08");
    EXPECT_EQ(estimate.Next(5, 10, 12.5), "00:12");
    // Minutes are not wrapped at the hour.
    EXPECT_EQ(estimate.Next(1, 100, 40.0), "66:00");
}
