/*
 * Runs vocora-tool suppress on stereo and mono WAV files that the test writes. It checks the
 * output samples, that the default options give the same result as writing them out, and the exit
 * codes for refused input and bad arguments.
 */
#include "testsupport/ToolRun.h"
#include "testsupport/WaveFixture.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;

namespace {

tRun Suppress(const std::string &arguments)
{
    // Puts "suppress " before the arguments, which are already quoted.
    return RunTool("suppress " + arguments);
}

} // namespace

TEST(SuppressCommand, ConvertsWithTheOptionsGiven)
{
    tTempDir dir;
    // 1000 stereo frames, each {1000, 0}.
    WriteBytes(dir / "in.wav", WaveBytes({}, tFrames(1000, {1000, 0})));
    const std::string files = Quote(dir / "in.wav") + " " + Quote(dir / "out.wav") + " ";

    const tRun plain = Suppress(files + "--reduce 50 --treble 0 --reverb 0 --no-recursive");
    ASSERT_EQ(plain.Exit, 0) << plain.Out;
    EXPECT_EQ(OutputSamples(ReadFileBytes(dir / "out.wav"), 16), std::vector<int>(1000, 1250));

    // The window's defaults: 90 %, one smoothing pass, reverb 5 with delay 4, recursive.
    ASSERT_EQ(Suppress(files).Exit, 0);
    const std::vector<int> byDefault = OutputSamples(ReadFileBytes(dir / "out.wav"), 16);
    ASSERT_EQ(Suppress(files + "--reduce 90 --treble 1 --reverb 5 --delay 4 --recursive").Exit, 0);
    EXPECT_EQ(OutputSamples(ReadFileBytes(dir / "out.wav"), 16), byDefault);
    EXPECT_NE(byDefault, std::vector<int>(1000, 1250));
}

TEST(SuppressCommand, RefusalsAndBadArgumentsExitNonZero)
{
    tTempDir dir;
    tWaveLayout mono;
    mono.Channels = 1;
    WriteBytes(dir / "mono.wav", WaveBytes(mono, tFrames(10, {1, 1})));
    const std::string in = Quote(dir / "mono.wav") + " ";
    const std::string out = Quote(dir / "out.wav");

    // Mono input is refused with exit 2 and leaves no output file. A missing input gives 1.
    const tRun refused = Suppress(in + out);
    EXPECT_EQ(refused.Exit, 2);
    EXPECT_EQ(refused.Out, "vocora-tool: Input file MUST be stereo\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.wav")) << "nothing is left behind";

    const tRun missing = Suppress(Quote(dir / "none.wav") + " " + out);
    EXPECT_EQ(missing.Exit, 1);
    EXPECT_EQ(missing.Out, "vocora-tool: Input file cannot be found\n");

    // 49 and 6 are refused, while 50 and 0 are accepted above. "x" is not a number, --delay has no
    // value and --loud is unknown, so each gives 64.
    for (const char *bad : {"--reduce 49", "--treble 6", "--reverb x", "--delay", "--loud"})
        EXPECT_EQ(Suppress(in + out + " " + bad).Exit, 64) << bad;
    EXPECT_EQ(Suppress(in).Exit, 64) << "two files are needed";
}
