#include "players/backends/vlc/SmoothClock.h"

#include <algorithm>

namespace vocora {

void tSmoothClock::Anchor(double positionMs, double nowMs, bool running, double rate)
{
    AnchorPosition_ = positionMs;
    AnchorAt_ = nowMs;
    Running_ = running;
    Rate_ = rate;
    LastReported_ = positionMs;
    // The engine may still answer with the time from before; wait for news.
    LastReading_ = -2;
}

double tSmoothClock::Position(int64_t readingMs, double nowMs)
{
    if (LastReading_ == -2) {
        // The first reading after an anchor only counts once it moves on.
        LastReading_ = readingMs;
    } else if (readingMs != LastReading_) {
        LastReading_ = readingMs;
        AnchorPosition_ = double(readingMs);
        AnchorAt_ = nowMs;
    }
    const double running = Running_ ? (nowMs - AnchorAt_) * Rate_ : 0;
    LastReported_ = std::max(LastReported_, AnchorPosition_ + running);
    return LastReported_;
}

} // namespace vocora
