#pragma once
// Timing whole processes, start-up included, for the benchmarks that set a
// program against another side by side.

#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace vocora::bench {

using tClock = std::chrono::steady_clock;

inline double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Starts a program with its output thrown away; answers its pid or -1.
inline pid_t Start(const std::vector<std::string> &args, const std::vector<std::string> &extraEnvironment = {})
{
    std::vector<char *> argv;
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<std::string> envText(extraEnvironment);
    for (char **e = environ; *e; ++e)
        envText.emplace_back(*e);
    std::vector<char *> envp;
    for (std::string &e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawn(&pid, args[0].c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return rc == 0 ? pid : -1;
}

// Wall milliseconds of one run, or a negative number when it failed.
inline double TimeRun(const std::vector<std::string> &args)
{
    const auto start = tClock::now();
    const pid_t pid = Start(args);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1;
    return std::chrono::duration<double, std::milli>(tClock::now() - start).count();
}

struct tPair {
    double A = 0, B = 0;
    bool Ok = true;
};

// A and B in turn after one warm-up run of each; the medians.
inline tPair SideBySide(const std::vector<std::string> &a, const std::vector<std::string> &b, int runs)
{
    TimeRun(a);
    TimeRun(b);
    std::vector<double> ta, tb;
    tPair p;
    for (int i = 0; i < runs; ++i) {
        const double x = TimeRun(a), y = TimeRun(b);
        p.Ok = p.Ok && x >= 0 && y >= 0;
        ta.push_back(x);
        tb.push_back(y);
    }
    p.A = Median(ta);
    p.B = Median(tb);
    return p;
}

} // namespace vocora::bench
