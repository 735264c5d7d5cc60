/*
 * Turns the song's load and save results into exit codes, printing a message to stderr that starts
 * with the path. A load result of 0 means success, a negative one means the file is not a song,
 * and a positive one is a system error number, which is put into words with SystemErrorText. The
 * damage check and its message share the same count of parts and lines. This lets resave refuse a
 * truncated song before any save is attempted.
 */
#include "tools/SongFile.h"

#include "tools/Commands.h"
#include "platform/CodePage.h"
#include "platform/SystemInfo.h"

#include <iostream>

namespace vocora::tool {

int LoadSongOrExplain(tVocoraData &song, const std::string &path, bool withMedia)
{
    const int result = song.LoadFromFile(path, withMedia);
    if (result == 0)
        return kExitOk;
    if (result < 0) {
        std::cerr << path << ": This is not a valid Vocora file...\n";
        return kExitNotASong;
    }
    std::cerr << path << ": " << LoadFailureText(song, result) << "\n";
    return kExitSystemError;
}

std::string LoadFailureText(const tVocoraData &song, int error)
{
    // When the song records where copying its embedded media failed, that place is added in front
    // of the system's text.
    if (song.MediaCopyFailedIn.empty())
        return SystemErrorText(error);
    return "cannot copy the embedded media to the temporary folder (" +
           FileNameBytesToUtf8(song.MediaCopyFailedIn.string()) + "): " + SystemErrorText(error);
}

int SaveSongOrExplain(tVocoraData &song, const std::string &path, tVocoraData::tDurability durability)
{
    const int result = song.SaveToFile(path, durability);
    if (result == 0)
        return kExitOk;
    std::cerr << path << ": " << SystemErrorText(result) << "\n";
    return kExitSystemError;
}

std::string DamagedSongText(const tVocoraData &song)
{
    int lines = 0;
    for (const auto &part : song.Parts)
        lines += part->Count();
    return "the file is damaged; only what stands before the damage was read (" + std::to_string(song.Count()) +
           " part(s), " + std::to_string(lines) + " line(s))";
}

int RefuseDamagedSong(const tVocoraData &song, const std::string &path, bool force)
{
    // With force set, the damage check is skipped entirely.
    if (!song.LoadWasTruncated || force)
        return kExitOk;
    std::cerr << path << ": " << DamagedSongText(song) << "; nothing was written (--force writes what was read)\n";
    return kExitDamagedSong;
}

} // namespace vocora::tool
