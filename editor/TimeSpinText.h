#pragma once
// The text form of the time entry control, "hh:mm:ss.zzz", and its
// up/down stepping, which runs like an odometer over the digits.

#include <cstdint>
#include <string>
#include <string_view>

namespace vocora {

// Unbounded above when the maximum is negative.
inline constexpr int32_t kNoMaxTime = -1;

int32_t ClampTime(int32_t ms, int32_t minValue, int32_t maxValue);
// "hh:mm:ss.zzz" of a time clamped into [minValue, maxValue].
std::string TimeToText(int32_t ms, int32_t minValue = 0, int32_t maxValue = kNoMaxTime);
// The time a text says: anything but digits, ":" and "." reads as "0";
// minutes and seconds above 59 count as they stand.
int32_t TextToTime(std::string_view text);
// Steps the digit at `position` (0-based) by +1 or -1, carrying into and
// borrowing from the digits before it under the maxima of "99:59:59.999";
// a carry out of the first digit is dropped. A position that holds no digit
// leaves the text as it is.
std::string StepTimeText(std::string_view text, int position, int delta);

// The digit stepped when the control has no focus: hundreds of milliseconds.
inline constexpr int kDefaultStepPosition = 9;

} // namespace vocora
