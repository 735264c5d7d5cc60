#include "testsupport/WaveFixture.h"

#include <fstream>

namespace vocora::test {
namespace {

void Put16(std::string &out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8 & 0xFF);
}

void Put32(std::string &out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

} // namespace

std::string Chunk(const std::string &id, const std::string &bytes)
{
    std::string out = id;
    Put32(out, static_cast<uint32_t>(bytes.size()));
    return out + bytes;
}

std::string WaveBytes(const tWaveLayout &layout, const tFrames &frames)
{
    std::string data;
    for (const auto &[left, right] : frames) {
        for (int channel = 0; channel < layout.Channels; ++channel) {
            const int v = channel == 0 ? left : right;
            if (layout.Bits == 8)
                data += static_cast<char>(v);
            else
                Put16(data, static_cast<uint16_t>(v));
        }
    }
    std::string format;
    const uint16_t blockAlign = static_cast<uint16_t>(layout.Channels * layout.Bits / 8);
    Put16(format, layout.FormatTag);
    Put16(format, layout.Channels);
    Put32(format, layout.Rate);
    Put32(format, layout.Rate * blockAlign);
    Put16(format, blockAlign);
    Put16(format, layout.Bits);
    format.resize(layout.FormatSize, '\0');

    std::string body = "WAVE" + Chunk(layout.FormatId, format) + layout.BeforeData + "data";
    Put32(body, layout.DataSize.value_or(static_cast<uint32_t>(data.size())));
    body += data;
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

void WriteBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint16_t Le16At(const std::string &bytes, size_t offset)
{
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes.at(offset)) |
                                 static_cast<uint8_t>(bytes.at(offset + 1)) << 8);
}

uint32_t Le32At(const std::string &bytes, size_t offset)
{
    return Le16At(bytes, offset) | uint32_t{Le16At(bytes, offset + 2)} << 16;
}

std::vector<int> OutputSamples(const std::string &bytes, int bits)
{
    std::vector<int> samples;
    const size_t step = bits == 8 ? 1 : 2;
    for (size_t i = kOutputHeaderSize; i + step <= bytes.size(); i += step)
        samples.push_back(bits == 8 ? static_cast<uint8_t>(bytes[i]) : static_cast<int16_t>(Le16At(bytes, i)));
    return samples;
}

} // namespace vocora::test
