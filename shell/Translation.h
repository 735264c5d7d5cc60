#pragma once
// Every text the program shows passes through Translate. UTF-8 in and out.

#include <string>
#include <string_view>

namespace vocora {

std::string Translate(std::string_view text);

} // namespace vocora
