#pragma once
// Runs the built vocora-tool (or another built program) as a script would
// and keeps what it printed.

#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace vocora::test {

struct tRun {
    int Exit;
    std::string Out;
};

// Runs a built program with `arguments` as a shell would take them; both
// output streams are kept. `environment` ("NAME=value ") is set for the
// program alone.
inline tRun RunProgram(const std::string &program, const std::string &arguments,
                       const std::string &environment = {})
{
    const std::string command = environment + program + " " + arguments + " 2>&1";
    FILE *p = ::popen(command.c_str(), "r");
    tRun run{-1, {}};
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0)
        run.Out.append(buffer, n);
    const int status = ::pclose(p);
    run.Exit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

#ifdef VOCORA_TOOL
inline tRun RunTool(const std::string &arguments, const std::string &environment = {})
{
    return RunProgram(VOCORA_TOOL, arguments, environment);
}
#endif

inline std::string Quote(const std::filesystem::path &p)
{
    return "'" + p.string() + "'";
}

} // namespace vocora::test
