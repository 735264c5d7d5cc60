#pragma once
// A reference bug-report server: accepts the crash reporter's POST to
// /errorreport.php, checks its fields and answers "OK" with the latest
// version number. Listens on the loopback address only. Used by the tests and
// by whoever sets up a server of their own, so it holds its own against
// clients that connect and never speak, speak slowly or send garbage: a fixed
// number of clients is served at once (the others wait in the listen queue),
// each has a time limit, and what it sends is kept within a size.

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
        int MaxClients = 8;            // served at once
        int ClientTimeoutMs = 10000;   // for a client's whole request
    };
    using tFields = std::map<std::string, std::string>;

    explicit tReferenceBugServer(tOptions options);
    ~tReferenceBugServer();

    // Binds 127.0.0.1; false when that fails. Start serves on MaxClients
    // threads until the server is destroyed, which joins them.
    bool Listen();
    void Start();
    int Port() const { return port_; }

    // The reports received so far, decoded. TakeReports hands them over and
    // keeps no more (a server that runs for long keeps nothing it has shown).
    std::vector<tFields> Reports() const;
    std::vector<tFields> TakeReports();
    int Connections() const { return connections_; }

    // Decodes an url-encoded form; false when it is malformed.
    static bool DecodeForm(const std::string &body, tFields &fields);
    // Why a report is not well formed, or empty when it is.
    static std::string CheckReport(const tFields &fields);

private:
    void Work();
    void Handle(int client);

    tOptions options_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> connections_{0};
    std::vector<std::thread> workers_;
    mutable std::mutex mutex_;
    std::vector<tFields> reports_;
};

// A report as the server's terminal shows it: a heading, then one field a
// line. Names and values are escaped, so that nothing a client sends can move
// the cursor, retitle the window or otherwise steer the terminal.
std::string ReportForTerminal(size_t number, const tReferenceBugServer::tFields &fields);

} // namespace vocora
