// A line of the tray remote's local socket, on arbitrary bytes.
#include "trayremote/RemoteMessage.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view line(reinterpret_cast<const char *>(data), size);
    if (const auto message = vocora::ParseRemoteMessageLine(line))
        if (vocora::ParseRemoteMessageLine(vocora::RemoteMessageLine(*message)) != message)
            std::abort(); // what is sent must read back as sent
    // The same bytes as they may arrive on the socket, in pieces of the
    // first byte's size.
    if (size > 0) {
        vocora::tRemoteMessageReader reader;
        const size_t piece = data[0] % 40 + 1;
        for (size_t at = 1; at < size; at += piece)
            reader.Feed(line.substr(at, piece));
    }
    return 0;
}
