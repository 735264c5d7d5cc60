#pragma once
// Wave files made for the voice suppressor's tests and benchmark, and a
// client that records what the conversion reports.

#include "testsupport/SongFileBuilder.h" // tTempDir
#include "voicesuppressor/VoiceSuppression.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace vocora::test {

struct tWaveLayout {
    uint16_t FormatTag = 1;
    uint16_t Channels = 2;
    uint16_t Bits = 16;
    uint32_t Rate = 44100;
    std::string FormatId = "fmt ";
    uint32_t FormatSize = 16; // bytes of the format chunk; beyond 16 are zeros
    std::string BeforeData;   // whole chunks between the format and the data chunk
    std::optional<uint32_t> DataSize; // what the header claims, else the real size
};

// Frames of (left, right): signed for 16 bits, the raw bytes for 8 bits.
using tFrames = std::vector<std::pair<int, int>>;

std::string WaveBytes(const tWaveLayout &layout, const tFrames &frames);
// A chunk: its identifier, its size and its bytes.
std::string Chunk(const std::string &id, const std::string &bytes);

void WriteBytes(const std::filesystem::path &file, const std::string &bytes);
// A 44.1 kHz 16-bit stereo song of `seconds`: a centred "voice" over a guitar
// on the left and a bass on the right, written a block at a time.
void WriteSongWave(const std::filesystem::path &file, int seconds);
uint32_t Le32At(const std::string &bytes, size_t offset);
uint16_t Le16At(const std::string &bytes, size_t offset);
// The samples after the 44-byte header of a converted file (16 bits signed,
// 8 bits as stored).
std::vector<int> OutputSamples(const std::string &bytes, int bits);

struct tRecordingClient : tVoiceRemClient {
    std::vector<std::string> Errors;
    std::vector<tVoiceRemProgress> Steps;
    int Questions = 0;
    bool AnswerDelete = true;
    // Answers whether to stop at this progress step.
    std::function<bool(const tVoiceRemProgress &)> StopAt = [](const tVoiceRemProgress &) { return false; };

    void Error(const std::string &text) override { Errors.push_back(text); }
    bool Progress(const tVoiceRemProgress &p) override
    {
        Steps.push_back(p);
        return StopAt(p);
    }
    bool DeletePartialOutput() override
    {
        ++Questions;
        return AnswerDelete;
    }
};

} // namespace vocora::test
