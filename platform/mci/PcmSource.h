#pragma once
// A source of sound for the audio output: interleaved 32-bit float stereo at
// its own sample rate. Read and Seek are called with the output locked, so a
// source needs no lock of its own.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vocora::mci {

inline constexpr int kOutputChannels = 2;

// A track of the medium: start and length in milliseconds.
struct tTrackSpan {
    int64_t StartMs = 0;
    int64_t LengthMs = 0;
};

class tPcmSource {
public:
    virtual ~tPcmSource() = default;
    virtual int SampleRate() const = 0;
    // The whole medium in milliseconds; the position never passes it.
    virtual int64_t LengthMs() const = 0;
    // The tracks of the medium; a file is one track from 0.
    virtual std::vector<tTrackSpan> Tracks() const { return {{0, LengthMs()}}; }
    // Fills up to `frames` frames; fewer only at the end of the medium.
    virtual size_t Read(float *out, size_t frames) = 0;
    // Goes to a place in milliseconds; throws tMciError when it cannot.
    virtual void Seek(int64_t ms) = 0;
    // Plays in another key at the same tempo, `semitones` from its own; only
    // sources that answer CanChangeKey do.
    virtual bool CanChangeKey() const { return false; }
    virtual void SetKey(int /*semitones*/) {}
};

} // namespace vocora::mci
