/*
 * Builds WAV files in memory, byte by byte, with every header field under the caller's control,
 * and reads little-endian values and samples back from converted output. WaveBytes assembles the
 * RIFF, format and data chunks from a tWaveLayout; WriteSongWave streams a long synthetic stereo
 * song straight to disk. Put16 and Put32 are the little-endian writers that both rely on.
 */
#include "testsupport/WaveFixture.h"

#include <cmath>
#include <fstream>

#include <fstream>

namespace vocora::test {
namespace {

// Little-endian: low byte first, so 0x1234 appends 0x34 then 0x12.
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

// The size field counts only `bytes`, not the 8 bytes of identifier and size.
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
        // Channel 0 takes the left value and every other channel the right, so a mono layout keeps
        // only the left.
        for (int channel = 0; channel < layout.Channels; ++channel) {
            const int v = channel == 0 ? left : right;
            // At 8 bits only the low byte of the value is stored; at 16 bits it is stored as two's
            // complement.
            if (layout.Bits == 8)
                data += static_cast<char>(v);
            else
                Put16(data, static_cast<uint16_t>(v));
        }
    }
    std::string format;
    // For 2 channels at 16 bits this is 4, giving a byte rate of 44100 × 4 = 176400.
    const uint16_t blockAlign = static_cast<uint16_t>(layout.Channels * layout.Bits / 8);
    Put16(format, layout.FormatTag);
    Put16(format, layout.Channels);
    Put32(format, layout.Rate);
    Put32(format, layout.Rate * blockAlign);
    Put16(format, blockAlign);
    Put16(format, layout.Bits);
    // Pads with zeros beyond 16 bytes, or truncates below: a FormatSize of 14 drops the bits
    // field.
    format.resize(layout.FormatSize, '\0');

    std::string body = "WAVE" + Chunk(layout.FormatId, format) + layout.BeforeData + "data";
    // DataSize lets the header claim a size that differs from the bytes actually appended.
    Put32(body, layout.DataSize.value_or(static_cast<uint32_t>(data.size())));
    body += data;
    std::string out = "RIFF";
    // The RIFF size counts everything after its own 8-byte header, starting at "WAVE".
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

void WriteBytes(const std::filesystem::path &file, const std::string &bytes)
{
    std::ofstream(file, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

uint16_t Le16At(const std::string &bytes, size_t offset)
{
    // bytes.at throws std::out_of_range when the two bytes do not both exist.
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
    // A trailing byte too short for a whole 16-bit sample is ignored.
    for (size_t i = kOutputHeaderSize; i + step <= bytes.size(); i += step)
        samples.push_back(bits == 8 ? static_cast<uint8_t>(bytes[i]) : static_cast<int16_t>(Le16At(bytes, i)));
    return samples;
}

void WriteSongWave(const std::filesystem::path &file, int seconds)
{
    constexpr int kRate = 44100;
    // 14 seconds give 617400 frames and 617400 × 4 = 2469600 data bytes.
    const int64_t frames = int64_t{kRate} * seconds;
    const auto dataBytes = static_cast<uint32_t>(frames * 4);
    std::ofstream out(file, std::ios::binary);
    const auto put = [&out](uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.put(static_cast<char>(v >> (8 * i) & 0xFF));
    };
    out.write("RIFF", 4);
    // 36 is the 44-byte header minus the 8 bytes of "RIFF" and its size field.
    put(36 + dataBytes, 4);
    out.write("WAVEfmt ", 8);
    put(16, 4);
    put(1, 2);
    put(2, 2);
    put(kRate, 4);
    put(kRate * 4, 4);
    put(4, 2);
    put(16, 2);
    out.write("data", 4);
    put(dataBytes, 4);
    std::vector<char> block;
    // One second of audio per block, so memory stays at 176400 bytes however long the song.
    block.reserve(kRate * 4);
    for (int64_t f = 0; f < frames; ++f) {
        const double t = static_cast<double>(f) / kRate;
        // The voice term is identical in both channels, and only the 330 Hz and 55 Hz terms differ
        // between them; its 3 Hz swell runs between 0.6 and 1.0 of 9000.
        const double voice = 9000 * std::sin(2 * M_PI * 220 * t) * (0.6 + 0.4 * std::sin(2 * M_PI * 3 * t));
        const double left = voice + 6000 * std::sin(2 * M_PI * 330 * t);
        const double right = voice + 7000 * std::sin(2 * M_PI * 55 * t);
        for (const double v : {left, right}) {
            // The peaks are at most 9000 + 6000 = 15000 on the left and 9000 + 7000 = 16000 on the
            // right, inside the 16-bit range.
            const auto s = static_cast<uint16_t>(static_cast<int16_t>(v));
            block.push_back(static_cast<char>(s & 0xFF));
            block.push_back(static_cast<char>(s >> 8));
        }
        // The last partial block is flushed on the final frame; with zero seconds only the header
        // is written.
        if (block.size() == block.capacity() || f + 1 == frames) {
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
            block.clear();
        }
    }
}

} // namespace vocora::test
