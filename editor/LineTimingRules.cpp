/*
 * Rules for editing start times and timings by hand. StartTimeBounds and ClampStartTime keep each
 * line's start between the end of the line before and the start of the line after. LineTimeLimit
 * and TimingBoxRanges give the line timings editor the limits of its boxes. InsertTimingBefore and
 * DeleteTimingAt change a line's timings while keeping offsets and reveal counts strictly rising.
 */
#include "editor/LineTimingRules.h"

#include <algorithm>
#include <cstdlib>

namespace vocora {

namespace {

// How far after the lower bound a line without a started successor may move.
constexpr int32_t kOpenStartTimeRange = 100000;

} // namespace

tStartTimeBounds StartTimeBounds(const tLyricsData &part, int line)
{
    tStartTimeBounds b;
    if (const tTimingsLineType *previous = line > 0 ? part.GetLine(line - 1) : nullptr) {
        b.Lower = previous->StartTime + 1;
        if (!previous->Timings.empty())
            b.Lower += previous->Timings.back().Offset;
    }
    const tTimingsLineType *next = part.GetLine(line + 1);
    // A next line starting at 9000 gives an upper bound of 8999. With no next line, or one
    // starting at 0, the upper bound becomes 5501 + 100000 = 105501.
    b.Upper = next && next->StartTime != 0 ? next->StartTime - 1 : b.Lower + kOpenStartTimeRange;
    return b;
}

int32_t ClampStartTime(tLyricsData &part, int line)
{
    tTimingsLineType *l = part.GetLine(line);
    // A line that does not exist reports 0 and nothing changes.
    if (!l)
        return 0;
    const tStartTimeBounds b = StartTimeBounds(part, line);
    // Lower first: when the bounds cross, the line keeps clear of the one before.
    l->StartTime = std::max(std::min(l->StartTime, b.Upper), b.Lower);
    return l->StartTime;
}

bool NeedsTimingWarning(const tTimingsLineType &line, std::u16string_view text)
{
    if (!line.Timings.empty())
        return false;
    size_t first = 0, last = text.size();
    // Every character up to and including space, control characters among them, is trimmed from
    // both ends.
    while (first < last && text[first] <= u' ')
        ++first;
    while (last > first && text[last - 1] <= u' ')
        --last;
    const std::u16string_view words = text.substr(first, last - first);
    // A space must remain inside the trimmed text, so a single word such as "la" never warns,
    // while "la la" does.
    return words.size() > 1 && words.find(u' ') != std::u16string_view::npos;
}

uint16_t LineTimeLimit(const tLyricsData &part, int line)
{
    const tTimingsLineType *l = part.GetLine(line);
    const tTimingsLineType *next = part.GetLine(line + 1);
    if (!l || !next)
        return 65535;
    // Example: the next line starts at 9000 and this line at 5000, giving 3999.
    return static_cast<uint16_t>(static_cast<uint32_t>(next->StartTime - l->StartTime - 1) & 0xFFFF);
}

tTimingBoxRanges TimingBoxRanges(const tTimingsLineType &line, int k, uint16_t timeLimit, int charCount)
{
    tTimingBoxRanges r;
    const bool last = k + 1 >= line.Count();
    // The neighbours' values ±1 keep offsets and counts strictly rising. Example: with {3, 200},
    // {6, 500} and {9, 900}, timing 1 gets time 201..899 and characters 4..8.
    r.TimeMax = last ? timeLimit : line.Timings[k + 1].Offset - 1;
    r.CharMax = last ? charCount : line.Timings[k + 1].RevealCount - 1;
    r.TimeMin = k > 0 ? line.Timings[k - 1].Offset + 1 : 0;
    r.CharMin = k > 0 ? line.Timings[k - 1].RevealCount + 1 : 0;
    return r;
}

tInsertTimingOutcome InsertTimingBefore(tTimingsLineType &line, int selected, bool lineHasText)
{
    tInsertTimingOutcome out;
    if (line.Timings.empty()) {
        if (!lineHasText) {
            out.Result = tInsertTimingResult::EmptyLine;
            return out;
        }
        line.AddTiming({1, 0});
        out.NewIndex = 0;
        return out;
    }
    // For a line that has timings, -1 (no row selected) and stale rows are both refused here.
    if (selected < 0 || selected >= line.Count()) {
        out.Result = tInsertTimingResult::NoSelection;
        return out;
    }
    const tTimingMemoryData k = line.Timings[selected];
    const tTimingMemoryData prev = selected > 0 ? line.Timings[selected - 1] : tTimingMemoryData{0, 0};
    // A gap of less than 2 leaves no whole number strictly between the two values, so a new timing
    // would duplicate one of them.
    out.NoCharacterRoom = std::abs(k.RevealCount - prev.RevealCount) < 2;
    out.NoTimeRoom = std::abs(k.Offset - prev.Offset) < 2;
    // A line that holds the most timings it can store has no room either.
    if (line.Count() >= kMaxTimingsPerLine)
        out.NoCharacterRoom = true;
    if (out.NoCharacterRoom || out.NoTimeRoom) {
        out.Result = tInsertTimingResult::NoRoom;
        return out;
    }
    // The new timing takes index `selected` and the old one moves to selected + 1. Example: prev
    // {2, 100} and k {6, 500} give {4, 300}.
    line.InsertTiming(selected, {});
    line.Timings[selected] = {static_cast<uint8_t>((k.RevealCount + prev.RevealCount) / 2),
                              static_cast<uint16_t>((k.Offset + prev.Offset) / 2)};
    out.NewIndex = selected;
    return out;
}

int DeleteTimingAt(tTimingsLineType &line, int k)
{
    if (k < 0 || k >= line.Count())
        return -1;
    line.DeleteTiming(k);
    // Deleting the last of three timings (k = 2) selects row 1; deleting the only timing answers
    // -1.
    return std::min(k, line.Count() - 1);
}

} // namespace vocora
