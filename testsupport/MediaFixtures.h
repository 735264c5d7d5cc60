#pragma once
// Media that tests and benchmarks make for themselves: nothing is downloaded.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace vocora::mci::fixtures {

// A stereo 16-bit tone.
void WriteWav(const std::filesystem::path &path, double seconds, int rate = 44100);

// Stereo 16-bit sound in which every frame carries its own number: the left
// channel the low 15 bits, the right the bits above them. Where an engine
// hands on the sound unchanged, what it played can be placed in the file to
// the frame. CountedFrame reads the number back from one frame.
void WriteCountingWav(const std::filesystem::path &path, double seconds, int rate = 44100);
inline int64_t CountedFrame(const int16_t *frame)
{
    return int64_t(uint16_t(frame[0]) & 0x7FFF) | (int64_t(uint16_t(frame[1])) << 15);
}

// Stereo float sound of the 440 Hz tone, silent and sounding by turns: the
// spans in seconds, starting with silence.
std::vector<float> ToneBursts(const std::vector<double> &spans, int rate = 44100);
// Interleaved stereo floats as a 16-bit wave file.
void WriteWav(const std::filesystem::path &path, const std::vector<float> &stereo, int rate = 44100);

// Measures on interleaved stereo floats, in frames. The frequency of a tone
// over frames [from, to) of the left channel, from the first to the last
// rising zero crossing; and the first frame from `from` on whose level
// reaches `level` (the middle of a sound's rise).
double ToneFrequency(const std::vector<float> &stereo, size_t from, size_t to, int rate = 44100);
size_t SoundOnset(const std::vector<float> &stereo, size_t from, float level);

// A format-1 MIDI file of two tracks with a tempo change halfway: 120 beats a
// minute for two beats, then 60 for two beats. Its last event is at 3000 ms.
inline constexpr int kMidiLengthMs = 3000;
void WriteMidi(const std::filesystem::path &path);

// A .cue and .bin pair with audio tracks of the given lengths in seconds
// (whole CD sectors); answers the .cue path.
std::filesystem::path WriteCdImage(const std::filesystem::path &folder, const std::vector<double> &trackSeconds);

// Encodes a tone (and, with width > 0, a moving picture) with libav*'s
// encoders; the container follows the file name (.ogg, .mp3, .avi, ...).
// audioCodec empty gives a file without sound.
struct tEncodeSpec {
    double Seconds = 2;
    std::string AudioCodec = "libvorbis";
    std::string VideoCodec = "mpeg4";
    int Width = 0, Height = 0, Fps = 25;
};
void EncodeMedia(const std::filesystem::path &path, const tEncodeSpec &wanted);

} // namespace vocora::mci::fixtures
