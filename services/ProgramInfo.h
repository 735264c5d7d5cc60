#pragma once
// Facts about the running program (its version, where it lives, what it is
// doing right now) and starting other programs. Plain C++.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vocora {

inline constexpr const char *kMakerWebSite = "https://www.morvanesoftware.com/vocora/";

// What the program is doing right now, for dialogs that care.
struct tProgramStatus {
    bool InPlaybackMode = false;
    bool SuppressEmbedProgress = false;
};
tProgramStatus &ProgramStatus();

// "major.minor" of the build, minor with at least two digits.
std::string GetProgramVersion();
bool IsPreReleaseBuild();
// The running program's folder, ending in "/".
std::string GetProgramFolder();
std::filesystem::path GetProgramPath();
// Where the helper programs and the modules loaded on first use live
// (lib/vocora): beside bin/ for the programs in bin/, or the program's own
// folder for the helper programs that live there.
std::filesystem::path GetLibraryFolder();

// Starts `path` with the arguments (an argument vector, never a shell) in the
// program's folder. With `wait` it waits for the end, calling `pump` every
// 3 ms while it waits when one is given. False when it could not start.
bool RunProgram(const std::string &path, const std::vector<std::string> &arguments, bool wait,
                const std::function<void()> &pump = {});
// Starts it the same way without waiting; nobody needs to wait for it (it
// is reaped when it ends). Its process identifier, or 0 when it could not start.
int StartProgram(const std::string &path, const std::vector<std::string> &arguments);

} // namespace vocora
