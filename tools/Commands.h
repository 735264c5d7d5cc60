#pragma once
// The subcommands of vocora-tool. Each takes the arguments after its name and
// answers the process exit code; each lives in a file of its own.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace vocora::tool {

using tArgs = std::vector<std::string>;

struct tCommand {
    const char *Name;
    const char *Usage;
    // The command's code in this program; or, when empty, the helper program
    // in lib/vocora/ that holds it (so that a command loads only the
    // libraries it uses).
    int (*Run)(const tArgs &args);
    const char *Program = nullptr;
};

// Runs argv[1] as one of `commands` with the arguments after it: in this
// process, or by replacing this process with the helper program that holds
// it. Unknown commands print `usage` to stderr and answer kExitUsage.
int DispatchCommand(int argc, char **argv, const std::vector<tCommand> &commands, void (*usage)(std::ostream &));

int RunDump(const tArgs &args);
int RunInfo(const tArgs &args);
int RunResave(const tArgs &args);
int RunSuppress(const tArgs &args);
int RunMedia(const tArgs &args);
int RunImport(const tArgs &args);
int RunExportLrc(const tArgs &args);
int RunConvert(const tArgs &args);
int RunPicture(const tArgs &args);
int RunRender(const tArgs &args);
int RunFind(const tArgs &args);
int RunCodes(const tArgs &args);
int RunExportVideo(const tArgs &args);

// A whole decimal number (a leading '+' allowed).
bool ParseInt(const std::string &text, int32_t &value);
// A size as WxH within the bitmap limits (in the drawing programs only).
bool ParseSize(const std::string &text, int32_t &width, int32_t &height);

// Exit codes shared by the subcommands.
inline constexpr int kExitOk = 0;
inline constexpr int kExitSystemError = 1;
inline constexpr int kExitNotASong = 2;
inline constexpr int kExitNotAWave = kExitNotASong; // the input is not of the kind the command reads
inline constexpr int kExitDamagedSong = kExitNotASong; // nor whole
inline constexpr int kExitUsage = 64;

} // namespace vocora::tool
