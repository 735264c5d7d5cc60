#pragma once
// Sound out through SDL2. The output pulls from a source on SDL's audio
// thread; the position is the sound handed to the device, advanced within the
// buffer now playing by the time since the device asked for it, so it follows
// the audio actually played and not a wall clock of its own.

#include "platform/mci/PcmSource.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace vocora::mci {

class tAudioOutput {
public:
    // Opens the audio device for the source, silent until Start. Throws
    // tMciError when no device can be opened.
    explicit tAudioOutput(tPcmSource &source);
    ~tAudioOutput();
    tAudioOutput(const tAudioOutput &) = delete;
    tAudioOutput &operator=(const tAudioOutput &) = delete;

    void Start();
    // Stops the device; the part of the last buffer not yet played is kept and
    // played first on the next Start, so the position stays exact.
    void Halt();
    bool Running() const { return Running_; }

    // Frames played since the source's position 0.
    int64_t PositionFrames() const;
    // Seeks the source (output halted or not) and moves the position there.
    void SeekMs(int64_t ms);
    // The source has run dry and everything it gave has been played.
    bool Finished() const;
    // Frames the device has taken from the source in all (the benchmark's
    // measure of audio actually consumed), and the steady-clock time of the
    // first buffer the device took after Start (0 before).
    int64_t ConsumedFrames() const;
    int64_t FirstBufferNs() const;

    int SampleRate() const { return Rate_; }

    // Runs `change` on the source with the audio thread held off it.
    void WithSource(const std::function<void(tPcmSource &)> &change);
    // Called on the audio thread with every stretch of sound the device takes
    // from the source, in order (frame k of it is position k from the last
    // seek); for measurements. Empty: none.
    using tTap = std::function<void(const float *frames, size_t count)>;
    void SetTap(tTap tap);

private:
    static void Callback(void *self, uint8_t *stream, int bytes);
    void Fill(float *out, size_t frames);
    int64_t PositionLocked(int64_t nowNs) const;

    tPcmSource &Source_;
    uint32_t Device_ = 0;
    int Rate_ = 0;
    bool Running_ = false;
    // Guarded by the device lock:
    int64_t BaseFrames_ = 0;   // position at the start of the last buffer
    int64_t LastFrames_ = 0;   // frames of the last buffer that carry sound
    int64_t LastNs_ = 0;       // when the device took the last buffer
    int64_t TotalConsumed_ = 0;
    int64_t FirstNs_ = 0;
    bool SourceDry_ = false;
    std::vector<float> Last_;  // the last buffer, to keep its unplayed tail
    std::vector<float> Carry_; // unplayed sound kept over a halt
    size_t CarryPos_ = 0;
    tTap Tap_;
};

} // namespace vocora::mci
