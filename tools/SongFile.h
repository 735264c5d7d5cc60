#pragma once
// Loading and saving a song for a subcommand, with the program's messages on
// failure: each names the file and the cause.

#include "document/VocoraData.h"

#include <string>

namespace vocora::tool {

// Answers 0 when loaded, else prints why to stderr and answers the exit code:
// 2 for a file that is not a song, 1 for an operating-system error.
int LoadSongOrExplain(tVocoraData &song, const std::string &path, bool withMedia);

// Why a load that answered the errno `error` failed: the system's text, and
// where the song's embedded media could not be copied when that was it.
std::string LoadFailureText(const tVocoraData &song, int error);

// Answers 0 when written, else prints why to stderr and answers 1.
int SaveSongOrExplain(tVocoraData &song, const std::string &path,
                      tVocoraData::tDurability durability = tVocoraData::tDurability::WaitForDisk);

// A song read from a damaged file holds only what stood before the damage:
// written out, it would replace the song with less. Answers 0 when `song` is
// whole or `force` is given; else says so and answers kExitDamagedSong.
int RefuseDamagedSong(const tVocoraData &song, const std::string &path, bool force);

// What the user is told about a song that loaded damaged.
std::string DamagedSongText(const tVocoraData &song);

} // namespace vocora::tool
