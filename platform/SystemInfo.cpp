/*
 * Answers small questions about the running system through POSIX calls: where temporary files go,
 * whether a folder is private to this user, a millisecond tick, error texts, and the kernel's and
 * the distribution's names. PrivateTempFolder builds on TempFolder and PrivateFolderProblem: it
 * makes the per-user folder, then vets whatever is found at that name.
 */
#include "platform/SystemInfo.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace vocora {

std::filesystem::path TempFolder()
{
    std::error_code ec;
    auto dir = std::filesystem::temp_directory_path(ec);
    // When the standard library reports an error finding a temporary folder, /tmp is used.
    return ec ? std::filesystem::path("/tmp") : dir;
}

std::string PrivateFolderProblem(const std::filesystem::path &folder)
{
    const std::string name = folder.string() + ": ";
    struct stat st{};
    // lstat: a link is judged itself, never the folder it points at.
    if (::lstat(folder.c_str(), &st) != 0)
        return name + SystemErrorText(errno);
    if (S_ISLNK(st.st_mode))
        return name + "is a symbolic link, not a folder of our own";
    if (!S_ISDIR(st.st_mode))
        return name + "is not a folder";
    // Example: a folder owned by uid 0, checked while running as uid 1000, gives "belongs to user
    // 0, not to this user (1000)".
    if (st.st_uid != ::getuid())
        return name + "belongs to user " + std::to_string(st.st_uid) + ", not to this user (" +
               std::to_string(::getuid()) + ")";
    // Any group or other permission bit fails the check; the mode shown keeps the setuid, setgid
    // and sticky bits too, as in 0755 or 1777.
    if (st.st_mode & (S_IRWXG | S_IRWXO)) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        return name + "is open to other users (mode " + mode + "), it must be 0700";
    }
    return {};
}

std::filesystem::path PrivateTempFolder(std::string &problem)
{
    const std::filesystem::path folder = TempFolder() / ("vocora-" + std::to_string(::getuid()));
    // EEXIST is not an error here: an existing name is judged by PrivateFolderProblem, which
    // refuses a link, a non-folder or another user's folder.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        problem = folder.string() + ": " + SystemErrorText(errno);
        return {};
    }
    problem = PrivateFolderProblem(folder);
    // An unusable folder answers an empty path, with problem already filled in.
    return problem.empty() ? folder : std::filesystem::path();
}

uint32_t TickCount()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Computed in 64 bits and then truncated, so the value wraps to 0 after 2^32 ms, about 49.7
    // days.
    const uint64_t ms = static_cast<uint64_t>(ts.tv_sec) * 1000u + static_cast<uint64_t>(ts.tv_nsec) / 1000000u;
    return static_cast<uint32_t>(ms);
}

std::string SystemErrorText(int code, std::string (*translate)(std::string_view))
{
    // Negative codes are not errno values, so the system category is not asked about them.
    if (code < 0) {
        const std::string unknown = translate ? translate("Unknown Error") : std::string("Unknown Error");
        return unknown + " (" + std::to_string(code) + ")";
    }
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
        // The prefix must start at position 0; the value starts after its 12 characters. When the
        // value starts with a quote, its first and last characters are dropped.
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
