#pragma once
// Short byte messages written to a serial or parallel port so that lights or
// mixers can follow the show. A message is typed as hexadecimal text.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

// The ports the program writes to and the devices they are: "COM1"-"COM4"
// are /dev/ttyS0-3 and "LPT1"-"LPT3" /dev/lp0-2 unless the user maps one to
// another device (a USB serial adapter, say). Any other name is refused.
class tPortDevices {
public:
    static tPortDevices &Instance();
    std::string DeviceFor(const std::string &portName) const; // empty when refused
    void MapPort(const std::string &portName, const std::string &device); // ignored for unknown names
    void ResetMapping();
    static const std::vector<std::string> &PortNames();

private:
    tPortDevices();
    std::map<std::string, std::string> devices_;
};

uint8_t HexPairToByte(char first, char second);
// Pairs from the first, third, fifth... character; an odd last character is ignored.
std::vector<uint8_t> DecodeHexMessage(std::string_view text);
// Each character's 8-bit code as two upper-case digits, then "0A0D".
std::string EncodeMessageText(std::string_view bytes);
// Only "0123456789ABCDEF" (either case) and an even length.
enum class tHexCheck { Ok, NotHex, OddLength };
tHexCheck CheckHexMessage(std::string_view text);

// One global port handle, as the messages are sent one at a time.
bool OpenPort(const std::string &portName);
void ClosePort();
// True when every byte was written within the time-out (10 ms a byte plus
// 10 ms), and for an empty message.
bool WriteHexMessage(std::string_view hexText);
bool SendPortMessage(const std::string &portName, std::string_view hexText);

} // namespace vocora
