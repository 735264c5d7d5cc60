#pragma once
// The tray remote's messages travel as one decimal number a line on the
// local socket.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// The message of one line: blanks around it are ignored, a sign is allowed,
// anything else (or a number beyond int) is no message.
std::optional<int> ParseRemoteMessageLine(std::string_view line);
// The line that carries a message, newline included.
std::string RemoteMessageLine(int message);

// The longest line that can carry a message, newline included.
inline constexpr size_t kMaxRemoteMessageLine = 32;

// Cuts what arrives on a connection, in whatever pieces, into lines and reads
// their messages. A line longer than kMaxRemoteMessageLine is dropped whole,
// up to its newline: its tail is not a message of its own. Holds at most one
// line's worth of bytes, however much arrives.
class tRemoteMessageReader {
public:
    std::vector<int> Feed(std::string_view bytes);

private:
    std::string line_;
    bool dropping_ = false;
};

} // namespace vocora
