#include "trayremote/RemoteMessage.h"

#include <charconv>

namespace vocora {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

std::optional<int> ParseRemoteMessageLine(std::string_view line)
{
    while (!line.empty() && IsBlank(line.front()))
        line.remove_prefix(1);
    while (!line.empty() && IsBlank(line.back()))
        line.remove_suffix(1);
    if (!line.empty() && line.front() == '+') {
        line.remove_prefix(1);
        if (line.empty() || line.front() == '+' || line.front() == '-')
            return std::nullopt;
    }
    int message = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), message);
    if (error != std::errc() || end != line.data() + line.size())
        return std::nullopt;
    return message;
}

std::string RemoteMessageLine(int message)
{
    return std::to_string(message) + "\n";
}

} // namespace vocora
