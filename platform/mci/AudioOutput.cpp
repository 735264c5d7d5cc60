/*
 * Plays a tPcmSource through an SDL audio device as float samples at the source's rate and reports
 * how far playback has got. SDL's callback fills each buffer first from Carry_, then from the
 * source, keeps a copy in Last_ and counts the previous buffer as played; between callbacks the
 * position is interpolated by wall-clock time within the last buffer. Halt saves the unplayed tail
 * into Carry_ so Start resumes without losing it. Every member the audio thread touches is read or
 * changed only under the device lock.
 */
#include "platform/mci/AudioOutput.h"

#include "platform/mci/MciTypes.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <chrono>
#include <cstring>

namespace vocora::mci {
namespace {

// SDL wants a power of two. 1024 frames (23 ms at 44.1 kHz) keeps the
// position smooth because it is interpolated inside the buffer, and it is the
// size that SDL's dummy driver, which sleeps whole milliseconds per buffer,
// paces closest to real time (0.3 % fast; 512 frames run 5 % fast, and sizes
// that are no power of two run far off).
constexpr int kBufferFrames = 1024;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Holds SDL's device lock for a scope, so the callback cannot run meanwhile.
struct tDeviceLock {
    explicit tDeviceLock(uint32_t d) : Device(d) { SDL_LockAudioDevice(Device); }
    ~tDeviceLock() { SDL_UnlockAudioDevice(Device); }
    uint32_t Device;
};

} // namespace

tAudioOutput::tAudioOutput(tPcmSource &source) : Source_(source), Rate_(source.SampleRate())
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        throw tMciError(std::string("The sound output could not be started: ") + SDL_GetError());
    SDL_AudioSpec want{}, have{};
    want.freq = Rate_;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = kBufferFrames;
    want.callback = &tAudioOutput::Callback;
    want.userdata = this;
    Device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (Device_ == 0) {
        std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw tMciError("The sound output could not be opened: " + why);
    }
    // Sized to the buffer SDL granted, which can differ from the 1024 asked for; Fill grows it if
    // a callback asks for more.
    Last_.resize(size_t(have.samples) * kOutputChannels);
}

tAudioOutput::~tAudioOutput()
{
    SDL_CloseAudioDevice(Device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void tAudioOutput::Callback(void *self, uint8_t *stream, int bytes)
{
    static_cast<tAudioOutput *>(self)->Fill(reinterpret_cast<float *>(stream),
                                            size_t(bytes) / (sizeof(float) * kOutputChannels));
}

// Runs on SDL's audio thread with the device lock held.
void tAudioOutput::Fill(float *out, size_t frames)
{
    const int64_t now = NowNs();
    // FirstNs_ 0 marks that no buffer was filled since Start; the first callback records its time.
    if (FirstNs_ == 0)
        FirstNs_ = now;
    // The previous buffer counts as played once SDL asks for the next one.
    BaseFrames_ += LastFrames_;
    size_t done = 0;
    // Audio kept by Halt plays before anything new is read.
    if (CarryPos_ < Carry_.size()) {
        const size_t n = std::min(frames, (Carry_.size() - CarryPos_) / kOutputChannels);
        std::memcpy(out, Carry_.data() + CarryPos_, n * kOutputChannels * sizeof(float));
        CarryPos_ += n * kOutputChannels;
        done = n;
    }
    const size_t carried = done;
    // Read until the buffer is full or the source returns nothing; after that it is not asked
    // again until a seek.
    while (done < frames && !SourceDry_) {
        const size_t n = Source_.Read(out + done * kOutputChannels, frames - done);
        if (n == 0)
            SourceDry_ = true;
        done += n;
    }
    // The tap sees only freshly read audio, not the carried part.
    if (Tap_ && done > carried)
        Tap_(out + carried * kOutputChannels, done - carried);
    // The rest of the buffer is silence and is not counted in LastFrames_.
    std::fill(out + done * kOutputChannels, out + frames * kOutputChannels, 0.0f);
    if (Last_.size() < frames * kOutputChannels)
        Last_.resize(frames * kOutputChannels);
    std::memcpy(Last_.data(), out, done * kOutputChannels * sizeof(float));
    LastFrames_ = int64_t(done);
    LastNs_ = now;
    TotalConsumed_ += int64_t(done);
}

int64_t tAudioOutput::PositionLocked(int64_t nowNs) const
{
    if (!Running_ || LastFrames_ == 0)
        return BaseFrames_;
    // At 44,100 Hz, 10 ms after the last callback gives 441 frames, clamped to the buffer's frames
    // so the position never runs ahead of what was handed over.
    const int64_t elapsed = (nowNs - LastNs_) * Rate_ / 1000000000;
    return BaseFrames_ + std::clamp<int64_t>(elapsed, 0, LastFrames_);
}

void tAudioOutput::Start()
{
    if (Running_)
        return;
    {
        tDeviceLock lock(Device_);
        // Cleared so FirstBufferNs reports the first buffer after this start.
        FirstNs_ = 0;
        Running_ = true;
    }
    SDL_PauseAudioDevice(Device_, 0);
}

void tAudioOutput::Halt()
{
    if (!Running_)
        return;
    // Pausing first stops further callbacks; the position then freezes at what the clock says was
    // heard of the last buffer.
    SDL_PauseAudioDevice(Device_, 1);
    tDeviceLock lock(Device_);
    const int64_t played = PositionLocked(NowNs()) - BaseFrames_;
    // The unplayed tail of the last buffer goes in front of what is still carried.
    std::vector<float> carry(Last_.begin() + played * kOutputChannels,
                             Last_.begin() + LastFrames_ * kOutputChannels);
    carry.insert(carry.end(), Carry_.begin() + CarryPos_, Carry_.end());
    Carry_ = std::move(carry);
    CarryPos_ = 0;
    BaseFrames_ += played;
    LastFrames_ = 0;
    Running_ = false;
}

int64_t tAudioOutput::PositionFrames() const
{
    tDeviceLock lock(Device_);
    return PositionLocked(NowNs());
}

void tAudioOutput::SeekMs(int64_t ms)
{
    tDeviceLock lock(Device_);
    Source_.Seek(ms);
    // Rounded up so that the position reads back as exactly `ms`.
    BaseFrames_ = (ms * Rate_ + 999) / 1000;
    LastFrames_ = 0;
    Carry_.clear();
    CarryPos_ = 0;
    SourceDry_ = false;
}

bool tAudioOutput::Finished() const
{
    tDeviceLock lock(Device_);
    // Done only when the source is dry, nothing is carried and the clock says the last buffer has
    // fully played.
    return SourceDry_ && CarryPos_ >= Carry_.size() && PositionLocked(NowNs()) >= BaseFrames_ + LastFrames_;
}

void tAudioOutput::WithSource(const std::function<void(tPcmSource &)> &change)
{
    tDeviceLock lock(Device_);
    change(Source_);
}

void tAudioOutput::SetTap(tTap tap)
{
    tDeviceLock lock(Device_);
    Tap_ = std::move(tap);
}

int64_t tAudioOutput::ConsumedFrames() const
{
    tDeviceLock lock(Device_);
    return TotalConsumed_;
}

int64_t tAudioOutput::FirstBufferNs() const
{
    tDeviceLock lock(Device_);
    return FirstNs_;
}

} // namespace vocora::mci
