#pragma once
// The built-in pictures of the lyrics screen, painted by program: the
// bouncing balls ("BALLS1" squash balls, "BALLS2" and "BALLS3" spinning
// balls, 31-pixel cells on a black key) and the instrumental animations
// ("INSTR1"-"INSTR4", strips whose top-left pixel is the key).

#include "platform/Bitmap.h"

#include <string_view>

namespace vocora {

inline constexpr int32_t kBallCell = 31;
inline constexpr int32_t kInstrumentalCell = 80;

// The picture of that name in 24-bit pixels; an empty bitmap for any other name.
tBitmap PaintBuiltInArtwork(std::string_view name);

} // namespace vocora
