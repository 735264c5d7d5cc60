/*
 * Serves an HTTP endpoint on the loopback interface that accepts error reports as URL-encoded POST
 * forms, checks their fields and keeps the accepted ones. Listen must run first: it opens the
 * non-blocking listener and reads back its port. Start then launches a fixed pool of workers; each
 * polls the listener, accepts a connection, reads one request within a deadline, answers and
 * closes it. Accepted forms go into a list guarded by mutex_, which Reports copies and TakeReports
 * empties. The destructor sets stop_, which every worker checks between waits, then joins them and
 * closes the listener.
 */
#include "tools/BugReportServer.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

#include <algorithm>
#include <arpa/inet.h>
#include <cstdlib>
#include <cctype>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>
#include <utility>

namespace vocora {
namespace {

// One MiB: reading stops once a request reaches this size.
constexpr size_t kMaxRequest = 1 << 20;
constexpr int kListenQueue = 64;
// How often a waiting worker looks whether the server is closing.
constexpr int kStopCheckMs = 100;
// Bounds each blocking send through SO_SNDTIMEO.
constexpr int kSendTimeoutSeconds = 5;

// Answers -1 for anything that is not a hexadecimal digit, which Decode treats as malformed.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Form decoding: "a+b%2Bc" becomes "a b+c"; a "%" without two hex digits after it fails the whole
// value.
bool Decode(const std::string &in, std::string &out)
{
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        if (in[i] == '+') {
            out += ' ';
        } else if (in[i] == '%') {
            if (i + 2 >= in.size())
                return false;
            const int hi = HexDigit(in[i + 1]), lo = HexDigit(in[i + 2]);
            if (hi < 0 || lo < 0)
                return false;
            out += static_cast<char>(hi * 16 + lo);
            i += 2;
        } else {
            out += in[i];
        }
    }
    return true;
}

// The body length is set explicitly and the connection is closed after the reply.
void Send(int fd, const std::string &status, const std::string &body)
{
    const std::string reply = "HTTP/1.1 " + status + "\r\nContent-Type: text/plain\r\nContent-Length: " +
                              std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
    size_t done = 0;
    while (done < reply.size()) {
        // MSG_NOSIGNAL keeps a client that already closed from raising SIGPIPE; partial sends loop
        // until all is out, and an error or send timeout abandons the reply.
        const ssize_t n = ::send(fd, reply.data() + done, reply.size() - done, MSG_NOSIGNAL);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

} // namespace

tReferenceBugServer::tReferenceBugServer(tOptions options) : options_(std::move(options)) {}

tReferenceBugServer::~tReferenceBugServer()
{
    // Set before joining, so every worker leaves its loop at its next check of stop_.
    stop_ = true;
    for (auto &w : workers_)
        w.join();
    // Closed only after the joins, so no worker still polls it.
    if (listener_ >= 0)
        ::close(listener_);
}

bool tReferenceBugServer::Listen()
{
    // Non-blocking: the workers all wait for the listener, and a connection
    // that another worker took first must not leave the rest blocked.
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0)
        return false;
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // Loopback only: nothing outside this machine can reach the server.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(options_.Port));
    if (::bind(listener_, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0 ||
        ::listen(listener_, kListenQueue) != 0)
        return false;
    // With Port 0 the system picks a free port; getsockname reads back which one it chose, for
    // port_.
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr *>(&address), &length);
    port_ = ntohs(address.sin_port);
    return true;
}

// Requires Listen to have succeeded, because every worker polls listener_.
void tReferenceBugServer::Start()
{
    // A fixed pool: however many clients connect, no more threads than this
    // run, and each is joined when the server closes.
    for (int i = 0; i < std::max(1, options_.MaxClients); ++i)
        workers_.emplace_back([this] { Work(); });
}

void tReferenceBugServer::Work()
{
    while (!stop_) {
        pollfd p{listener_, POLLIN, 0};
        // The 100 ms timeout lets the loop notice stop_ even when no client comes.
        if (::poll(&p, 1, kStopCheckMs) <= 0)
            continue;
        // Several workers wake for one connection; those that lose the race get an error from the
        // non-blocking accept and go back to waiting.
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
            continue;
        ++connections_;
        // A client that stops reading our answer must not hold the worker.
        const timeval sendLimit{kSendTimeoutSeconds, 0};
        ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &sendLimit, sizeof sendLimit);
        Handle(client);
        ::close(client);
    }
}

// A request is answered only if it is complete, a POST to /errorreport.php with the form content
// type, decodable and passing CheckReport; a timeout, an early close or a missing header end
// leaves it unanswered.
void tReferenceBugServer::Handle(int client)
{
    // The whole request within the time limit, however slowly it trickles.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(options_.ClientTimeoutMs);
    std::string request;
    size_t headerEnd = std::string::npos;
    size_t contentLength = 0;
    char buffer[4096];
    while (request.size() < kMaxRequest) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (stop_ || left.count() <= 0)
            return;
        pollfd p{client, POLLIN, 0};
        // Waits at most 100 ms at a time so stop_ and the deadline are checked between waits.
        const int ready = ::poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), kStopCheckMs)));
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        // Reads no more than what keeps the request within kMaxRequest.
        const ssize_t n = ::recv(client, buffer, std::min(sizeof buffer, kMaxRequest - request.size()), 0);
        if (n <= 0)
            return; // a connection that only checked the server is there
        request.append(buffer, static_cast<size_t>(n));
        // The headers are parsed once, when the blank line ending them first appears; 17 is the
        // length of "\r\ncontent-length:".
        if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
            const std::string headers = LowerCase(request.substr(0, headerEnd));
            const size_t at = headers.find("\r\ncontent-length:");
            if (at != std::string::npos)
                contentLength = std::strtoul(headers.c_str() + at + 17, nullptr, 10);
        }
        // Complete once the body holds Content-Length bytes; without that header, once the headers
        // end.
        if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + contentLength)
            break;
    }
    if (headerEnd == std::string::npos)
        return;
    const std::string head = request.substr(0, headerEnd);
    // Anything after Content-Length bytes is ignored.
    const std::string body = request.substr(headerEnd + 4, contentLength);
    if (head.rfind("POST /errorreport.php ", 0) != 0)
        return Send(client, "404 Not Found", "ERROR no such page");
    if (LowerCase(head).find("\r\ncontent-type: application/x-www-form-urlencoded") == std::string::npos)
        return Send(client, "400 Bad Request", "ERROR wrong content type");
    tFields fields;
    if (!DecodeForm(body, fields))
        return Send(client, "400 Bad Request", "ERROR malformed form");
    // Rejected reports are answered with the reason and are not stored.
    if (const std::string why = CheckReport(fields); !why.empty())
        return Send(client, "400 Bad Request", "ERROR " + why);
    {
        std::lock_guard lock(mutex_);
        reports_.push_back(fields);
    }
    // The delay comes after storing, so a test sees the report before the client gets its answer.
    if (options_.DelayMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(options_.DelayMs));
    Send(client, "200 OK", options_.Answer);
}

// Splits on "&" and "=" and decodes both sides; a pair without "=" fails the whole form, so an
// empty body or a trailing "&" is malformed, and a repeated name keeps its last value.
bool tReferenceBugServer::DecodeForm(const std::string &body, tFields &fields)
{
    size_t start = 0;
    // The "<=" runs one pass even for an empty body or after a final "&".
    while (start <= body.size()) {
        size_t end = body.find('&', start);
        if (end == std::string::npos)
            end = body.size();
        const std::string pair = body.substr(start, end - start);
        const size_t eq = pair.find('=');
        if (eq == std::string::npos)
            return false;
        std::string name, value;
        if (!Decode(pair.substr(0, eq), name) || !Decode(pair.substr(eq + 1), value))
            return false;
        fields[name] = value;
        start = end + 1;
    }
    return true;
}

// Answers an empty string for an acceptable report, else the reason for refusing it.
std::string tReferenceBugServer::CheckReport(const tFields &fields)
{
    for (const char *name : {"valid", "version", "msg", "class", "os", "sp", "windows"})
        if (!fields.count(name))
            return std::string("missing field ") + name;
    if (fields.at("valid") != "2")
        return "unknown report format";
    char *end = nullptr;
    // The count must be a whole number from 0 to 10000 with nothing after it.
    const long windows = std::strtol(fields.at("windows").c_str(), &end, 10);
    if (*end || windows < 0 || windows > 10000)
        return "bad window count";
    // Each of win0 up to win(count − 1) must be present: a count of 2 needs win0 and win1.
    for (long i = 0; i < windows; ++i)
        if (!fields.count("win" + std::to_string(i)))
            return "missing window " + std::to_string(i);
    return {};
}

// A copy under the lock; the stored reports stay.
std::vector<tReferenceBugServer::tFields> tReferenceBugServer::Reports() const
{
    std::lock_guard lock(mutex_);
    return reports_;
}

// Hands back the stored reports and leaves the list empty, so the next call sees only newer ones.
std::vector<tReferenceBugServer::tFields> tReferenceBugServer::TakeReports()
{
    std::lock_guard lock(mutex_);
    return std::exchange(reports_, {});
}

// Each name and value passes through EscapeForTerminal before it is printed, one per indented line
// under a numbered heading.
std::string ReportForTerminal(size_t number, const tReferenceBugServer::tFields &fields)
{
    std::string text = "report " + std::to_string(number) + "\n";
    for (const auto &[name, value] : fields)
        text += "  " + EscapeForTerminal(name) + " = " + EscapeForTerminal(value) + "\n";
    return text;
}

} // namespace vocora
