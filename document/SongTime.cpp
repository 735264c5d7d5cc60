/*
 * Formats a millisecond song time as hh:mm:ss.zzz, with negatives clamped to zero; 3723004 gives
 * 01:02:03.004.
 */
#include "document/SongTime.h"

#include <cstdio>

namespace vocora {

std::string SongTimeText(int32_t ms)
{
    if (ms < 0)
        ms = 0;
    char text[24];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return text;
}

} // namespace vocora
