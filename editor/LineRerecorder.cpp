/*
 * Re-recording one line's timings: before recording, RepairLineTimes fixes the start times around
 * the line. RecordingPlayFrom and RecordingStopTime give where playback starts and where recording
 * must end. tLineRerecorder then clears the line, makes those repairs and hands the line to its
 * tTimingRecorder. Pointer moves and taps reach that recorder only while the media position lies
 * between the line's start and the stop time.
 */
#include "editor/LineRerecorder.h"

#include <algorithm>

namespace vocora {

namespace {

constexpr int32_t kLeadInMs = 2000;

} // namespace

// Example: StartTime 5000 with a last timing offset of 1200 gives 6200.
int32_t LineEndTime(const tLyricsData &part, int line)
{
    const tTimingsLineType &l = *part.GetLine(line);
    return l.Timings.empty() ? l.StartTime : l.StartTime + l.Timings.back().Offset;
}

void RepairLineTimes(tVocoraData &song, int partIndex, int line, bool startTooLate, bool finishTooEarly)
{
    tLyricsData &part = *song.GetPart(partIndex);
    tTimingsLineType &self = *part.GetLine(line);
    if (startTooLate) {
        // The first line has no earlier line to follow, so it starts at the very beginning.
        if (line == 0) {
            self.StartTime = 0;
        } else if (line > 1 && LineText16(song, *part.GetLine(line - 1)).empty()) {
            const int32_t end = LineEndTime(part, line - 2);
            part.GetLine(line - 1)->StartTime = end + 1;
            self.StartTime = end + 2;
        } else {
            self.StartTime = LineEndTime(part, line - 1) + 1;
        }
    }
    tTimingsLineType *next = part.GetLine(line + 1);
    // Example: the next line starts at 8000 with offsets 300, 700 and 1100, so d is 300. It then
    // starts at 8300 with offsets 0, 400 and 800, and still sings at 8300, 8700 and 9100.
    if (finishTooEarly && next) {
        if (!next->Timings.empty()) {
            const uint16_t d = next->Timings.front().Offset;
            next->StartTime += d;
            for (tTimingMemoryData &t : next->Timings)
                t.Offset = static_cast<uint16_t>(t.Offset - d);
        } else if (const tTimingsLineType *after = part.GetLine(line + 2)) {
            next->StartTime = after->StartTime - 1;
        }
    }
    // A start of 0 on a following line is read by StartTimeBounds as not yet placed, which leaves
    // its range open.
    if (next && next->StartTime < self.StartTime)
        next->StartTime = 0;
}

int32_t RecordingPlayFrom(const tLyricsData &part, int line)
{
    // Example: a line start of 10000 with StartOffset 500 plays from 7500; a start of 1500 would
    // give -500, which is held at 0.
    return std::max(part.GetLine(line)->StartTime - part.StartOffset - kLeadInMs, 0);
}

int32_t RecordingStopTime(const tLyricsData &part, int line)
{
    const tTimingsLineType *next = part.GetLine(line + 1);
    // When the next line has no start yet (0), this gives -1, which OutOfTime reads as no limit.
    return next ? next->StartTime - 1 : -1;
}

tLineRerecorder::tLineRerecorder(tVocoraData &song, int partIndex, int line, tRecorderMedia &media)
    : song_(song), partIndex_(partIndex), part_(*song.GetPart(partIndex)), line_(line), media_(media), recorder_(song, partIndex, media)
{
}

void tLineRerecorder::Begin(bool startTooLate, bool finishTooEarly)
{
    // Clearing and repairing must come before the stop time is read, because finishTooEarly moves
    // the next line's start, and the stop time is taken from that start.
    part_.GetLine(line_)->ClearTimings();
    RepairLineTimes(song_, partIndex_, line_, startTooLate, finishTooEarly);
    stopTime_ = RecordingStopTime(part_, line_);
    recorder_.RecordLine(line_);
}

int32_t tLineRerecorder::Now() const { return part_.ToPartTime(media_.GetPosition()); }

bool tLineRerecorder::Started() const { return Now() >= part_.GetLine(line_)->StartTime; }

// Only a positive stop time ends recording; -1 means the line can be recorded until the media
// stops.
bool tLineRerecorder::OutOfTime() const { return stopTime_ > 0 && Now() >= stopTime_; }

bool tLineRerecorder::MayRecord() const { return Started() && !OutOfTime(); }

bool tLineRerecorder::PointerMoved(bool onRow, int x, bool buttonHeld, const tLineMeasure &measure)
{
    if (!buttonHeld || !MayRecord())
        return false;
    // A pointer off the row is passed on as row -1 rather than dropped.
    return recorder_.PointerMoved(onRow ? line_ : -1, x, true, measure, false);
}

bool tLineRerecorder::Tap(char16_t extraSeparator) { return MayRecord() && recorder_.Tap(extraSeparator); }

bool tLineRerecorder::UndoTap() { return recorder_.UndoTap(); }

} // namespace vocora
