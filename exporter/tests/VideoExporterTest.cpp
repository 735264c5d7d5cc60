/*
 * Tests tVideoExporter on small exports of 160x120 pixels at 25 fps without the title. The first
 * test stops exports at three points, checks that the folder's names are unchanged, and checks
 * that a full run writes the file. The second test exports a song with full-screen video and
 * compares the top rows of one frame with the source film's.
 */
#include "exporter/VideoExporter.h"

#include "testsupport/MediaFixtures.h"
#include "testsupport/MediaReadBack.h"
#include "testsupport/SongFileBuilder.h"

#include <gtest/gtest.h>

using namespace vocora;
using namespace vocora::test;
namespace fixtures = vocora::mci::fixtures;

namespace {

tExportOptions SmallExport(const std::filesystem::path &output)
{
    tExportOptions options;
    options.Output = output;
    options.Width = 160;
    options.Height = 120;
    options.Fps = 25;
    options.Title = false;
    return options;
}

} // namespace

TEST(VideoExporter, StoppingLeavesNoFileBehind)
{
    tTempDir dir;
    fixtures::WriteWav(dir / "tone.wav", 4);
    WriteSong(dir / "tone.vrd", {.Parts = {{"La la la"}}, .MediaFile = (dir / "tone.wav").string()});
    tVocoraData song;
    ASSERT_EQ(song.LoadFromFile(dir / "tone.vrd", true), 0);
    const std::vector<std::string> before = FolderNames(dir.Path);

    // In the title, among the lyrics, and before it began.
    for (const int64_t stopAt : {1, 30, 0}) {
        tExportOptions options = SmallExport(dir / "out.mp4");
        // Only the first case has a title, so Done >= 1 is reached at the title's progress report.
        // The second case stops among the lyrics, at frame 30.
        options.Title = stopAt == 1;
        tVideoExporter exporter(song, options);
        exporter.Progress = [&](const tExportProgress &p) {
            // Progress runs on Run's thread, so the stop takes effect at Run's next check.
            if (p.Done >= stopAt)
                exporter.Stop();
        };
        // Stopped before Run, the flag is already set when Run reaches its first check.
        if (stopAt == 0)
            exporter.Stop();
        const tExportResult result = exporter.Run();
        EXPECT_EQ(result.Outcome, tExportOutcome::Stopped) << stopAt;
        // The folder's names are compared with those before the export, so no file of any name may
        // remain.
        EXPECT_EQ(FolderNames(dir.Path), before) << stopAt;
    }
    // Run to the end it writes the file.
    tVideoExporter whole(song, SmallExport(dir / "out.mp4"));
    EXPECT_EQ(whole.Run().Outcome, tExportOutcome::Written);
    EXPECT_TRUE(std::filesystem::exists(dir / "out.mp4"));
}

TEST(VideoExporter, SongVideoShowsUnderTheLyrics)
{
    tTempDir dir;
    fixtures::EncodeMedia(dir / "movie.mp4",
                          {.Seconds = 2, .AudioCodec = "aac", .VideoCodec = "mpeg4", .Width = 160, .Height = 120});
    WriteSong(dir / "movie.vrd", {.Parts = {{"La la la"}}, .MediaFile = (dir / "movie.mp4").string()});
    tVocoraData song;
    ASSERT_EQ(song.LoadFromFile(dir / "movie.vrd", true), 0);
    song.MediaHasVideo = 1;
    song.FullScreenVideo = 1;

    tVideoExporter exporter(song, SmallExport(dir / "out.mp4"));
    const tExportResult result = exporter.Run();
    ASSERT_EQ(result.Outcome, tExportOutcome::Written) << result.Text << ": " << result.Detail;
    // Frame 25 (1 s) is the film's own frame 25 wherever the lyrics leave it free.
    const std::vector<uint8_t> exported = DecodePicture(dir / "out.mp4", 25);
    const std::vector<uint8_t> film = DecodePicture(dir / "movie.mp4", 25);
    ASSERT_EQ(exported.size(), size_t(160 * 120 * 3));
    ASSERT_EQ(film.size(), exported.size());
    // The first 30 rows of 160 three-byte pixels are 14400 bytes. A PSNR of at least 30 dB allows
    // for the loss of encoding again.
    const size_t topRows = 160 * 3 * 30;
    EXPECT_GE(Psnr({exported.begin(), exported.begin() + topRows}, {film.begin(), film.begin() + topRows}), 30.0);
}
