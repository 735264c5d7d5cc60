#pragma once
// The 23 screen transitions of the full-screen slide show. A transition is a
// pure function of the outgoing picture F, the incoming picture T and the
// progress x (0 = only F, 1 = only T) that paints the in-between frame O.

#include "platform/Bitmap.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

inline constexpr int kNoTransition = 0;
inline constexpr int kCrossFade = 1;
inline constexpr int kDissolve = 17;
inline constexpr int kLastTransition = 23;
inline constexpr int kRandomTransition = 24;

// The names in number order, 0 "No Transition" to 24 "Random", each passed
// through `translate`; the list is cleared first.
void TransitionNames(std::vector<std::string> &list,
                     const std::function<std::string(std::string_view)> &translate);

// n for 1..24, otherwise 0.
int NormaliseTransition(int n);

// Paints the frame of transition `number` at progress x into O. All three
// bitmaps must have the same size, otherwise nothing is drawn. O is put into
// `working` first and pictures of another layout are converted on the way.
// 0, 24 and numbers outside 1..23 cut from F to T.
void Transition(const tBitmap &F, const tBitmap &T, tBitmap &O, int number, double x, tPixelFormat working);

// Halves to even, as the box and band transitions round their half sizes.
int32_t RoundHalfEven(double v);

} // namespace vocora
