#pragma once
// Small facts about the running system that the Windows program took from
// its API: the temporary folder, the tick count and error texts.

#include <cstdint>
#include <filesystem>
#include <string>

namespace vocora {

// The folder for temporary files ($TMPDIR, else /tmp).
std::filesystem::path TempFolder();

// Why `folder` cannot hold files that only this user may reach, or empty when
// it can: it must be a folder itself (not a link to one), owned by this user
// and closed to the group and to others. The answer names the folder.
std::string PrivateFolderProblem(const std::filesystem::path &folder);

// This user's own folder in the shared temporary folder (vocora-<uid>), made
// with mode 0700 when missing. Another user can make that name first, or
// leave a link there: empty then, and `problem` says why.
std::filesystem::path PrivateTempFolder(std::string &problem);

// Milliseconds since the system started, wrapping at 2^32 like GetTickCount.
uint32_t TickCount();

// The system's message for an error code (errno value). A negative code gives
// "Unknown Error (code)", with "Unknown Error" passed through `translate`.
std::string SystemErrorText(int code, std::string (*translate)(std::string_view) = nullptr);

} // namespace vocora

namespace vocora {

// The system's name and kernel version ("Linux.6.1.0-18-amd64") and the
// distribution's name ("Debian GNU/Linux 12 (bookworm)").
std::string SystemVersionText();
std::string DistributionText();

} // namespace vocora
