#include "editor/TimingRecorder.h"

#include "platform/CodePage.h"

#include <algorithm>

namespace vocora {

namespace {

// A timing's offset is 16 bits of milliseconds after its line's start.
constexpr int32_t kMaxTimingOffset = 65535;

bool IsSyllableEnd(char16_t ch, char16_t extraSeparator)
{
    return ch == u' ' || ch == u'-' || (extraSeparator != 0 && ch == extraSeparator);
}

} // namespace

std::u16string LineText16(const tVocoraData &song, const tTimingsLineType &line)
{
    return song.Multibyte ? line.WideText() : Cp1252ToUtf16(line.Text());
}

int LitCountAtX(const tLineMeasure &measure, int line, int x, int lit)
{
    if (x < 1)
        return lit;
    const int count = measure.GlyphCount(line);
    if (measure.WidthOfFirst(line, count) <= x)
        return count;
    while (lit < count && measure.WidthOfFirst(line, lit + 1) < x)
        ++lit;
    return lit;
}

int NextSyllableEnd(std::u16string_view text, int lit, char16_t extraSeparator)
{
    const int count = static_cast<int>(text.size());
    int i = std::clamp(lit, 0, count);
    // Separators right after what is lit belong to no syllable of their own.
    while (i < count && IsSyllableEnd(text[i], extraSeparator))
        ++i;
    while (i < count && !IsSyllableEnd(text[i], extraSeparator))
        ++i;
    if (i < count)
        ++i; // the separator ends the syllable and is lit with it
    return i;
}

tTimingRecorder::tTimingRecorder(tVocoraData &song, int partIndex, tRecorderMedia &media)
    : song_(song), part_(*song.GetPart(partIndex)), media_(media)
{
}

void tTimingRecorder::ClearPart()
{
    for (auto &line : part_.Lines) {
        line->ClearTimings();
        line->StartTime = 0;
    }
    litCount_ = 0;
    currentLine_ = -1;
    oneLine_ = false;
    undo_.clear();
}

void tTimingRecorder::RecordLine(int line)
{
    litCount_ = -1;
    currentLine_ = line;
    oneLine_ = true;
    undo_.clear();
}

int tTimingRecorder::LengthOf(int line) const
{
    const tTimingsLineType *l = part_.GetLine(line);
    return l ? static_cast<int>(LineText16(song_, *l).size()) : 0;
}

bool tTimingRecorder::Resume()
{
    if (!AutoPause || !media_.IsPaused())
        return false;
    media_.Play();
    return true;
}

bool tTimingRecorder::PointerMoved(int row, int x, bool buttonHeld, const tLineMeasure &measure, bool atLeftEdge)
{
    const bool resumed = atLeftEdge && Resume();
    if (!buttonHeld || media_.IsPaused())
        return resumed;
    int n = litCount_;
    int b = currentLine_;
    if (row >= 0 && row >= currentLine_ && row < part_.Count()) {
        if (row > currentLine_)
            n = 0;
        b = row;
        n = LitCountAtX(measure, row, x, n);
    }
    return MoveTo(b, n) || resumed;
}

bool tTimingRecorder::MoveTo(int line, int lit)
{
    line = std::min(line, part_.Count() - 1);
    if (line < currentLine_ || line < 0 || (oneLine_ && line != currentLine_))
        return false;
    if (line == currentLine_)
        lit = std::max(lit, litCount_);
    if (lit == litCount_ && line == currentLine_)
        return false;
    const int old = currentLine_;
    const int previousLit = line == old ? litCount_ : 0; // -1 only for a line recorded alone
    litCount_ = lit;
    currentLine_ = line;

    const int32_t now = part_.ToPartTime(media_.GetPosition());
    for (int i = old + 1; i <= line; ++i)
        part_.GetLine(i)->StartTime = now;

    tTimingsLineType &current = *part_.GetLine(line);
    if (lit > previousLit) {
        // A line longer than the 16-bit offset can say keeps its last
        // offset, and two steps within one millisecond make one timing, so
        // that offsets keep rising from timing to timing.
        const int32_t offset = std::clamp(now - current.StartTime, 0, kMaxTimingOffset);
        const tTimingMemoryData timing{static_cast<uint8_t>(std::min(lit, 255)), static_cast<uint16_t>(offset)};
        if (!current.Timings.empty() && current.Timings.back().Offset >= timing.Offset)
            current.Timings.back().RevealCount = timing.RevealCount;
        else
            current.AddTiming(timing);
        if (AutoPause && media_.IsPlaying() && !media_.IsPaused() && lit >= LengthOf(line))
            media_.Pause();
    }
    return true;
}

void tTimingRecorder::PushUndo(int toLine)
{
    tUndoStep step;
    step.LitCount = litCount_;
    step.CurrentLine = currentLine_;
    if (const tTimingsLineType *line = part_.GetLine(currentLine_))
        step.Timings = line->Timings;
    for (int i = currentLine_ + 1; i <= toLine && i < part_.Count(); ++i)
        step.LaterStartTimes.push_back(part_.GetLine(i)->StartTime);
    undo_.push_back(std::move(step));
}

bool tTimingRecorder::Tap(char16_t extraSeparator)
{
    if (media_.IsPaused())
        return false;
    // A tap lights what has just been sung, so the first tap before any line
    // is started only starts the first line, as Enter does: lighting its
    // first syllable at once would give that syllable no time at all.
    if (currentLine_ < 0 && !oneLine_)
        return NextLine();
    const int line = std::max(currentLine_, 0);
    const tTimingsLineType *l = part_.GetLine(line);
    if (!l)
        return false;
    const int lit = line == currentLine_ ? litCount_ : 0;
    const int next = NextSyllableEnd(LineText16(song_, *l), std::max(lit, 0), extraSeparator);
    if (next == lit && line == currentLine_)
        return false;
    PushUndo(line);
    if (!MoveTo(line, next)) {
        undo_.pop_back();
        return false;
    }
    return true;
}

bool tTimingRecorder::NextLine()
{
    Resume();
    const int line = currentLine_ + 1;
    if (oneLine_ || line >= part_.Count())
        return false;
    PushUndo(line);
    return MoveTo(line, 0);
}

bool tTimingRecorder::UndoTap()
{
    if (undo_.empty())
        return false;
    const tUndoStep step = std::move(undo_.back());
    undo_.pop_back();
    if (tTimingsLineType *line = part_.GetLine(step.CurrentLine))
        line->Timings = step.Timings;
    // Lines that the step taken back entered were unstarted and untimed.
    for (size_t k = 0; k < step.LaterStartTimes.size(); ++k) {
        tTimingsLineType *line = part_.GetLine(step.CurrentLine + 1 + static_cast<int>(k));
        line->StartTime = step.LaterStartTimes[k];
        line->ClearTimings();
    }
    litCount_ = step.LitCount;
    currentLine_ = step.CurrentLine;
    return true;
}

} // namespace vocora
