// The voice suppressor on arbitrary bytes: the header check and, when it
// passes, the whole conversion, with options taken from the input's size.
#include "fuzz/FuzzInputFile.h"
#include "voicesuppressor/VoiceSuppression.h"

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
    const std::string in = vocora::fuzz::WriteInput(data, size, ".wav");
    static const std::string out = vocora::fuzz::InputPath("-out.wav");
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
