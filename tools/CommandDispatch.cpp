/*
 * Finds argv[1] among the commands and runs it. A command with Run set is called in this process
 * once temporary files are set up. Any other is started with execv from the library folder with
 * the same arguments, so it replaces this process, and control comes back only when that start
 * fails. ParseInt is the decimal parser the subcommands share.
 */
#include "tools/Commands.h"

#include "services/ProgramInfo.h"
#include "platform/TempFiles.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <iostream>

namespace vocora::tool {

bool ParseInt(const std::string &text, int32_t &value)
{
    const char *begin = text.data(), *end = text.data() + text.size();
    // Only a '+' followed by something other than '-' is skipped, because from_chars takes no sign
    // but '-': "+5" reads as 5, while "+" and "+-5" fail.
    if (begin != end && *begin == '+' && end - begin > 1 && begin[1] != '-')
        ++begin;
    const auto [stop, ec] = std::from_chars(begin, end, value);
    // Trailing text fails the parse: "12x" stops at the x, so stop is not end.
    return ec == std::errc() && stop == end;
}

int DispatchCommand(int argc, char **argv, const std::vector<tCommand> &commands, void (*usage)(std::ostream &))
{
    const std::string name = argc > 1 ? argv[1] : "";
    for (const tCommand &c : commands) {
        if (name != c.Name)
            continue;
        if (c.Run) {
            // Before a command makes temporary files of its own: what killed
            // runs left goes, and a signal takes this run's along.
            if (const std::string warning = SetUpTempFiles(); !warning.empty())
                std::cerr << "vocora-tool: " << warning << "\n";
            return c.Run(tArgs(argv + 2, argv + argc));
        }
        const std::string program = (GetLibraryFolder() / c.Program).string();
        std::vector<char *> args(argv, argv + argc);
        // The helper gets its full path as argv[0] and everything else unchanged, the command name
        // included; the null pushed next ends the list, as execv needs.
        args[0] = const_cast<char *>(program.c_str());
        args.push_back(nullptr);
        ::execv(program.c_str(), args.data());
        std::cerr << "vocora-tool: cannot start " << program << ": " << std::strerror(errno) << "\n";
        return kExitSystemError;
    }
    std::cerr << "vocora-tool: unknown command '" << name << "'\n";
    usage(std::cerr);
    return kExitUsage;
}

} // namespace vocora::tool
