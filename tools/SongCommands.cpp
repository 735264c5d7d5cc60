// info and resave.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"
#include "tools/SongFile.h"

#include "platform/CodePage.h"
#include "platform/SystemInfo.h"

#include <cstdio>
#include <iostream>

namespace vocora::tool {
namespace {

// Formats milliseconds as minutes, seconds and milliseconds: 83456 ms gives 83456/60000 = 1,
// 83456/1000 % 60 = 23 and 83456 % 1000 = 456, so "01:23.456". Minutes do not wrap at an hour, so
// 3600000 ms gives "60:00.000".
std::string Duration(int64_t ms)
{
    // snprintf never writes past the 32 bytes and always ends the text with a terminating zero.
    char text[32];
    std::snprintf(text, sizeof text, "%02lld:%02lld.%03lld", static_cast<long long>(ms / 60000),
                  static_cast<long long>(ms / 1000 % 60), static_cast<long long>(ms % 1000));
    return text;
}

// From the first line's start to the last timing of the last line, over all parts.
std::pair<int64_t, int64_t> TimedSpan(const tVocoraData &song)
{
    // The extreme starting values stand for "no line seen yet". A song whose parts hold no lines
    // leaves first at INT64_MAX, and the span is then reported as 0 to 0.
    int64_t first = INT64_MAX, last = INT64_MIN;
    for (const auto &part : song.Parts) {
        for (const auto &line : part->Lines) {
            const int64_t start = line->StartTime;
            first = std::min(first, start);
            // Timing offsets count from the line's own start, and a line with no timings ends
            // where it starts. For example, a line starting at 5000 with offsets 200 and 900 ends
            // at 5900.
            int64_t end = start;
            for (const auto &t : line->Timings)
                end = std::max<int64_t>(end, start + t.Offset);
            last = std::max(last, end);
        }
    }
    return first == INT64_MAX ? std::pair<int64_t, int64_t>{0, 0} : std::pair{first, last};
}

} // namespace

// Prints a fixed-layout summary of exactly one song. The load passes false for media, so only the
// stored facts about the media are shown.
int RunInfo(const tArgs &args)
{
    const tArgs files = Operands(args);
    if (files.size() != 1) {
        std::cerr << "Usage: vocora-tool info SONG.vrd\n";
        return kExitUsage;
    }
    tVocoraData song;
    if (const int rc = LoadSongOrExplain(song, files[0], false))
        return rc;
    std::cout << "Title:    " << song.SongNameText() << "\n"
              << "Artist:   " << song.SongArtistText() << "\n";
    if (!song.AlbumNameText().empty())
        std::cout << "Album:    " << song.AlbumNameText() << "\n";
    if (!song.SongYearText().empty())
        std::cout << "Year:     " << song.SongYearText() << "\n";
    // A file-based song names its media file and says whether it has video and how many bytes are
    // embedded. Any other song is shown as a CD track.
    if (song.MediaIsFile)
        std::cout << "Media:    " << FileNameBytesToUtf8(song.MediaFileName.View())
                  << (song.MediaHasVideo ? " (audio and video" : " (audio only")
                  << (song.EmbedMedia ? ", embedded " + std::to_string(song.EmbeddedMediaSize) + " bytes)" : ")")
                  << "\n";
    else
        std::cout << "Media:    CD audio track " << song.CDTrackNumber << "\n";
    // The line count is summed over every part, while the part count comes from the song itself.
    int lines = 0;
    for (const auto &part : song.Parts)
        lines += part->Count();
    std::cout << "Parts:    " << song.Count() << "\n"
              << "Lines:    " << lines << "\n";
    const auto [first, last] = TimedSpan(song);
    std::cout << "Lyrics:   " << Duration(first) << " to " << Duration(last) << " (" << Duration(last - first)
              << ")\n"
              << "Pictures: " << song.Pictures.Count() << ", slides: " << song.Slides.Count() << "\n"
              << "Version:  " << song.FileVersion << (song.IsNewerFile ? " (newer than this program)" : "") << "\n";
    // A damaged song still prints everything that was read, followed by this warning, and the
    // command still exits kExitOk.
    if (song.LoadWasTruncated)
        std::cout << "Warning:  " << DamagedSongText(song) << "\n";
    return kExitOk;
}

// --force may stand anywhere among the arguments. Every other argument counts as a file, and there
// must be exactly two of them. The song is loaded with media, so its media is read along with the
// rest before saving.
int RunResave(const tArgs &args)
{
    tArgs files;
    bool force = false;
    for (tArgumentReader r(args); r.Next();) {
        if (r.Is("--force"))
            force = true;
        else
            files.push_back(r.Current());
    }
    if (files.size() != 2) {
        std::cerr << "Usage: vocora-tool resave IN.vrd OUT.vrd [--force]\n";
        return kExitUsage;
    }
    tVocoraData song;
    if (const int rc = LoadSongOrExplain(song, files[0], true))
        return rc;
    // This check comes before the save, so a damaged input never overwrites OUT unless --force is
    // given. The save then uses the default durability, which waits for the disk.
    if (const int rc = RefuseDamagedSong(song, files[0], force))
        return rc;
    return SaveSongOrExplain(song, files[1]);
}

} // namespace vocora::tool
