#pragma once
// A raw pseudo-terminal standing in for one of the ports, and what arrives
// on its other end.

#include "playback/PortMessageIO.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace vocora::test {

struct tFakePort {
    int Master = -1;
    int Slave = -1;
    explicit tFakePort(const std::string &portName)
    {
        Master = ::posix_openpt(O_RDWR | O_NOCTTY);
        ::grantpt(Master);
        ::unlockpt(Master);
        const std::string name = ::ptsname(Master);
        // The writer leaves the line's settings alone: make it raw, as the
        // serial line of a device would be.
        Slave = ::open(name.c_str(), O_RDWR | O_NOCTTY);
        termios raw{};
        ::tcgetattr(Slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(Slave, TCSANOW, &raw);
        tPortDevices::Instance().MapPort(portName, name);
    }
    ~tFakePort()
    {
        tPortDevices::Instance().ResetMapping();
        ::close(Slave);
        ::close(Master);
    }
    // What arrived within `ms` (and shortly after).
    std::string Received(int ms = 200)
    {
        std::string got;
        pollfd p{Master, POLLIN, 0};
        while (::poll(&p, 1, ms) == 1) {
            char buf[64];
            const ssize_t n = ::read(Master, buf, sizeof buf);
            if (n <= 0)
                break;
            got.append(buf, static_cast<size_t>(n));
            ms = 20;
        }
        return got;
    }
};

} // namespace vocora::test
