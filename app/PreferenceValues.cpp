/*
 * Conversions that the preferences dialog uses between a control's state and a stored setting,
 * each a pure function of its arguments. Most come in pairs, one for showing a setting and one for
 * reading it back.
 */
#include "app/PreferenceValues.h"

#include "platform/Text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace vocora {

// Divides by ten and prints one decimal, so 80 prints "8.0". Text shorter than four characters
// gets a leading zero to fill the "dd.d" mask: 80 gives "08.0" and 5 gives "00.5", while 150 stays
// "15.0".
std::string BounceHeightText(int tenths)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    std::string shown = text;
    if (shown.size() < 4)
        shown.insert(0, "0");
    return shown;
}

std::optional<int> BounceHeightFromText(std::string_view text)
{
    // The masked edit leaves blanks where nothing was typed.
    std::string cleaned;
    for (char c : text)
        if (c != ' ')
            cleaned += c;
    // A mask left wholly blank leaves "." after the blanks are stripped, and that counts as no
    // number.
    if (cleaned.empty() || cleaned == ".")
        return std::nullopt;
    double value = 0;
    const char *first = cleaned.data();
    const char *last = first + cleaned.size();
    const auto [end, error] = std::from_chars(first, last, value);
    // The whole cleaned text must parse and be finite, so trailing junk such as "8.0x" is refused.
    if (error != std::errc() || end != last || !std::isfinite(value))
        return std::nullopt;
    // The small bias keeps a product that falls a hair under a whole number from being truncated
    // one tenth too low. "08.0" gives 80 and "12.5" gives 125.
    return static_cast<int>(std::trunc(value * 10 + 1e-9));
}

tMultiLineMode MultiLineModeOf(bool multiLineDisplay, bool previewEnabled)
{
    if (!multiLineDisplay)
        return tMultiLineMode::Off;
    // A set preview flag alone picks the old method. Off drops that flag, and MultiLineFlagsOf
    // then writes it back as false.
    return previewEnabled ? tMultiLineMode::Old : tMultiLineMode::New;
}

tMultiLineFlags MultiLineFlagsOf(tMultiLineMode mode)
{
    return {mode != tMultiLineMode::Off, mode == tMultiLineMode::Old};
}

std::string PriorityLabel(int position, std::string (*translate)(std::string_view))
{
    return translate("Sleep for") + ": " + std::to_string(position - 1) + " " + translate("milliseconds");
}

tNewExtension CheckNewExtension(std::string_view typed, const std::vector<std::string> &list)
{
    tNewExtension result;
    result.Extension = std::string(typed);
    // "mp3" becomes ".mp3". An empty entry becomes "." and is then refused as invalid.
    if (result.Extension.empty() || result.Extension.front() != '.')
        result.Extension.insert(0, ".");
    // The comparison with the list is exact, so ".MP3" is not taken as a duplicate of ".mp3".
    if (result.Extension.size() <= 1)
        result.Check = tExtensionCheck::Invalid;
    else if (std::find(list.begin(), list.end(), result.Extension) != list.end())
        result.Check = tExtensionCheck::InUse;
    return result;
}

bool MoveOrderRow(tPlayerOrder &order, int row, int delta)
{
    const int to = row + delta;
    const int rows = static_cast<int>(order.size());
    // Both the row and its target must lie inside the list. Row 0 with delta -1 fails, as does any
    // row of an empty order.
    if (row < 0 || row >= rows || to < 0 || to >= rows)
        return false;
    std::swap(order[static_cast<size_t>(row)], order[static_cast<size_t>(to)]);
    return true;
}

int CDDriveRow(const std::vector<std::string> &roots, std::string_view defaultCDROM)
{
    if (roots.empty())
        return -1;
    // Only the first letters are compared, upper-cased on both sides, so "e" matches "E:\". An
    // empty setting, or a letter that no drive has, falls through to row 0.
    if (!defaultCDROM.empty()) {
        const char letter = UpperCaseChar(defaultCDROM.front());
        for (size_t i = 0; i < roots.size(); ++i)
            if (!roots[i].empty() && UpperCaseChar(roots[i].front()) == letter)
                return static_cast<int>(i);
    }
    return 0;
}

std::string CDDriveOfRow(const std::vector<std::string> &roots, int row)
{
    if (row < 0 || row >= static_cast<int>(roots.size()) || roots[static_cast<size_t>(row)].empty())
        return {};
    return roots[static_cast<size_t>(row)].substr(0, 1);
}

int WMPVersionRow(int force)
{
    return force == 9 ? 1 : 0;
}

int WMPForceOfRow(int row)
{
    return row == 1 ? 9 : 0;
}

std::string LanguageOfFile(std::string_view fileName)
{
    // The text after the last dot is cut off: "English.lng" gives "English" and "a.b.lng" gives
    // "a.b". A name without a dot is kept whole.
    const size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

bool LanguageChanged(std::string_view chosen, std::string_view current)
{
    return !SameTextIgnoringCase(chosen, current);
}

} // namespace vocora
