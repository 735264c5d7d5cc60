/*
 * Case conversion, case-insensitive comparison, pipe-separated lists and whitespace trimming for
 * narrow and UTF-16 text. The narrow functions map byte by byte through UpperCaseChar and
 * LowerCaseChar. The wide upper-casing sends ASCII through the same function and shifts a few
 * Unicode blocks by fixed offsets, leaving every other code unit unchanged.
 */
#include "platform/Text.h"

#include <algorithm>

namespace vocora {

std::string UpperCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), UpperCaseChar);
    return out;
}

std::string LowerCase(std::string_view text)
{
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), LowerCaseChar);
    return out;
}

char16_t UpperCaseWideChar(char16_t c)
{
    if (c < 0x80)
        return static_cast<char16_t>(UpperCaseChar(static_cast<char>(c)));
    // Latin-1 small letters (but not U+00F7, the division sign), Greek small letters (but not
    // final sigma) and Cyrillic U+0430 to U+044F sit 0x20 above their capitals, e.g. U+00E9
    // becomes U+00C9.
    if ((c >= 0xE0 && c <= 0xFE && c != 0xF7) || (c >= 0x3B1 && c <= 0x3CB && c != 0x3C2) ||
        (c >= 0x430 && c <= 0x44F))
        return static_cast<char16_t>(c - 0x20);
    if (c == 0xFF)
        return 0x178;
    if (c == 0x3C2) // final sigma
        return 0x3A3;
    // These Cyrillic letters sit 0x50 above their capitals, e.g. U+0451 becomes U+0401.
    if (c >= 0x450 && c <= 0x45F)
        return static_cast<char16_t>(c - 0x50);
    // Latin Extended-A pairs: capital even, small odd, except in the runs
    // from U+0139 to U+0148 and U+0179 to U+017E where the capital is odd.
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149) {
        // U+0131, U+0138 and U+0149 are left out because the code point just below them is not
        // their capital. Examples: U+013A lies in an odd-capital run and is even, so it becomes
        // U+0139; U+0101 becomes U+0100.
        const bool oddCapital = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if (oddCapital ? (c % 2 == 0) : (c % 2 == 1))
            return static_cast<char16_t>(c - 1);
    }
    return c;
}

std::u16string UpperCaseWide(std::u16string_view text)
{
    std::u16string out(text);
    for (char16_t &c : out)
        c = UpperCaseWideChar(c);
    return out;
}

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
    // Passing both ends makes texts of different lengths compare unequal.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](char x, char y) { return LowerCaseChar(x) == LowerCaseChar(y); });
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && SameTextIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::vector<std::string> SplitPipeList(std::string_view text)
{
    std::vector<std::string> list;
    // The do-while gives an empty text one empty item, while a trailing bar adds no empty last
    // item: "a|b|" gives a and b, and "|a" gives an empty item and a.
    do {
        const size_t bar = text.find('|');
        list.emplace_back(text.substr(0, bar));
        text.remove_prefix(bar == std::string_view::npos ? text.size() : bar + 1);
    } while (!text.empty());
    return list;
}

std::string JoinPipeList(const std::vector<std::string> &list)
{
    std::string text;
    // Bars go only between items, so a and b join to "a|b" and an empty list to an empty text.
    for (size_t i = 0; i < list.size(); ++i)
        text += (i ? "|" : "") + list[i];
    return text;
}

std::string Trim(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    // An empty or all-whitespace text gives an empty string.
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

} // namespace vocora
