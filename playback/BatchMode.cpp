/*
 * Supports batch karaoke playback. It supplies a random draw, the order in which a playlist runs,
 * the text shown when a song fails to load, and a process-wide play hook. It also builds a display
 * row for each playlist entry. PlaylistRow reads only the song record, while PlayBatch loads each
 * song in full and passes it to the host. PlayBatch stops when the host declines to skip a failed
 * song or reports playback stopped.
 */
#include "playback/BatchMode.h"

#include "document/VocoraData.h"
#include "platform/CodePage.h"

#include <filesystem>
#include <random>

namespace vocora {

tUniformDraw DefaultUniformDraw()
{
    // The engine sits in a shared_ptr, so every copy of the returned function draws from one
    // sequence, seeded once from random_device.
    auto engine = std::make_shared<std::mt19937>(std::random_device{}());
    // Answers a value from 0 to high, both included.
    return [engine](int high) { return std::uniform_int_distribution<int>(0, high)(*engine); };
}

std::vector<std::string> BatchRunOrder(const tBatchKaraokeFile &playlist, const tUniformDraw &draw)
{
    if (!playlist.Shuffle)
        return playlist.Entries;
    std::vector<std::string> order;
    order.reserve(playlist.Entries.size());
    for (const std::string &entry : playlist.Entries) {
        // Each entry goes into a uniformly drawn slot among order.size() + 1 places, which makes
        // every order equally likely. For example, the third entry draws from 0..2.
        const int place = order.empty() ? 0 : draw(static_cast<int>(order.size()));
        order.insert(order.begin() + place, entry);
    }
    return order;
}

std::string BatchLoadFailureText(const std::string &path,
                                 const std::function<std::string(std::string_view)> &translate)
{
    // Only the file name is shown, not its folder.
    const std::string name = std::filesystem::path(path).filename().string();
    return translate("The file") + " \"" + name + "\" " +
           translate("could not be loaded during Batch Karaoke Playback") + ".\r\n" +
           translate("Do you want to skip to the next song?");
}

namespace {
tPlayKaraoke &PlayKaraokeHook()
{
    // A function-local static is built on first use, so installing the hook does not depend on the
    // order of static initialisation.
    static tPlayKaraoke play;
    return play;
}
} // namespace

void InstallPlayKaraoke(tPlayKaraoke play)
{
    PlayKaraokeHook() = std::move(play);
}

const tPlayKaraoke &InstalledPlayKaraoke()
{
    return PlayKaraokeHook();
}

tPlaylistRow PlaylistRow(const std::string &entry, const std::function<std::string(std::string_view)> &translate)
{
    tPlaylistRow row;
    row.Ticked = tBatchKaraokeFile::AsksForMedia(entry);
    const std::string path = tBatchKaraokeFile::EntryPath(entry);
    row.File = FileNameBytesToUtf8(std::filesystem::path(path).filename().string());
    tSongRecord r;
    // When the record cannot be read, the three columns read "Error", "Loading" and "File" in
    // translation, while File still shows the name.
    if (!QuickReadSongRecord(path, r)) {
        row.Album = translate("Error");
        row.SongName = translate("Loading");
        row.Artist = translate("File");
        return row;
    }
    // Multibyte chooses the text built from the low and high pair over the low string alone.
    const bool wide = r.Multibyte != 0;
    row.Album = TextForDisplay(WideFromPair(r.AlbumNameLow, r.AlbumNameHigh), r.AlbumNameLow.Str(), wide);
    row.SongName = TextForDisplay(WideFromPair(r.SongNameLow, r.SongNameHigh), r.SongNameLow.Str(), wide);
    row.Artist = TextForDisplay(WideFromPair(r.SongArtistLow, r.SongArtistHigh), r.SongArtistLow.Str(), wide);
    const std::string media = r.MediaFileName.Str();
    // The source is a CD track number when the media is no file, the media's extension for
    // embedded media, and the media file name otherwise.
    if (!r.MediaIsFile)
        row.Source = translate("CD Track") + " " + std::to_string(r.CDTrackNumber);
    else if (r.EmbedMedia)
        row.Source = translate("Embedded") + " " + FileNameBytesToUtf8(std::filesystem::path(media).extension().string()) +
                     " " + translate("file");
    else
        row.Source = FileNameBytesToUtf8(media);
    return row;
}

// Returns 0 when the host stops playback or declines to skip a failed song, and kPlayStopped once
// every entry has been tried.
int PlayBatch(const tBatchKaraokeFile &playlist, tBatchPlayHost &host, const tUniformDraw &draw)
{
    // The order is drawn once, before the first song is loaded.
    for (const std::string &entry : BatchRunOrder(playlist, draw)) {
        const std::string path = tBatchKaraokeFile::EntryPath(entry);
        tVocoraData song;
        // A damaged song is not played from what could be read of it: batch
        // play goes on as for a song that could not be loaded.
        if (song.LoadFromFile(path, true) != 0 || song.LoadWasTruncated) {
            if (!host.SkipAfterLoadFailure(path))
                return 0;
            continue;
        }
        // A skip (Space) simply goes on with the next song.
        if (host.PlayKaraoke(song, 0, tBatchKaraokeFile::AsksForMedia(entry), true) == kPlayStopped)
            return 0;
    }
    return kPlayStopped;
}

} // namespace vocora
