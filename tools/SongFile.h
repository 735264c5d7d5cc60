#pragma once
// Loading a song for a subcommand, with the program's messages on failure.

#include "document/VocoraData.h"

#include <string>

namespace vocora::tool {

// Answers 0 when loaded, else prints why to stderr and answers the exit code:
// 2 for a file that is not a song, 1 for an operating-system error.
int LoadSongOrExplain(tVocoraData &song, const std::string &path, bool withMedia);

// Answers 0 when written, else prints why to stderr and answers 1.
int SaveSongOrExplain(tVocoraData &song, const std::string &path,
                      tVocoraData::tDurability durability = tVocoraData::tDurability::WaitForDisk);

} // namespace vocora::tool
