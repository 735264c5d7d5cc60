/*
 * Converts between milliseconds and the fixed "hh:mm:ss.zzz" layout, and steps single digits with
 * carry. Fields are read by fixed position rather than by splitting on separators, so everything
 * relies on the digits sitting at 0-1, 3-4, 6-7 and 9-11.
 */
#include "editor/TimeSpinText.h"

#include <cstdio>

namespace vocora {

namespace {

constexpr std::string_view kDigitMaxima = "99:59:59.999";
constexpr int32_t kMsPerHour = 3600000, kMsPerMinute = 60000, kMsPerSecond = 1000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int Field(std::string_view text, size_t first, size_t count)
{
    int value = 0;
    for (size_t i = first; i < first + count; ++i)
        value = value * 10 + (i < text.size() && IsDigit(text[i]) ? text[i] - '0' : 0);
    return value;
}

} // namespace

int32_t ClampTime(int32_t ms, int32_t minValue, int32_t maxValue)
{
    if (ms < minValue)
        ms = minValue;
    // A negative maximum means no upper bound.
    if (maxValue >= 0 && ms > maxValue)
        ms = maxValue;
    return ms;
}

std::string TimeToText(int32_t ms, int32_t minValue, int32_t maxValue)
{
    ms = ClampTime(ms, minValue, maxValue);
    // A negative minimum is allowed by ClampTime but shown as zero.
    if (ms < 0)
        ms = 0; // the control shows no negative times
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", ms / kMsPerHour, (ms / kMsPerMinute) % 60,
                  (ms / kMsPerSecond) % 60, ms % kMsPerSecond);
    return text;
}

int32_t TextToTime(std::string_view text)
{
    return Field(text, 0, 2) * kMsPerHour + Field(text, 3, 2) * kMsPerMinute + Field(text, 6, 2) * kMsPerSecond +
           Field(text, 9, 3);
}

std::string StepTimeText(std::string_view text, int position, int delta)
{
    std::string out(text);
    if (position < 0 || position >= static_cast<int>(out.size()) || !IsDigit(out[position]))
        return out;
    for (int i = position; i >= 0 && delta != 0; --i) {
        if (!IsDigit(out[i]))
            continue; // separators are skipped
        // Each digit's maximum comes from its place in "99:59:59.999"; places beyond it allow 9.
        const int maximum = i < static_cast<int>(kDigitMaxima.size()) ? kDigitMaxima[i] - '0' : 9;
        int digit = out[i] - '0' + delta;
        // For example, +1 at position 7 of "00:00:59.000" wraps 9 to 0 and carries, wraps 5 to 0
        // at position 6, skips ':' and gives "00:01:00.000".
        if (digit > maximum) {
            digit = 0;
            delta = 1;
        } else if (digit < 0) {
            // Borrowing runs the other way: -1 at position 7 of "00:01:00.000" gives
            // "00:00:59.000".
            digit = maximum;
            delta = -1;
        } else {
            delta = 0;
        }
        out[i] = static_cast<char>('0' + digit);
    }
    return out;
}

} // namespace vocora
