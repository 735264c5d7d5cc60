#pragma once
// A position that moves smoothly between an engine's coarse readings: libVLC
// reports its time in steps of a quarter of a second, and lyrics need every
// millisecond. Between readings the position runs on at the rate with the
// monotonic clock; each new reading re-anchors it, and what it reports never
// runs backwards unless a seek says so.

#include <cstdint>

namespace vocora {

class tSmoothClock {
public:
    // A seek, pause, resume or rate change: start afresh from this position
    // (ms), running or held, at this rate. May move backwards.
    void Anchor(double positionMs, double nowMs, bool running, double rate);
    // The position at `nowMs`, given the engine's latest reading (ms).
    double Position(int64_t readingMs, double nowMs);

private:
    int64_t LastReading_ = -1;
    double AnchorPosition_ = 0;
    double AnchorAt_ = 0;
    double Rate_ = 1;
    bool Running_ = false;
    double LastReported_ = 0;
};

} // namespace vocora
