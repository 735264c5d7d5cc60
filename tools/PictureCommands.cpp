// picture: decode a picture or an animation strip as the program does and
// write it as PNG.
#include "tools/ArgumentReader.h"
#include "tools/Commands.h"

#include "document/GraphicsImporter.h"
#include "platform/CodePage.h"

#include <cstdio>
#include <iostream>

namespace vocora::tool {

namespace {
constexpr const char *kPictureUsage =
    "Usage: vocora-tool picture FILE -o OUT.png [--strip] [--bits 16|24|32]\n";
}

int RunPicture(const tArgs &args)
{
    std::string input, output;
    bool strip = false;
    // 24 bits unless --bits says otherwise.
    tPixelFormat format = tPixelFormat::pf24bit;
    for (tArgumentReader r(args); r.Next();) {
        const std::string &a = r.Current();
        if (r.Is("--strip")) {
            strip = true;
        } else if ((r.Is("-o") || r.Is("--bits")) && r.HasValue()) {
            const std::string &value = r.TakeValue();
            if (a == "-o")
                output = value;
            else if (value == "16" || value == "24" || value == "32")
                format = static_cast<tPixelFormat>(std::stoi(value));
            else {
                std::cerr << kPictureUsage;
                return kExitUsage;
            }
        } else if (input.empty() && (r.OptionsEnded() || !a.starts_with("-"))) {
            input = a;
        } else {
            std::cerr << kPictureUsage;
            return kExitUsage;
        }
    }
    if (input.empty() || output.empty()) {
        std::cerr << kPictureUsage;
        return kExitUsage;
    }

    tBitmap bitmap;
    std::string error;
    // Only the strip loader fills key, frames and times; they are printed only with --strip.
    tColour key = 0;
    int32_t frames = 0;
    std::vector<int32_t> times;
    const bool ok = strip ? LoadAnimationFile(input, bitmap, key, frames, times, format, &error)
                          : LoadPictureFile(input, bitmap, format, &error);
    if (!ok) {
        std::cerr << "vocora-tool: cannot decode " << FileNameBytesToUtf8(input) << ": " << error << "\n";
        return kExitSystemError;
    }
    if (!SaveBitmapAsPng(bitmap, output, &error)) {
        std::cerr << "vocora-tool: cannot write " << FileNameBytesToUtf8(output) << ": " << error << "\n";
        return kExitSystemError;
    }
    if (strip) {
        char keyText[16];
        // Key as at least six upper-case hex digits after "0x". 16 bytes hold any 32-bit value
        // written this way.
        std::snprintf(keyText, sizeof keyText, "0x%06X", static_cast<unsigned>(key));
        // Three lines: the frame count, the key, then "times" followed by each value separated by
        // spaces.
        std::cout << "frames " << frames << "\nkey " << keyText << "\ntimes";
        for (int32_t t : times)
            std::cout << " " << t;
        std::cout << "\n";
    }
    return kExitOk;
}

} // namespace vocora::tool
