// The voice suppressor on arbitrary bytes: the header check and, when it
// passes, the whole conversion, with options taken from the input's size.
#include "voicesuppressor/VoiceSuppression.h"

#include <cstdio>
#include <filesystem>
#include <unistd.h>

namespace {

class tQuietClient : public vocora::tVoiceRemClient {
public:
    void Error(const std::string &) override {}
    bool Progress(const vocora::tVoiceRemProgress &) override { return false; }
    bool DeletePartialOutput() override { return true; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::filesystem::path dir = std::filesystem::temp_directory_path();
    static const std::string in = dir / ("vocora-fuzz-" + std::to_string(::getpid()) + ".wav");
    static const std::string out = dir / ("vocora-fuzz-" + std::to_string(::getpid()) + "-out.wav");
    if (FILE *f = std::fopen(in.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    vocora::tVoiceRemOptions options;
    options.Reduce = 50 + static_cast<int>(size % 51);
    options.TrebleCut = static_cast<int>(size % 6);
    options.Reverb = static_cast<int>(size / 6 % 6);
    options.ReverbDelay = static_cast<int>(size % 10);
    options.Recursive = size % 2 == 0;
    tQuietClient client;
    vocora::RemoveVoice(in, out, options, client);
    return 0;
}
