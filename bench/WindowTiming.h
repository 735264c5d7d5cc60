#pragma once
// What the window benchmarks share: milliseconds since a moment, waiting
// until a window has been painted, and running on a virtual X server.

#include <QApplication>
#include <QWidget>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace vocora::bench {

using tClock = std::chrono::steady_clock;

inline double Ms(tClock::time_point from)
{
    return std::chrono::duration<double, std::milli>(tClock::now() - from).count();
}

// Until the window has been painted: every pending event, paint included.
inline void Settle(QWidget &window)
{
    QApplication::processEvents();
    window.repaint();
    QApplication::processEvents();
}

// Runs `program` again with "--inner" on a virtual X server of 1280 x 800
// (xvfb-run) and answers its exit code.
inline int RunUnderXvfb(const char *program, const char *name)
{
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execlp("xvfb-run", "xvfb-run", "-a", "-s", "-screen 0 1280x800x24", program, "--inner", nullptr);
        std::fprintf(stderr, "%s: xvfb-run: ", name);
        std::perror(nullptr);
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace vocora::bench
