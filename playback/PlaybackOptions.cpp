/*
 * Keeps process-wide state as function-local statics created on first use: the playback options
 * record, the callback that saves it, and the reader and writer pair for each song's key. Saving
 * and key lookups go through whatever callbacks the application installed, so with none installed
 * saving does nothing and every stored key reads as 0.
 */
#include "playback/PlaybackOptions.h"

#include "document/VocoraData.h"

#include <cstdio>

namespace vocora {
namespace {

tPlaybackOptionsSaver &Saver()
{
    static tPlaybackOptionsSaver saver;
    return saver;
}

struct tSongKeyStore {
    tSongKeyReader Read;
    tSongKeyWriter Write;
};

tSongKeyStore &KeyStore()
{
    static tSongKeyStore store;
    return store;
}

} // namespace

tPlaybackOptions &PlaybackOptions()
{
    static tPlaybackOptions options;
    return options;
}

void SetPlaybackOptionsSaver(tPlaybackOptionsSaver saver)
{
    Saver() = std::move(saver);
}

void SavePlaybackOptions()
{
    if (Saver())
        Saver()(PlaybackOptions());
}

std::string SongKeyName(const tVocoraData &song)
{
    // FNV-1a over what tells one song from another: a name that any settings
    // file can hold whatever the titles' characters.
    std::string who = song.SongName() + '\n' + song.SongArtist() + '\n' + std::string(song.MediaFileName.View()) +
                      '\n' + std::to_string(song.MediaIsFile ? 0 : song.CDTrackNumber);
    uint64_t hash = 14695981039346656037ull;
    for (const char c : who) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    char name[24];
    // "Song" plus 16 hex digits is 20 characters and the terminator, which fits the 24-byte
    // buffer.
    std::snprintf(name, sizeof name, "Song%016llx", static_cast<unsigned long long>(hash));
    return name;
}

void SetSongKeyStore(tSongKeyReader read, tSongKeyWriter write)
{
    KeyStore() = {std::move(read), std::move(write)};
}

int StoredSongKey(const std::string &name)
{
    // Without a reader every song gets key 0, its recording's own key.
    return KeyStore().Read ? KeyStore().Read(name) : 0;
}

void StoreSongKey(const std::string &name, int key)
{
    if (KeyStore().Write)
        KeyStore().Write(name, key);
}

} // namespace vocora
