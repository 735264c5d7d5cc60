#pragma once
// Plays a source in another key at the same tempo: the sound passes through
// Rubber Band's real-time stretcher with a pitch scale of 2^(semitones/12)
// and a time ratio of 1. The stretcher's delay is taken out (its start is
// padded and the delayed output trimmed), so every frame given out is the
// frame of the source at the same place: the output clock, counting frames
// given out, stays the position of what is heard, and the medium keeps its
// length. In its own key the sound passes untouched.
//
// Built only where Rubber Band is installed (VOCORA_HAVE_RUBBERBAND).

#include "platform/mci/PcmSource.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace RubberBand {
class RubberBandStretcher;
}

namespace vocora::mci {

class tPitchShifter : public tPcmSource {
public:
    explicit tPitchShifter(std::unique_ptr<tPcmSource> source);
    ~tPitchShifter() override;

    int SampleRate() const override { return Source_->SampleRate(); }
    int64_t LengthMs() const override { return Source_->LengthMs(); }
    std::vector<tTrackSpan> Tracks() const override { return Source_->Tracks(); }
    size_t Read(float *out, size_t frames) override;
    void Seek(int64_t ms) override;

    bool CanChangeKey() const override { return true; }
    // Takes effect at the next frame read; the sound stays in place.
    void SetKey(int semitones) override;
    int Key() const { return Key_; }

private:
    size_t ReadShifted(float *out, size_t frames);
    size_t ReadPlain(float *out, size_t frames);
    // Reads from the source into the history; false at its end.
    size_t Pull(size_t frames);
    // Copies frames [from, from + count) of the history, zeros where it has none.
    void CopyHistory(int64_t from, size_t count, float *out) const;
    // Starts the stretcher afresh at frame Given_ in the current key.
    void Restart();
    void Feed(const float *interleaved, size_t frames);

    std::unique_ptr<tPcmSource> Source_;
    std::unique_ptr<RubberBand::RubberBandStretcher> Stretcher_; // made at the first key change
    int Key_ = 0;
    // Frame counts since the last seek:
    int64_t Read_ = 0;  // taken from the source
    int64_t Fed_ = 0;   // handed to the stretcher
    int64_t Given_ = 0; // given out
    size_t Discard_ = 0; // output of the stretcher still to trim
    bool SourceDry_ = false;
    // The latest frames taken from the source (interleaved), from frame
    // HistoryStart_ on: what the stretcher is primed with when the key changes.
    std::vector<float> History_;
    int64_t HistoryStart_ = 0;
    std::vector<float> Planar_[kOutputChannels]; // the stretcher's buffers
    std::vector<float> Scratch_;
};

} // namespace vocora::mci
