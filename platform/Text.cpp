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

bool SameTextIgnoringCase(std::string_view a, std::string_view b)
{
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
    for (size_t i = 0; i < list.size(); ++i)
        text += (i ? "|" : "") + list[i];
    return text;
}

std::string Trim(std::string_view text)
{
    constexpr std::string_view kSpace = " \t\r\n\v\f";
    const size_t first = text.find_first_not_of(kSpace);
    if (first == std::string_view::npos)
        return {};
    return std::string(text.substr(first, text.find_last_not_of(kSpace) - first + 1));
}

} // namespace vocora
