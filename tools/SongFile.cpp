#include "tools/SongFile.h"

#include "tools/Commands.h"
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
    std::cerr << path << ": " << SystemErrorText(result) << "\n";
    return kExitSystemError;
}

int SaveSongOrExplain(tVocoraData &song, const std::string &path, tVocoraData::tDurability durability)
{
    const int result = song.SaveToFile(path, durability);
    if (result == 0)
        return kExitOk;
    std::cerr << path << ": "
              << (result > 0                    ? SystemErrorText(result)
                  : result == kOverFormatLimits ? FormatLimitText(song)
                                                : "error while writing the file")
              << "\n";
    return kExitSystemError;
}

} // namespace vocora::tool
