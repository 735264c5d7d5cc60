#pragma once
// The pictures the program's windows are made of, painted by program in one
// blue/navy look: the three-frame button and gadget strips, the caption
// logos, the pieces of the fully skinned frame, the logo animation, the
// message-box bubble and the hint pieces.

#include "platform/Bitmap.h"

#include <array>
#include <string_view>

namespace vocora {

// Frame counts and sizes the windows rely on.
inline constexpr int32_t kStripFrames = 3;
inline constexpr int32_t kLogoAnimFrames = 19;
inline constexpr int32_t kLogoAnimFrameWidth = 141;
inline constexpr int32_t kLogoAnimFrameHeight = 93;
// Three-frame strips are keyed by the bottom-left pixel of each frame; this
// is the colour our strips use there.
inline constexpr tColour kSkinStripKey = RGB(255, 0, 255);
// The key of the caption logos.
inline constexpr tColour kLogoKey = RGB(255, 255, 0);

// The pieces of the fully skinned frame with their own sizes.
struct tSkinPiece {
    std::string_view Name;
    int32_t Width, Height;
};
inline constexpr std::array<tSkinPiece, 18> kBigPieces = {{
    {"BIG_TL", 188, 122}, {"BIG_TR", 67, 122},  {"BIG_TOP", 20, 122}, {"BIG_BL", 92, 22},   {"BIG_BR", 117, 22},
    {"BIG_BOT", 39, 22},  {"BIG_L1", 188, 31},  {"BIG_L3", 67, 31},   {"BIG_L2", 20, 31},   {"BIG_BLU", 92, 26},
    {"BIG_BRU", 117, 26}, {"BIG_BU", 39, 26},   {"BIG_ML1", 45, 163}, {"BIG_ML2", 45, 6},   {"BIG_ML3", 45, 81},
    {"BIG_MR1", 50, 131}, {"BIG_MR2", 50, 35},  {"BIG_MR3", 50, 92},
}};

// Every skin picture's name but the frame pieces, in the order make-artwork
// writes them.
inline constexpr std::array<std::string_view, 12> kSkinArtworkNames = {
    "BUTTON", "CLOSE_GADGET", "MIN_GADGET",    "MAX_GADGET", "RES_GADGET", "LOGO1",
    "LOGO2",  "VOCORA_ANIM",  "BUBBLE_WINDOW", "HINTLEFT",   "HINTMID",    "HINTRIGHT"};

// The skin picture of that name in 24-bit pixels; an empty bitmap for any
// other name.
tBitmap PaintSkinArtwork(std::string_view name);

// Whether the bubble picture's pixel (x, y) lies inside the two joined
// speech bubbles (the message box's window outline).
bool InsideBubble(int32_t x, int32_t y);

} // namespace vocora
