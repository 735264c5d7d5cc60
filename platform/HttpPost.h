#pragma once
// One HTTP POST made in the steps a reporter shows the user: open the
// internet, connect to the server, open the request, add a header, send,
// then read the answer in small pieces. On libcurl.

#include <cstddef>
#include <memory>
#include <string>

namespace vocora {

struct tHttpServer {
    std::string Host;  // a name or address, with ":port" when not the usual one
    bool Https = false;
    long ConnectTimeoutSeconds = 15;
    long TransferTimeoutSeconds = 60; // no answer within this ends the exchange
};

class tHttpPost {
public:
    tHttpPost();
    ~tHttpPost();
    tHttpPost(const tHttpPost &) = delete;
    tHttpPost &operator=(const tHttpPost &) = delete;

    // Each answers false on failure; ErrorText says why.
    bool OpenInternet(const std::string &agent);
    bool Connect(const tHttpServer &server);
    bool OpenRequest(const std::string &path);
    bool AddHeader(const std::string &line);
    bool Send(const std::string &body);
    // Up to `size` bytes of the answer, in order; empty at its end.
    std::string Read(size_t size);

    const std::string &ErrorText() const { return error_; }

private:
    struct tState;
    std::unique_ptr<tState> state_;
    std::string error_;
};

} // namespace vocora
