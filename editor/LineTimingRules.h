#pragma once
// The rules the Lyrics Timings page and the line timings editor keep when a
// user edits start times and timings by hand: how far a start time may move,
// which lines want a warning, and where a timing may be inserted, moved or
// deleted so that counts and offsets keep rising within a line.

#include "document/VocoraData.h"

#include <cstdint>
#include <string_view>

namespace vocora {

// Where the start time of line `line` may lie: after the previous line's
// start and last timing, before the next line's start (when it has one).
struct tStartTimeBounds {
    int32_t Lower = 0;
    int32_t Upper = 0;
};
tStartTimeBounds StartTimeBounds(const tLyricsData &part, int line);
// Pulls the line's start time into its bounds; answers the new start time.
int32_t ClampStartTime(tLyricsData &part, int line);

// A line left without timings although it has words to sing.
bool NeedsTimingWarning(const tTimingsLineType &line, std::u16string_view text);

// The latest offset a timing of the line may have: up to just before the next
// line starts (16 bits, wrapping as the stored offset does), else 65 535.
uint16_t LineTimeLimit(const tLyricsData &part, int line);

// The ranges of the time and character boxes for timing k.
struct tTimingBoxRanges {
    int TimeMin = 0, TimeMax = 0;
    int CharMin = 0, CharMax = 0;
};
tTimingBoxRanges TimingBoxRanges(const tTimingsLineType &line, int k, uint16_t timeLimit, int charCount);

enum class tInsertTimingResult {
    Inserted,
    EmptyLine,   // a line without text takes no timings
    NoSelection, // the line has timings, none chosen to insert before
    NoRoom,      // see NoCharacterRoom and NoTimeRoom
};
struct tInsertTimingOutcome {
    tInsertTimingResult Result = tInsertTimingResult::Inserted;
    bool NoCharacterRoom = false;
    bool NoTimeRoom = false;
    int NewIndex = -1; // the inserted timing
};
// Inserts halfway between timing `selected` and the one before it (or
// {0, 0}); a line without timings gets {1, 0}.
tInsertTimingOutcome InsertTimingBefore(tTimingsLineType &line, int selected, bool lineHasText);

// Deletes timing k; answers the row to select next (-1 when none is left).
int DeleteTimingAt(tTimingsLineType &line, int k);

} // namespace vocora
