#pragma once
// Recording the timings of one line again, without windows: the repairs the
// user may ask for around the line (its start when it seemed to start too
// late, the next line's when the line seemed to finish too early), where the
// music starts and stops, and the pointer and tap steps, which the
// whole-part recorder's core (tTimingRecorder) turns into timings.

#include "editor/TimingRecorder.h"

#include <cstdint>

namespace vocora {

// A line's end: its start time plus the offset of its last timing (just its
// start time without timings).
int32_t LineEndTime(const tLyricsData &part, int line);

// The start-time repairs made when recording of line `line` begins.
// startTooLate: line 0 starts at 0; after a blank line (not the first) the
// blank line starts 1 ms and this line 2 ms after the end of the line before
// the blank one; else this line starts 1 ms after the previous line's end.
// finishTooEarly: the next line's first timing moves to offset 0 with its
// start time moved by as much, so its timings keep their moments; a next
// line without timings starts 1 ms before the line after it. Whatever was
// asked, a next line left starting before this line starts at 0.
void RepairLineTimes(tVocoraData &song, int partIndex, int line, bool startTooLate, bool finishTooEarly);

// Media time the music starts from: two seconds before the line, not below 0.
int32_t RecordingPlayFrom(const tLyricsData &part, int line);
// Part time the recording stops at: 1 ms before the next line, -1 without one.
int32_t RecordingStopTime(const tLyricsData &part, int line);

class tLineRerecorder {
public:
    tLineRerecorder(tVocoraData &song, int partIndex, int line, tRecorderMedia &media);

    // Record pressed: the line loses its timings, the repairs are made and
    // the stop time is fixed.
    void Begin(bool startTooLate, bool finishTooEarly);

    // The moment the pointer or a key may light glyphs: from the line's start
    // until the stop time.
    bool MayRecord() const;
    // Reached the line's start (the line is drawn in full colour from then on).
    bool Started() const;
    // The stop time has come.
    bool OutOfTime() const;

    // The pointer moved over the form: `onRow` when it is over the line's
    // row, x already mirrored for right-to-left songs. Answers whether the
    // lit count grew.
    bool PointerMoved(bool onRow, int x, bool buttonHeld, const tLineMeasure &measure);
    // The keyboard: one tap lights up to the end of the next syllable;
    // Backspace takes the last tap back.
    bool Tap(char16_t extraSeparator);
    bool UndoTap();

    int LitCount() const { return recorder_.LitCount(); }
    int32_t StopTime() const { return stopTime_; }
    int32_t PlayFrom() const { return RecordingPlayFrom(part_, line_); }
    int32_t Now() const;

private:
    tVocoraData &song_;
    int partIndex_;
    tLyricsData &part_;
    int line_;
    tRecorderMedia &media_;
    tTimingRecorder recorder_;
    int32_t stopTime_ = -1;
};

} // namespace vocora
