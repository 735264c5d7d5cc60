#pragma once
// A position that moves smoothly between an engine's coarse readings: libVLC
// reports its time in steps of a quarter of a second, each at most a packet
// of sound (some 25 ms) behind what is heard, mpv
// (behind MPRIS) at each refill of its output, and lyrics need every
// millisecond. Between readings the position runs on at the
// rate with the monotonic clock. A reading only ever falls short of the sound
// played by its cut, so the position follows the line at the rate through the
// reading of the last second that lies furthest ahead: a new reading ahead of
// it moves it on at once, one behind it counts once the readings of the
// second before it have aged out (a stall, a slower engine). It runs no
// further than a window past the newest reading, and what it reports never
// runs backwards unless a seek says so.

#include <cstdint>
#include <deque>

namespace vocora {

class tSmoothClock {
public:
    // How long a reading ahead of the others keeps the line (ms of the
    // monotonic clock).
    static constexpr double kWindowMs = 1000;

    // A seek, pause, resume or rate change: start afresh from this position
    // (ms), running or held, at this rate. May move backwards.
    void Anchor(double positionMs, double nowMs, bool running, double rate);
    // The position at `nowMs`, given the engine's latest reading (ms).
    double Position(int64_t readingMs, double nowMs);

private:
    struct tReading {
        double At;       // when it was first seen
        double Position; // the engine's position then
    };
    double Line(double nowMs) const;

    int64_t LastReading_ = -1;
    double AnchorPosition_ = 0;
    double AnchorAt_ = 0;
    double Rate_ = 1;
    bool Running_ = false;
    double LastReported_ = 0;
    std::deque<tReading> Readings_; // since the anchor, within the window, oldest first
};

} // namespace vocora
