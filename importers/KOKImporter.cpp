/*
 * Reads a delMP3 KOK text file into part 0 of a song. Each nonblank text line becomes one lyric
 * line: its syllables are joined into the line's text, and its times become reveal timings.
 * ReadLine shifts each line's start earlier using the line built before it, so lines must be read
 * in file order. All texts pass through PrepareTextStorage before any is stored, and the song's
 * media is set to the MP3 of the same name.
 */
#include "importers/KOKImporter.h"

#include "importers/ImportText.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <vector>

namespace vocora {
namespace {

constexpr int kStageCount = 2;
// Item count of the first and last progress reports, which have no real items.
constexpr int kStartItems = 10;
constexpr size_t kLineTextCapacity = decltype(tLineRecord::LineTextLow)::Capacity;
// A line appears this long before its first syllable, unless the line before
// is still being sung then.
constexpr int64_t kLineLead = 1000;
constexpr char16_t kSyllableSeparator = u'-';

int64_t NumberOrZero(std::u16string_view s)
{
    return ParseInteger(s, true).value_or(0);
}

// "S,F": S seconds and F/10 milliseconds.
int64_t SyllableTime(std::u16string_view text)
{
    // "12,50" gives 12 * 1000 + 50 / 10 = 12005 ms and "7" gives 7000; a part that is not a number
    // counts as 0.
    const size_t comma = text.find(u',');
    if (comma == std::u16string_view::npos)
        return NumberOrZero(text) * 1000;
    return NumberOrZero(text.substr(0, comma)) * 1000 + NumberOrZero(text.substr(comma + 1)) / 10;
}

struct tBuiltLine {
    std::u16string Text;
    int64_t StartTime = 0;
    std::vector<tTimingMemoryData> Timings;
};

tBuiltLine ReadLine(std::u16string_view rest, const tBuiltLine *previous)
{
    tBuiltLine line;
    bool first = true;
    for (;;) {
        const size_t end = rest.find(u';');
        // A unit needs both semicolons; trailing text without them is ignored.
        const size_t timeEnd = end == std::u16string_view::npos ? end : rest.find(u';', end + 1);
        if (timeEnd == std::u16string_view::npos)
            break;
        const auto syllable = rest.substr(0, end);
        const int64_t time = SyllableTime(rest.substr(end + 1, timeEnd - end - 1));
        rest.remove_prefix(timeEnd + 1);

        // A hyphen joins syllables unless a blank already separates them, so "Hel;1,0;lo;1,5;
        // world;2,0;" gives "Hel-lo world".
        if (!line.Text.empty() && line.Text.back() != u' ' && (syllable.empty() || syllable.front() != u' '))
            line.Text += kSyllableSeparator;
        line.Text += syllable;
        if (line.Text.size() > kLineTextCapacity)
            line.Text.resize(kLineTextCapacity);
        // RevealCount is the length of the text so far, taken after cutting it to capacity.
        const auto lit = static_cast<uint8_t>(line.Text.size());
        if (first) {
            line.StartTime = time;
            first = false;
        }
        line.Timings.push_back({lit, WrapOffset(time - line.StartTime)});
        if (line.Timings.size() == kMaxTimingsPerLine)
            break;
    }
    // Show the line a second early, but not before the line above is sung,
    // and never later than its first syllable.
    const int64_t oldStart = line.StartTime;
    int64_t newStart = oldStart - kLineLead;
    if (previous) {
        // Example: a previous line starting at 5000 with last offset 2000 ends at 7001. A first
        // syllable at 7500 would start at 6500, so it is pushed to 7002 and every offset grows by
        // 498.
        const int64_t previousEnd =
            previous->StartTime + 1 + (previous->Timings.empty() ? 0 : previous->Timings.back().Offset);
        if (newStart < previousEnd)
            newStart = previousEnd + 1;
    }
    // A line with no units keeps its lead or pushed start, clamped at 0.
    if (!line.Timings.empty())
        newStart = std::min(newStart, oldStart);
    newStart = std::max<int64_t>(newStart, 0);
    for (auto &t : line.Timings)
        t.Offset = WrapOffset(t.Offset + (oldStart - newStart));
    line.StartTime = newStart;
    return line;
}

} // namespace

tImportResult ImportKokBytes(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                             const tImportProgress &progress, tImportForm *form)
{
    song.Reset();
    if (progress)
        progress(song, 0, kStageCount, 0, kStartItems);
    const std::u16string text = DecodeTextFile(bytes);
    const auto textLines = SplitTextLines(text);
    std::vector<tBuiltLine> lines;
    const int count = static_cast<int>(textLines.size());
    for (int i = 0; i < count; ++i) {
        if (progress)
            progress(song, 1, kStageCount, i, count);
        const auto trimmed = TrimBlanks(textLines[static_cast<size_t>(i)]);
        if (!trimmed.empty())
            lines.push_back(ReadLine(trimmed, lines.empty() ? nullptr : &lines.back()));
    }

    for (const auto &line : lines)
        PrepareTextStorage(song, line.Text);
    tLyricsData &part = *song.GetPart(0);
    part.PartName.Set("Imported .KOK Lyrics");
    part.TimingsRecorded = 1;
    for (const auto &built : lines) {
        tTimingsLineType *line = part.AddLine();
        StoreLineText(song, *line, built.Text);
        line->StartTime = static_cast<int32_t>(std::clamp<int64_t>(built.StartTime, INT32_MIN, INT32_MAX));
        SetImportedLineColours(*line);
        line->Timings = built.Timings;
    }
    song.MediaIsFile = 1;
    song.MediaFileName.Set(std::filesystem::path(fileName).replace_extension(".mp3").native());
    // The song's extra word separator is set to the same hyphen used to join syllables.
    song.ExtraWordSeparatorLow = static_cast<uint8_t>(kSyllableSeparator);
    song.ExtraWordSeparatorHigh = 0;
    if (progress)
        progress(song, 2, kStageCount, kStartItems, kStartItems);
    if (form)
        form->ShowImportResult(tImportKind::Kok,
                               form->Translate("Import of the KOK file") + " " + fileName.filename().string() + " " +
                                   form->Translate("was sucessful. Please Note: The timings will only be accurate for "
                                                   "MP3 files") +
                                   "...");
    // Succeeds for any bytes; a file with no nonblank lines gives an empty part.
    return {};
}

tImportResult ImportKokFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                            tImportForm *form)
{
    return ImportTextFile(file, song, progress, form, ImportKokBytes);
}

} // namespace vocora
