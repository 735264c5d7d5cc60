/*
 * Reports the running build's version and where it lives, and starts other programs. Every path
 * derives from the link /proc/self/exe, so the folder helpers, and with them the working folder of
 * each started program, rely on Linux's procfs. Spawn builds a null-terminated argument vector and
 * calls posix_spawn with no shell. StartProgram and RunProgram then either hand the child to a
 * detached thread that reaps it, or wait for it themselves.
 */
#include "services/ProgramInfo.h"

#include "vocora_version.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>

extern char **environ;

namespace vocora {

// A function-local static, so every caller shares one status object, built on first use.
tProgramStatus &ProgramStatus()
{
    static tProgramStatus status;
    return status;
}

std::string GetProgramVersion()
{
    // Pads minor to two digits: major 3 with minor 5 gives "3.05", and a minor of 123 stays
    // "3.123".
    std::string minor = std::to_string(VOCORA_VERSION_MINOR);
    if (minor.size() < 2)
        minor.insert(0, 2 - minor.size(), '0');
    return std::to_string(VOCORA_VERSION_MAJOR) + "." + minor;
}

bool IsPreReleaseBuild()
{
    return VOCORA_PRERELEASE;
}

std::filesystem::path GetProgramPath()
{
    std::error_code ec;
    // On failure ec is set and an empty path comes back, so GetProgramFolder then yields just "/".
    return std::filesystem::read_symlink("/proc/self/exe", ec);
}

std::string GetProgramFolder()
{
    std::string folder = GetProgramPath().parent_path().string();
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    return folder;
}

std::filesystem::path GetLibraryFolder()
{
    const std::filesystem::path program = GetProgramPath().parent_path();
    // A helper living in .../lib/vocora uses its own folder; a program in /usr/bin gets
    // /usr/lib/vocora instead.
    if (program.filename() == "vocora" && program.parent_path().filename() == "lib")
        return program;
    return program.parent_path() / "lib" / "vocora";
}

namespace {
pid_t Spawn(const std::string &path, const std::vector<std::string> &arguments, bool ownStreams = false)
{
    // argv[0] is the path itself; argv points into argvText's buffers, so argvText must outlive
    // the posix_spawn call.
    std::vector<std::string> argvText{path};
    argvText.insert(argvText.end(), arguments.begin(), arguments.end());
    std::vector<char *> argv;
    for (std::string &a : argvText)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    const std::string folder = GetProgramFolder();
    // The child starts in the program's own folder, not the caller's working folder.
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // With ownStreams the child's stdin, stdout and stderr are reopened on /dev/null: read-only
    // for stdin, write-only for the other two.
    if (ownStreams)
        for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            posix_spawn_file_actions_addopen(&actions, fd, "/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Failure is reported as pid 0, never as an error code, and callers test pid != 0.
    return rc == 0 ? pid : 0;
}

// Nobody waits for it: a helper thread reaps it so it leaves no zombie.
void ReapWhenItEnds(pid_t pid)
{
    // Detached: the thread blocks in waitpid and ends with the child. The exit status is
    // discarded.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}
} // namespace

int StartProgram(const std::string &path, const std::vector<std::string> &arguments)
{
    // It may outlive us: it holds none of our streams (a pipe we write into
    // would otherwise stay open as long as it runs).
    const pid_t pid = Spawn(path, arguments, true);
    if (pid != 0)
        ReapWhenItEnds(pid);
    return int(pid);
}

bool RunProgram(const std::string &path, const std::vector<std::string> &arguments, bool wait,
                const std::function<void()> &pump)
{
    const pid_t pid = Spawn(path, arguments);
    if (pid == 0)
        return false;
    if (!wait) {
        ReapWhenItEnds(pid);
        return true;
    }
    int status = 0;
    if (!pump) {
        // Blocking wait, retried whenever a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return true;
    }
    // Polls without blocking and returns to pump between sleeps. A waitpid error (-1) also ends
    // the loop, and the result is true either way because the program did start.
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        pump();
    }
    return true;
}

} // namespace vocora
