#pragma once
// Reading back what a video export wrote, with FFmpeg's own programs (ffprobe
// and ffmpeg): its streams, its sound, a picture; and the measures the tests
// take of them.

#include "testsupport/ToolRun.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace vocora::test {

inline constexpr int kReadBackRate = 44100;

struct tProbedStream {
    std::string Codec;
    double Seconds = 0;
};

inline std::vector<tProbedStream> Probe(const std::filesystem::path &file)
{
    const tRun run = RunProgram("ffprobe", "-v error -show_entries stream=codec_name,duration -of csv=p=0 " +
                                               Quote(file));
    std::vector<tProbedStream> streams;
    std::istringstream lines(run.Out);
    for (std::string line; std::getline(lines, line);) {
        const auto comma = line.find(',');
        if (comma != std::string::npos)
            streams.push_back({line.substr(0, comma), std::stod(line.substr(comma + 1))});
    }
    return streams;
}

template <typename T>
inline std::vector<T> Decode(const std::string &arguments)
{
    const tRun run = RunProgram("ffmpeg", "-v quiet " + arguments + " -");
    std::vector<T> values(run.Out.size() / sizeof(T));
    std::memcpy(values.data(), run.Out.data(), values.size() * sizeof(T));
    return values;
}

// The file's sound as mono samples.
inline std::vector<float> DecodeSound(const std::filesystem::path &file)
{
    return Decode<float>("-i " + Quote(file) + " -vn -ac 1 -ar " + std::to_string(kReadBackRate) + " -f f32le");
}

// One picture as RGB bytes: frame `n` of a video, or a still picture.
inline std::vector<uint8_t> DecodePicture(const std::filesystem::path &file, int n = 0)
{
    return Decode<uint8_t>("-i " + Quote(file) + " -vf 'select=eq(n\\," + std::to_string(n) +
                           ")' -frames:v 1 -f rawvideo -pix_fmt rgb24");
}

// The tone's frequency: the strongest in the spectrum (Goertzel over a
// Hann window), away from both ends; coarse over the audible tones, then fine.
inline double Frequency(const std::vector<float> &sound)
{
    if (sound.size() < size_t(kReadBackRate))
        return 0;
    std::vector<double> x(sound.begin() + kReadBackRate / 4, sound.end() - kReadBackRate / 4);
    const double n = double(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        x[i] *= 0.5 - 0.5 * std::cos(2 * M_PI * double(i) / (n - 1));
    auto power = [&x](double hz) {
        const double c = 2 * std::cos(2 * M_PI * hz / kReadBackRate);
        double s1 = 0, s2 = 0;
        for (const double v : x) {
            const double s0 = v + c * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        return s1 * s1 + s2 * s2 - c * s1 * s2;
    };
    auto strongest = [&power](double from, double to, double step) {
        double best = from, most = -1;
        for (double hz = from; hz <= to; hz += step)
            if (const double p = power(hz); p > most) {
                most = p;
                best = hz;
            }
        return best;
    };
    const double coarse = strongest(100, 1000, 1);
    return strongest(coarse - 1, coarse + 1, 0.02);
}

inline double Psnr(const std::vector<uint8_t> &a, const std::vector<uint8_t> &b)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
        sum += (double(a[i]) - b[i]) * (double(a[i]) - b[i]);
    const double mse = sum / double(a.size());
    return mse == 0 ? 99 : 10 * std::log10(255.0 * 255.0 / mse);
}

} // namespace vocora::test
