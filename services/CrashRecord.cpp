#include "services/CrashRecord.h"

#include "platform/RegularFile.h"

#include <array>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <cerrno>
#include <sstream>
#include <unistd.h>

namespace vocora {
namespace {

constexpr std::array kFatalSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int64_t kMaxCrashRecordSize = 4096;

// Filled before any handler can run; the handler only reads them.
char gRecordPath[4096];
char gVersion[64];

// Appends a decimal number without anything that is not async-signal-safe.
size_t AppendNumber(char *out, long value)
{
    char digits[24];
    size_t n = 0;
    const bool negative = value < 0;
    unsigned long v = negative ? 0UL - static_cast<unsigned long>(value) : static_cast<unsigned long>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v);
    size_t at = 0;
    if (negative)
        out[at++] = '-';
    while (n)
        out[at++] = digits[--n];
    return at;
}

size_t AppendText(char *out, const char *text)
{
    const size_t n = std::strlen(text);
    std::memcpy(out, text, n);
    return n;
}

void OnFatalSignal(int signal)
{
    char record[256];
    size_t n = AppendText(record, "signal ");
    n += AppendNumber(record + n, signal);
    n += AppendText(record + n, "\npid ");
    n += AppendNumber(record + n, static_cast<long>(::getpid()));
    n += AppendText(record + n, "\nversion ");
    n += AppendText(record + n, gVersion);
    record[n++] = '\n';
    const int fd = ::open(gRecordPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
        [[maybe_unused]] const ssize_t written = ::write(fd, record, n);
        ::close(fd);
    }
    // The handler was reset on entry: the signal now does what it always does.
    ::raise(signal);
}

} // namespace

std::string tCrashRecord::SignalName() const
{
    const char *abbreviation = sigabbrev_np(Signal);
    return abbreviation ? std::string("SIG") + abbreviation : "signal " + std::to_string(Signal);
}

std::string tCrashRecord::Description() const
{
    const char *text = sigdescr_np(Signal);
    return text ? text : "unknown signal";
}

void InstallCrashRecorder(const std::string &path, const std::string &version)
{
    std::snprintf(gRecordPath, sizeof gRecordPath, "%s", path.c_str());
    std::snprintf(gVersion, sizeof gVersion, "%s", version.c_str());
    // Its own stack, so that running out of stack is recorded too.
    static std::array<char, 64 * 1024> alternateStack;
    stack_t stack{};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    ::sigaltstack(&stack, nullptr);
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_flags = SA_RESETHAND | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        ::sigaction(signal, &action, nullptr);
}

std::optional<tCrashRecord> TakeCrashRecord(const std::string &path)
{
    // The record is three short lines; anything else at its place is not one
    // of ours (and a FIFO there would hang the start).
    std::string text;
    const int error = ReadRegularFile(path, kMaxCrashRecordSize, text);
    if (error == EFBIG)
        std::remove(path.c_str());
    if (error != 0)
        return std::nullopt;
    std::istringstream in(text);
    tCrashRecord record;
    std::string word;
    while (in >> word) {
        if (word == "signal")
            in >> record.Signal;
        else if (word == "pid")
            in >> record.ProcessId;
        else if (word == "version")
            in >> record.Version;
    }
    std::remove(path.c_str());
    if (record.Signal <= 0)
        return std::nullopt;
    return record;
}

} // namespace vocora
