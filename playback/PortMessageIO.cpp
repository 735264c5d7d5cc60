/*
 * Turns hexadecimal message text into bytes and writes them to the device behind a port name, with
 * one open handle at a time. tPortDevices is a process-wide table from names such as "COM1" to
 * device paths. OpenPort looks the name up there and keeps the descriptor in the file-level gPort;
 * WriteHexMessage writes through it and ClosePort releases it. SendPortMessage runs these three in
 * order, so no handle outlives a single message. EncodeMessageText builds message text from
 * characters, and CheckHexMessage validates text the user typed.
 */
#include "playback/PortMessageIO.h"

#include "platform/Text.h"

#include <cctype>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace vocora {
namespace {

constexpr const char *kHexDigits = "0123456789ABCDEF";
// Together these set WriteHexMessage's time-out: a 3-byte message gets 3 × 10 + 10 = 40 ms.
constexpr int kWriteMsPerByte = 10;
constexpr int kWriteMsConstant = 10;

// Holds the descriptor of the open port, or -1 when none is open; OpenPort, WriteHexMessage and
// ClosePort share it.
int gPort = -1;

// Returns 0-15 for a hex digit of either case and -1 for anything else.
int DigitValue(char c)
{
    const char upper = UpperCaseChar(c);
    for (int i = 0; i < 16; ++i)
        if (kHexDigits[i] == upper)
            return i;
    return -1;
}

} // namespace

tPortDevices::tPortDevices()
{
    ResetMapping();
}

tPortDevices &tPortDevices::Instance()
{
    // Built on first use, so the default mapping exists before any lookup or MapPort call.
    static tPortDevices devices;
    return devices;
}

const std::vector<std::string> &tPortDevices::PortNames()
{
    // A fixed list of the names ResetMapping creates; remapping a port does not change it.
    static const std::vector<std::string> names = {"COM1", "COM2", "COM3", "COM4", "LPT1", "LPT2", "LPT3"};
    return names;
}

void tPortDevices::ResetMapping()
{
    // Clearing first drops every user mapping, so a reset returns to the seven defaults.
    devices_.clear();
    for (int i = 0; i < 4; ++i)
        devices_["COM" + std::to_string(i + 1)] = "/dev/ttyS" + std::to_string(i);
    for (int i = 0; i < 3; ++i)
        devices_["LPT" + std::to_string(i + 1)] = "/dev/lp" + std::to_string(i);
}

std::string tPortDevices::DeviceFor(const std::string &portName) const
{
    // The lookup is upper-cased, so "com1" finds "COM1"; an unknown name gives the empty string,
    // which OpenPort refuses.
    const auto it = devices_.find(UpperCase(portName));
    return it == devices_.end() ? std::string() : it->second;
}

void tPortDevices::MapPort(const std::string &portName, const std::string &device)
{
    const auto it = devices_.find(portName);
    // An empty device path leaves the current mapping as it is.
    if (it != devices_.end() && !device.empty())
        it->second = device;
}

uint8_t HexPairToByte(char first, char second)
{
    return static_cast<uint8_t>(16 * DigitValue(first) + DigitValue(second));
}

std::vector<uint8_t> DecodeHexMessage(std::string_view text)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i + 1 < text.size(); i += 2)
        bytes.push_back(HexPairToByte(text[i], text[i + 1]));
    return bytes;
}

std::string EncodeMessageText(std::string_view bytes)
{
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // The high nibble comes first, so byte 0x41 becomes "41".
        out += kHexDigits[b >> 4];
        out += kHexDigits[b & 15];
    }
    // The line-end pair is appended as text, so "AB" encodes to "41420A0D".
    return out + "0A0D";
}

tHexCheck CheckHexMessage(std::string_view text)
{
    // Characters are checked before the length, so "0G0" reports NotHex rather than OddLength;
    // empty text is Ok.
    for (char c : text)
        if (DigitValue(c) < 0)
            return tHexCheck::NotHex;
    return text.size() % 2 == 0 ? tHexCheck::Ok : tHexCheck::OddLength;
}

bool OpenPort(const std::string &portName)
{
    // Any earlier handle is closed first, so gPort stays the only open descriptor.
    ClosePort();
    const std::string device = tPortDevices::Instance().DeviceFor(portName);
    if (device.empty())
        return false;
    // Write only, an existing device, every write straight through.
    gPort = ::open(device.c_str(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_SYNC | O_CLOEXEC);
    if (gPort < 0)
        return false;
    // Nobody else may open a serial line while we write to it.
    if (::isatty(gPort))
        ::ioctl(gPort, TIOCEXCL);
    return true;
}

void ClosePort()
{
    if (gPort >= 0) {
        ::close(gPort);
        gPort = -1;
    }
}

bool WriteHexMessage(std::string_view hexText)
{
    if (gPort < 0)
        return false;
    const std::vector<uint8_t> bytes = DecodeHexMessage(hexText);
    if (bytes.empty())
        return true;
    using namespace std::chrono;
    // The deadline is fixed once for the whole message and is not renewed after a partial write.
    const auto deadline = steady_clock::now() + milliseconds(kWriteMsPerByte * bytes.size() + kWriteMsConstant);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(gPort, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        // EAGAIN from the non-blocking device, EINTR and a zero-byte write all fall through to
        // waiting; any other error aborts the write.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        const auto left = duration_cast<milliseconds>(deadline - steady_clock::now()).count();
        if (left <= 0)
            return false; // the device did not take the bytes in time
        pollfd p{gPort, POLLOUT, 0};
        ::poll(&p, 1, static_cast<int>(left));
    }
    return true;
}

bool SendPortMessage(const std::string &portName, std::string_view hexText)
{
    if (!OpenPort(portName))
        return false;
    const bool written = WriteHexMessage(hexText);
    // The port is closed whatever the write's outcome, so a failed send leaves nothing open.
    ClosePort();
    return written;
}

} // namespace vocora
