// The reference bug-report server against clients that do not play fair.
#include "testsupport/ProcessStatus.h"
#include "tools/BugReportServer.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vocora;
using namespace std::chrono_literals;

namespace {

int ConnectTo(int port, bool wait)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | (wait ? 0 : SOCK_NONBLOCK), 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    return fd;
}

// Posts a report as the crash reporter does and answers the whole reply.
std::string Post(int port, const std::string &body)
{
    const int fd = ConnectTo(port, true);
    const std::string request = "POST /errorreport.php HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                                "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                                std::to_string(body.size()) + "\r\n\r\n" + body;
    ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
    std::string reply;
    char buffer[1024];
    pollfd p{fd, POLLIN, 0};
    while (::poll(&p, 1, 5000) > 0) {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        reply.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return reply;
}

const std::string kReport = "valid=2&version=1%2E0&msg=m&class=k&os=o&sp=s&windows=0";

int ThreadCount()
{
    return static_cast<int>(std::distance(std::filesystem::directory_iterator("/proc/self/task"),
                                          std::filesystem::directory_iterator()));
}

} // namespace

TEST(BugReportServer, ManyBareConnectionsKeepItsThreadsAndMemoryBounded)
{
    tReferenceBugServer server({0, "OK000", 0, 4, 200});
    ASSERT_TRUE(server.Listen());
    server.Start();
    const int threads = ThreadCount();
    // Thread stacks that are never given back show in the virtual size.
    const long virtualKb = test::ProcessStatusKb("VmSize");

    // Connections that never say a word, all at once.
    std::vector<int> clients;
    for (int i = 0; i < 400; ++i)
        clients.push_back(ConnectTo(server.Port(), false));
    int mostThreads = 0;
    for (auto until = std::chrono::steady_clock::now() + 1500ms; std::chrono::steady_clock::now() < until;) {
        mostThreads = std::max(mostThreads, ThreadCount());
        std::this_thread::sleep_for(10ms);
    }
    EXPECT_LE(mostThreads, threads) << "a thread per connection";
    EXPECT_GT(server.Connections(), 4) << "idle clients are let go, so the next ones are served";

    for (int fd : clients)
        ::close(fd);
    std::this_thread::sleep_for(500ms);
    EXPECT_LT(test::ProcessStatusKb("VmSize") - virtualKb, 64 * 1024) << "memory of finished connections is given back";

    // Still serving once the crowd is gone.
    const std::string reply = Post(server.Port(), kReport);
    EXPECT_EQ(reply.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << reply;
    EXPECT_EQ(server.Reports().size(), 1u);
}

TEST(BugReportServer, AClientThatTricklesIsCutOffAtItsTimeLimit)
{
    tReferenceBugServer server({0, "OK000", 0, 2, 300});
    ASSERT_TRUE(server.Listen());
    server.Start();
    const int fd = ConnectTo(server.Port(), true);
    const std::string request = "POST /errorreport.php HTTP/1.1\r\nContent-Length: 100000\r\n\r\n";
    const auto start = std::chrono::steady_clock::now();
    bool cutOff = false;
    // One byte every 50 ms: each wait is short, the whole never arrives.
    for (size_t i = 0; std::chrono::steady_clock::now() - start < 3s && !cutOff; ++i) {
        ::send(fd, &request[i % request.size()], 1, MSG_NOSIGNAL);
        std::this_thread::sleep_for(50ms);
        char byte;
        cutOff = ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
    }
    ::close(fd);
    EXPECT_TRUE(cutOff);
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1500ms);
}

TEST(BugReportServer, WhatAClientSendsIsPrintedEscaped)
{
    tReferenceBugServer server({0, "OK000", 0});
    ASSERT_TRUE(server.Listen());
    server.Start();
    // A title-setting terminal sequence, a carriage return that would hide
    // what came before it, a C1 control, a direction override, a byte that is
    // not UTF-8, and text that is fine as it is.
    const std::string body = kReport + "&evil=%1B%5D0%3Bevil%07&cr=shown%0Dhidden&csi=%C2%9B2J&rtl=a%E2%80%AEb"
                                       "&bad=%FF%C3&fine=%C5%81%C3%B3d%C5%BA+50%25+%5Cn";
    ASSERT_NE(Post(server.Port(), body).find("OK000"), std::string::npos);
    const auto reports = server.TakeReports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(server.Reports().empty()) << "handed over, not kept";
    const std::string shown = ReportForTerminal(1, reports[0]);
    for (const char *line : {"  evil = \\x1b]0;evil\\x07\n", "  cr = shown\\rhidden\n", "  csi = \\xc2\\x9b2J\n",
                             "  rtl = a\\xe2\\x80\\xaeb\n", "  bad = \\xff\\xc3\n", "  fine = \xC5\x81\xC3\xB3" "d\xC5\xBA 50% \\\\n\n"})
        EXPECT_NE(shown.find(line), std::string::npos) << line << "\nin\n" << shown;
    for (char c : shown)
        EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << "control byte " << int(c);
}
