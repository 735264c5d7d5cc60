#pragma once
// A back end without an engine: it opens any file that exists and keeps real
// time on the monotonic clock, so that tests run the chooser and everything
// above it without media libraries or a sound card. Registered by tests only
// (RegisterBackEnd(NullBackEnd())); users are never offered it.

#include "players/Player.h"

#include <chrono>

namespace vocora {

class tNullPlayer : public tPlayer, public tPlayerRate {
public:
    explicit tNullPlayer(const tPlayerEnvironment &env);

    bool IsAvailable() override { return true; }
    // The length of a WAV file is read from its header; any other file plays
    // on without end.
    bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int32_t GetPosition() override;
    int32_t GetLength() override;
    void SetPosition(int32_t position) override;
    bool IsPlaying() override;
    bool IsPaused() override;
    tPlayerRate *Rate() override { return this; }

    bool CanChangeRate() override { return true; }
    void SetRate(double rate) override;
    double GetRate() override { return Rate_; }

private:
    using tClock = std::chrono::steady_clock;
    enum class tState { Closed, Stopped, Playing, Paused };
    // The engine position now, in ms; stops at the end of a known length.
    int64_t Now();
    void Rebase(int64_t positionMs);

    tPlayerEnvironment Env_;
    tState State_ = tState::Closed;
    int64_t LengthMs_ = 0; // 0: unknown
    int64_t BaseMs_ = 0;   // the position at BaseTime_
    tClock::time_point BaseTime_;
    double Rate_ = 1.0;
};

// Identifier kPlayerNull, its default extension list, this back end's factory.
const tBackEndDescriptor &NullBackEnd();

// The length of a RIFF WAVE file in ms; 0 when it is not one or is cut short.
int64_t WaveFileLengthMs(const std::string &fileName);

} // namespace vocora
