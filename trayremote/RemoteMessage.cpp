/*
 * Turns message numbers into decimal text lines and back, and splits incoming bytes into such
 * lines. The reader keeps an unfinished line between Feed calls, so a message split across reads
 * is parsed once its newline arrives.
 */
#include "trayremote/RemoteMessage.h"

#include <charconv>

namespace vocora {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

} // namespace

// Surrounding blanks are trimmed, and a single leading '+' is accepted because from_chars rejects
// it: " +27\r\n" gives 27, while "++1", "+-1", "12x" or an out-of-range number give nothing.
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

std::vector<int> tRemoteMessageReader::Feed(std::string_view bytes)
{
    std::vector<int> messages;
    while (!bytes.empty()) {
        const size_t newline = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, newline == std::string_view::npos ? bytes.size() : newline + 1);
        bytes.remove_prefix(piece.size());
        // A line that would grow past the limit is dropped up to its newline, and the next line is
        // read normally.
        if (!dropping_ && line_.size() + piece.size() > kMaxRemoteMessageLine) {
            dropping_ = true;
            line_.clear();
        }
        if (!dropping_)
            line_ += piece;
        if (newline == std::string_view::npos)
            continue;
        if (!dropping_)
            if (const auto message = ParseRemoteMessageLine(line_))
                messages.push_back(*message);
        line_.clear();
        dropping_ = false;
    }
    return messages;
}

} // namespace vocora
