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
    if (code == kErrorNotRegularFile)
        return "not a regular file";
    return std::system_category().message(code);
}

} // namespace vocora

#include <fstream>
#include <sys/utsname.h>

namespace vocora {

std::string SystemVersionText()
{
    utsname u{};
    if (::uname(&u) != 0)
        return {};
    return std::string(u.sysname) + "." + u.release;
}

std::string DistributionText()
{
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) == 0) {
            std::string value = line.substr(12);
            if (value.size() >= 2 && (value.front() == '"' || value.front() == '\''))
                value = value.substr(1, value.size() - 2);
            return value;
        }
    }
    return {};
}

} // namespace vocora
