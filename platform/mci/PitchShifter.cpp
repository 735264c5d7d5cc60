#include "platform/mci/PitchShifter.h"

#include <rubberband/RubberBandStretcher.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace vocora::mci {
namespace {

using RubberBand::RubberBandStretcher;

// Frames handed to the stretcher at a time.
constexpr size_t kBlock = 1024;
// Frames of the source kept behind the output: more than the stretcher's pad
// and all it holds inside, so a key change can prime it with real sound.
constexpr int64_t kHistoryFrames = 32768;

constexpr RubberBandStretcher::Options kOptions = RubberBandStretcher::OptionProcessRealTime |
                                                  RubberBandStretcher::OptionEngineFaster |
                                                  RubberBandStretcher::OptionPitchHighQuality |
                                                  RubberBandStretcher::OptionChannelsTogether;

} // namespace

tPitchShifter::tPitchShifter(std::unique_ptr<tPcmSource> source) : Source_(std::move(source))
{
    for (auto &channel : Planar_)
        channel.resize(kBlock);
    Scratch_.resize(kBlock * kOutputChannels);
}

tPitchShifter::~tPitchShifter() = default;

size_t tPitchShifter::Read(float *out, size_t frames)
{
    return Key_ == 0 ? ReadPlain(out, frames) : ReadShifted(out, frames);
}

size_t tPitchShifter::Pull(size_t frames)
{
    if (SourceDry_ || frames == 0)
        return 0;
    const size_t old = History_.size();
    History_.resize(old + frames * kOutputChannels);
    const size_t got = Source_->Read(History_.data() + old, frames);
    History_.resize(old + got * kOutputChannels);
    if (got < frames)
        SourceDry_ = true;
    Read_ += int64_t(got);
    // Forget what lies far enough behind both the output and the stretcher.
    const int64_t keepFrom = std::min(Given_, Fed_) - kHistoryFrames;
    if (keepFrom - HistoryStart_ > kHistoryFrames) {
        History_.erase(History_.begin(), History_.begin() + (keepFrom - HistoryStart_) * kOutputChannels);
        HistoryStart_ = keepFrom;
    }
    return got;
}

void tPitchShifter::CopyHistory(int64_t from, size_t count, float *out) const
{
    const int64_t to = from + int64_t(count);
    const int64_t a = std::clamp(from, HistoryStart_, Read_);
    const int64_t b = std::clamp(to, HistoryStart_, Read_);
    std::fill(out, out + count * kOutputChannels, 0.0f);
    if (b > a)
        std::memcpy(out + (a - from) * kOutputChannels, History_.data() + (a - HistoryStart_) * kOutputChannels,
                    size_t(b - a) * kOutputChannels * sizeof(float));
}

size_t tPitchShifter::ReadPlain(float *out, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        // What the stretcher had taken but not given out comes first.
        if (Given_ >= Read_ && Pull(frames - done) == 0)
            break;
        const size_t n = std::min(frames - done, size_t(Read_ - Given_));
        CopyHistory(Given_, n, out + done * kOutputChannels);
        Given_ += int64_t(n);
        done += n;
    }
    Fed_ = Given_;
    return done;
}

void tPitchShifter::Feed(const float *interleaved, size_t frames)
{
    for (size_t i = 0; i < frames; ++i)
        for (int c = 0; c < kOutputChannels; ++c)
            Planar_[c][i] = interleaved[i * kOutputChannels + size_t(c)];
    const float *in[kOutputChannels] = {Planar_[0].data(), Planar_[1].data()};
    Stretcher_->process(in, frames, false);
}

size_t tPitchShifter::ReadShifted(float *out, size_t frames)
{
    size_t done = 0;
    while (done < frames) {
        const int available = Stretcher_->available();
        if (available > 0) {
            size_t n = std::min<size_t>(size_t(available), kBlock);
            if (Discard_ == 0) {
                n = std::min(n, frames - done);
                // At the end, the medium keeps its length: the stretcher's
                // tail beyond the last frame of the source is not played.
                if (SourceDry_)
                    n = std::min(n, size_t(std::max<int64_t>(Read_ - Given_, 0)));
                if (n == 0)
                    break;
            } else {
                n = std::min(n, Discard_);
            }
            float *planar[kOutputChannels] = {Planar_[0].data(), Planar_[1].data()};
            n = Stretcher_->retrieve(planar, n);
            if (Discard_ > 0) {
                Discard_ -= n;
                continue;
            }
            float *o = out + done * kOutputChannels;
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < kOutputChannels; ++c)
                    o[i * kOutputChannels + size_t(c)] = Planar_[c][i];
            Given_ += int64_t(n);
            done += n;
            continue;
        }
        if (Fed_ >= Read_) {
            if (SourceDry_) {
                if (Given_ >= Read_)
                    break;
                // Zeros push the last of the sound through the stretcher.
                std::fill(Scratch_.begin(), Scratch_.end(), 0.0f);
                Feed(Scratch_.data(), kBlock);
                Fed_ += int64_t(kBlock);
                continue;
            }
            if (Pull(kBlock) == 0)
                continue; // the source ended: flush on the next turn
        }
        const size_t n = std::min<size_t>(kBlock, size_t(Read_ - Fed_));
        CopyHistory(Fed_, n, Scratch_.data());
        Feed(Scratch_.data(), n);
        Fed_ += int64_t(n);
    }
    return done;
}

void tPitchShifter::Restart()
{
    if (!Stretcher_) {
        Stretcher_ = std::make_unique<RubberBandStretcher>(size_t(SampleRate()), size_t(kOutputChannels), kOptions);
        Stretcher_->setMaxProcessSize(kBlock);
    } else {
        Stretcher_->reset();
    }
    Stretcher_->setPitchScale(std::pow(2.0, Key_ / 12.0));
    // Primed with the sound just before the place, so the new key starts in
    // full at it; the output the priming delays is trimmed.
    const size_t pad = Stretcher_->getPreferredStartPad();
    Discard_ = Stretcher_->getStartDelay();
    Fed_ = Given_;
    for (int64_t at = Given_ - int64_t(pad); at < Given_;) {
        const size_t n = std::min<size_t>(kBlock, size_t(Given_ - at));
        CopyHistory(at, n, Scratch_.data());
        Feed(Scratch_.data(), n);
        at += int64_t(n);
    }
}

void tPitchShifter::SetKey(int semitones)
{
    if (semitones == Key_)
        return;
    Key_ = semitones;
    if (Key_ != 0)
        Restart();
}

void tPitchShifter::Seek(int64_t ms)
{
    Source_->Seek(ms);
    Read_ = Fed_ = Given_ = 0;
    History_.clear();
    HistoryStart_ = 0;
    SourceDry_ = false;
    if (Key_ != 0)
        Restart();
}

} // namespace vocora::mci
