#pragma once
// Batch play: every song of a playlist through the playback window, one after
// another, shuffled when the playlist says so. Playing one song is handed to
// whoever can (the playback window); this module only orders the songs, loads
// them and decides when the batch ends.

#include "playback/BatchKaraokeFile.h"

#include <functional>
#include <string>
#include <vector>

namespace vocora {

class tVocoraData;

// PlayKaraoke's answers.
enum : int { kPlayEnded = 0, kPlaySkipped = 1, kPlayStopped = 2 };

// What batch play needs from the windows above it.
class tBatchPlayHost {
public:
    virtual ~tBatchPlayHost() = default;
    // Plays one loaded song: kPlayEnded, kPlaySkipped or kPlayStopped.
    virtual int PlayKaraoke(tVocoraData &song, int startPosition, bool askForMedia, bool allowSkip) = 0;
    // The song at `path` failed to load: true goes on with the next song,
    // false ends the batch (the question is BatchLoadFailureText).
    virtual bool SkipAfterLoadFailure(const std::string &path) = 0;
};

// Draws a whole number uniformly from 0 to `high` inclusive.
using tUniformDraw = std::function<int(int high)>;
tUniformDraw DefaultUniformDraw();

// The order the entries run in: as listed, or, shuffled, each entry in
// playlist order inserted at a uniformly drawn place of the list so far
// (0 to its length inclusive), which makes every order equally likely.
std::vector<std::string> BatchRunOrder(const tBatchKaraokeFile &playlist, const tUniformDraw &draw);

// The question after a song failed to load; `translate` translates its
// sentences (UTF-8 in and out).
std::string BatchLoadFailureText(const std::string &path,
                                 const std::function<std::string(std::string_view)> &translate);

// Plays one song: the playback window installs it at start; until then
// batch play is not available.
using tPlayKaraoke = std::function<int(tVocoraData &song, int startPosition, bool askForMedia, bool allowSkip)>;
void InstallPlayKaraoke(tPlayKaraoke play);
const tPlayKaraoke &InstalledPlayKaraoke();

// One row of the playlist editor, UTF-8: the song file's name, then album,
// song name, artist and source from the song record (wide texts for
// multi-byte songs); "Error", "Loading", "File" and no source when the
// record cannot be read.
struct tPlaylistRow {
    bool Ticked = false;
    std::string File, Album, SongName, Artist, Source;
};
tPlaylistRow PlaylistRow(const std::string &entry, const std::function<std::string(std::string_view)> &translate);

// Runs the playlist: kPlayStopped when every entry was run, 0 when the batch
// was ended (a stop, or Cancel after a load failure).
int PlayBatch(const tBatchKaraokeFile &playlist, tBatchPlayHost &host, const tUniformDraw &draw);

} // namespace vocora
