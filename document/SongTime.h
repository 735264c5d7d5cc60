#pragma once
// Song times as the program shows and types them: "hh:mm:ss.zzz".

#include <cstdint>
#include <string>

namespace vocora {

// Hours, minutes, seconds and milliseconds padded to 2, 2, 2 and 3 digits;
// a negative time shows as 0.
std::string SongTimeText(int32_t ms);

} // namespace vocora
