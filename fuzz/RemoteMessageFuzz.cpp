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
    return 0;
}
