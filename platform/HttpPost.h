#pragma once
// One HTTP POST made in the steps a reporter shows the user: open the
// internet, connect to the server, open the request, add a header, send,
// then read the answer in small pieces. On libcurl.
//
// Connecting and sending only start their exchange; Progress() moves it on
// without waiting, so that the window calling it between its events stays
// responsive, and Cancel() ends it at once.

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

enum class tHttpProgress { Working, Succeeded, Failed };

class tHttpPost {
public:
    tHttpPost();
    ~tHttpPost();
    tHttpPost(const tHttpPost &) = delete;
    tHttpPost &operator=(const tHttpPost &) = delete;

    // Each answers false on failure; ErrorText says why. Connect and Send
    // start an exchange that Progress() carries on.
    bool OpenInternet(const std::string &agent);
    bool Connect(const tHttpServer &server);
    bool OpenRequest(const std::string &path);
    bool AddHeader(const std::string &line);
    // At most `maxAnswer` bytes of the answer are kept; once they are in, the
    // rest is not read at all. An answer whose status is not 2xx fails.
    bool Send(const std::string &body, size_t maxAnswer);
    // Up to `size` bytes of the answer, in order; empty at its end.
    std::string Read(size_t size);

    // The started exchange: Working while it runs, then how it ended.
    tHttpProgress Progress();
    // Ends the exchange and closes every connection; nothing more is sent.
    void Cancel();

    const std::string &ErrorText() const { return error_; }

private:
    struct tState;
    std::unique_ptr<tState> state_;
    std::string error_;
};

} // namespace vocora
