/*
 * Fills a song's main part with four 8-bit lines timed over a freshly written 14-second wave file.
 */
#include "testsupport/TimedSong.h"

#include "document/VocoraData.h"
#include "render/LyricLine.h"
#include "testsupport/MediaFixtures.h"

#include <cstring>

namespace vocora::test {

void FillTimedSong(tVocoraData &song, const std::filesystem::path &folder)
{
    mci::fixtures::WriteWav(folder / "song.wav", 14.0);
    song.Multibyte = false;
    song.MediaIsFile = 1;
    song.MediaFileName.Set((folder / "song.wav").string());
    tLyricsData &part = *song.GetPart(0);
    part.TextMode = kTextHighlightLine;
    part.LyricsFont.Name.Set("DejaVu Sans");
    part.LyricsFont.Size = 28;
    const char *texts[] = {"Hello world", "la la la la", "and fare-well", "good night"};
    for (int i = 0; i < 4; ++i) {
        tTimingsLineType *line = part.AddLine();
        line->SetNewLineDefaults();
        line->SetText(texts[i]);
        // Lines start at 1500, 4000, 6500 and 9000 ms, all inside the 14 s wave.
        line->StartTime = 1500 + i * 2500;
        // The second entry's count is the whole text length, for example 11 for "Hello world".
        line->Timings = {{3, 300}, {static_cast<uint8_t>(std::strlen(texts[i])), 1500}};
    }
}

} // namespace vocora::test
