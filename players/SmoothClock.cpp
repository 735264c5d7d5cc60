#include "players/SmoothClock.h"

#include <algorithm>

namespace vocora {

void tSmoothClock::Anchor(double positionMs, double nowMs, bool running, double rate)
{
    AnchorPosition_ = positionMs;
    AnchorAt_ = nowMs;
    Running_ = running;
    Rate_ = rate;
    LastReported_ = positionMs;
    Readings_.clear();
    // The engine may still answer with the time from before; wait for news.
    LastReading_ = -2;
}

// Running: the furthest ahead of the recent readings, carried on at the rate
// to now; until the engine's first reading, the anchor carried on. The anchor
// runs from the moment of the call, ahead of the sound by the output's start
// (some 15 ms): once the engine answers, its readings alone set the line, and
// what was reported holds until they catch up. Held: the latest reading.
double tSmoothClock::Line(double nowMs) const
{
    if (!Running_)
        return Readings_.empty() ? AnchorPosition_ : Readings_.back().Position;
    if (Readings_.empty())
        return AnchorPosition_ + (nowMs - AnchorAt_) * Rate_;
    const tReading &newest = Readings_.back();
    double best = newest.Position + (nowMs - newest.At) * Rate_;
    for (const tReading &r : Readings_)
        best = std::max(best, r.Position + (nowMs - r.At) * Rate_);
    // An engine that has stopped answering has most likely stopped playing.
    return std::min(best, newest.Position + kWindowMs * Rate_);
}

double tSmoothClock::Position(int64_t readingMs, double nowMs)
{
    if (LastReading_ == -2) {
        // The first reading after an anchor only counts once it moves on.
        LastReading_ = readingMs;
    } else if (readingMs != LastReading_) {
        LastReading_ = readingMs;
        Readings_.push_back({nowMs, double(readingMs)});
        while (Readings_.size() > 1 && nowMs - Readings_.front().At > kWindowMs)
            Readings_.pop_front();
    }
    LastReported_ = std::max(LastReported_, Line(nowMs));
    return LastReported_;
}

} // namespace vocora
