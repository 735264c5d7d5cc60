#pragma once
// The tray remote's messages travel as one decimal number a line on the
// local socket.

#include <optional>
#include <string>
#include <string_view>

namespace vocora {

// The message of one line: blanks around it are ignored, a sign is allowed,
// anything else (or a number beyond int) is no message.
std::optional<int> ParseRemoteMessageLine(std::string_view line);
// The line that carries a message, newline included.
std::string RemoteMessageLine(int message);

} // namespace vocora
