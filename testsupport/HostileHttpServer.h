#pragma once
// An HTTP server on 127.0.0.1 (a free port) that misbehaves on purpose once
// a request has arrived: it answers without end, answers with a server
// error, or never answers at all. Connections are served one after the
// other on a thread of its own; one that closes before sending a request
// (a client checking the server is there) is simply let go.

#include <arpa/inet.h>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace vocora::test {

class tHostileHttpServer {
public:
    enum class tManner { EndlessAnswer, ServerError, Silent };

    explicit tHostileHttpServer(tManner manner) : manner_(manner)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), length) == 0 && ::listen(listener_, 8) == 0 &&
            ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length) == 0)
            port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~tHostileHttpServer()
    {
        stop_ = true;
        thread_.join();
        ::close(listener_);
    }

    int Port() const { return port_; }
    bool RequestSeen() const { return requestSeen_; }
    // Bytes of the answer the client took before it hung up.
    long long BytesSent() const { return sent_; }
    // The client hung up on the connection that carried its request.
    bool ClosedByClient() const { return closed_; }
    bool WaitUntilClosedByClient(std::chrono::milliseconds limit) const
    {
        for (auto until = std::chrono::steady_clock::now() + limit; !closed_;) {
            if (std::chrono::steady_clock::now() > until)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

private:
    static constexpr int kPollMs = 20;

    void Serve()
    {
        while (!stop_) {
            pollfd p{listener_, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (client < 0)
                continue;
            if (ReadRequest(client)) {
                requestSeen_ = true;
                Misbehave(client);
            }
            ::close(client);
        }
    }

    bool ReadRequest(int client)
    {
        std::string request;
        char buffer[4096];
        while (!stop_) {
            pollfd p{client, POLLIN, 0};
            if (::poll(&p, 1, kPollMs) <= 0)
                continue;
            const ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
            if (n <= 0)
                return false;
            request.append(buffer, static_cast<size_t>(n));
            const size_t end = request.find("\r\n\r\n");
            if (end == std::string::npos)
                continue;
            const size_t at = request.find("Content-Length:");
            const size_t length = at < end ? std::strtoul(request.c_str() + at + 15, nullptr, 10) : 0;
            if (request.size() >= end + 4 + length)
                return true;
        }
        return false;
    }

    void Misbehave(int client)
    {
        switch (manner_) {
        case tManner::EndlessAnswer: {
            const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\n\r\n";
            ::send(client, head.data(), head.size(), MSG_NOSIGNAL);
            const std::string block(64 * 1024, 'x');
            while (!stop_) {
                pollfd p{client, POLLOUT, 0};
                if (::poll(&p, 1, kPollMs) <= 0)
                    continue;
                const ssize_t n = ::send(client, block.data(), block.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n < 0 && errno != EAGAIN) {
                    closed_ = true;
                    return;
                }
                if (n > 0)
                    sent_ += n;
            }
            return;
        }
        case tManner::ServerError: {
            // Its text even looks like a good answer offering a new version.
            const std::string answer =
                "HTTP/1.1 500 Internal Server Error\r\nContent-Length: 5\r\nConnection: close\r\n\r\nOK999";
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            return;
        }
        case tManner::Silent:
            while (!stop_) {
                pollfd p{client, POLLIN, 0};
                if (::poll(&p, 1, kPollMs) <= 0)
                    continue;
                char byte;
                if (::recv(client, &byte, 1, 0) <= 0) {
                    closed_ = true;
                    return;
                }
            }
            return;
        }
    }

    tManner manner_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<bool> requestSeen_{false};
    std::atomic<bool> closed_{false};
    std::atomic<long long> sent_{0};
    std::thread thread_;
};

} // namespace vocora::test
