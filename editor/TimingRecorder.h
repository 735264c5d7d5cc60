#pragma once
// The heart of the timing recorder, without windows: fed where the user's
// pointer (or tap key) is and what the media position is, it gives the lines
// of one song part their start times and timings. Each time the lit count of
// a line grows it appends one timing; each time a later line is entered that
// line, and every line skipped on the way, starts at the moment it happened.

#include "document/VocoraData.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vocora {

// What the recorder asks of the media it records against.
class tRecorderMedia {
public:
    virtual ~tRecorderMedia() = default;
    virtual int32_t GetPosition() = 0; // song time, ms
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
};

// Widths of a line's text as it is drawn: the glyph count and the width of
// the first n glyphs.
class tLineMeasure {
public:
    virtual ~tLineMeasure() = default;
    virtual int GlyphCount(int line) const = 0;
    virtual int WidthOfFirst(int line, int glyphs) const = 0;
};

// How many glyphs a pointer at x lights, starting from `lit` already lit:
// none more left of x = 1, the whole line once x passes its end, else every
// glyph whose right end lies left of x.
int LitCountAtX(const tLineMeasure &measure, int line, int x, int lit);

// The lit count after one more tap: the end of the next syllable, that is up
// to and including the next space, hyphen or extra separator after `lit`
// (the whole line when none follows).
int NextSyllableEnd(std::u16string_view text, int lit, char16_t extraSeparator);

// A line's text as the song shows it: the wide text in multi-byte songs,
// else the 8-bit text read as Windows-1252.
std::u16string LineText16(const tVocoraData &song, const tTimingsLineType &line);

class tTimingRecorder {
public:
    tTimingRecorder(tVocoraData &song, int partIndex, tRecorderMedia &media);

    bool AutoPause = false; // "Auto-Pause Record"

    // Before recording: every line loses its timings and starts at 0.
    void ClearPart();

    // Records line `line` alone: it keeps its start time, nothing is lit yet
    // (the lit count is -1), so the first step, even one lighting nothing,
    // appends a timing: the moment its singing begins. No other line is
    // entered, by pointer or key.
    void RecordLine(int line);

    // The pointer moved (or was pressed) over row `row` (-1: no row under
    // it) at x (already mirrored for right-to-left songs); `atLeftEdge` says
    // whether it stands at the window's left edge, which resumes auto-paused
    // music whatever the reading order. Answers whether the list must be
    // redrawn.
    bool PointerMoved(int row, int x, bool buttonHeld, const tLineMeasure &measure, bool atLeftEdge);
    bool PointerMoved(int row, int x, bool buttonHeld, const tLineMeasure &measure)
    {
        return PointerMoved(row, x, buttonHeld, measure, x < 1);
    }

    // Moves to line `line` with `lit` characters lit at the present media
    // position; the one place where timings and start times are written.
    // Lines before the current one and a lit count smaller than the current
    // line's are not accepted (nothing is ever unlit). Answers whether
    // anything changed.
    bool MoveTo(int line, int lit);

    // The keyboard: one tap lights the current line to the end of its next
    // syllable (the first tap, before any line is started, only starts the
    // first line); Enter starts the next line; Backspace takes the last tap
    // or Enter back.
    bool Tap(char16_t extraSeparator);
    bool NextLine();
    bool UndoTap();

    int LitCount() const { return litCount_; }
    int CurrentLine() const { return currentLine_; }
    bool CanUndo() const { return !undo_.empty(); }

private:
    int LengthOf(int line) const;
    // Resumes the media when auto-paused; answers whether it did.
    bool Resume();
    void PushUndo(int toLine);

    tVocoraData &song_;
    tLyricsData &part_;
    tRecorderMedia &media_;
    int litCount_ = 0;
    int currentLine_ = -1;
    bool oneLine_ = false;

    struct tUndoStep {
        int LitCount = 0;
        int CurrentLine = -1;
        std::vector<tTimingMemoryData> Timings; // of the line that was current
        std::vector<int32_t> LaterStartTimes; // lines after it, up to the new current one
    };
    std::vector<tUndoStep> undo_;
};

} // namespace vocora
