#pragma once
// A reference bug-report server: accepts the crash reporter's POST to
// /errorreport.php, checks its fields and answers "OK" with the latest
// version number. Listens on the loopback address only. Used by the tests and
// by whoever sets up a server of their own.

#include <atomic>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vocora {

class tReferenceBugServer {
public:
    struct tOptions {
        int Port = 0;                  // 0: any free port
        std::string Answer = "OK000";  // the answer to a well-formed report
        int DelayMs = 0;               // wait this long before answering
    };
    using tFields = std::map<std::string, std::string>;

    explicit tReferenceBugServer(tOptions options);
    ~tReferenceBugServer();

    // Binds 127.0.0.1; false when that fails. Serve runs the loop here;
    // Start runs it on a thread until the server is destroyed. Each
    // connection is served on a thread of its own.
    bool Listen();
    void Serve();
    void Start();
    int Port() const { return port_; }

    // The reports received so far, decoded, and the answers given to them.
    std::vector<tFields> Reports() const;
    int Connections() const { return connections_; }

    // Decodes an url-encoded form; false when it is malformed.
    static bool DecodeForm(const std::string &body, tFields &fields);
    // Why a report is not well formed, or empty when it is.
    static std::string CheckReport(const tFields &fields);

private:
    void Handle(int client);

    tOptions options_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::thread thread_;
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::vector<tFields> reports_;
};

} // namespace vocora
