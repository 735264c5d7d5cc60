#include "platform/SystemInfo.h"

#include <cstring>
#include <ctime>
#include <system_error>

namespace vocora {

std::filesystem::path TempFolder()
{
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    return ec ? std::filesystem::path("/tmp") : dir;
}

uint32_t TickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

std::string SystemErrorText(int code, std::string (*translate)(std::string_view))
{
    if (code < 0) {
        const std::string unknown = translate ? translate("Unknown Error") : std::string("Unknown Error");
        return unknown + " (" + std::to_string(code) + ")";
    }
    return std::system_category().message(code);
}

} // namespace vocora
