/*
 * Imports and exports LRC lyric files. tLrcReader::Read scans the decoded lines into header values
 * and timed entries, one entry per time tag. Build then applies the offset, sorts the entries and
 * writes them as lines of part 0, so Read must succeed before Build is called. Word tags inside a
 * line become per-word reveal timings, while plain lines are lit all at once just before the next
 * line. ExportLrcFile works the other way, merging lines of equal text into one output line with
 * several time tags.
 */
#include "importers/LRCImporter.h"

#include "importers/ImportText.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <vector>

namespace vocora {
namespace {

constexpr int kStageCount = 3;
constexpr int64_t kLastLineLength = 2000; // the last line has no next one to end it
constexpr size_t kLineTextCapacity = decltype(tLineRecord::LineTextLow)::Capacity;
// The line is lit at once, just before the next one starts.
constexpr int64_t kRevealLead = 3;
constexpr int64_t kLitLead = 1;
// An enhanced line's last word stays lit this long when the next line is far off.
constexpr int64_t kLastWordLength = 1000;

struct tWordTime {
    size_t Position; // characters of the text before the word
    int64_t Offset;  // after the line's own time tag
};

// One per time tag: a line with two tags gives two entries with the same text and the same word
// list.
struct tEntry {
    int64_t Time;
    std::u16string Text;
    std::shared_ptr<const std::vector<tWordTime>> Words; // shared by the tags of one line
};

// Unsigned digits only, blanks around allowed, at most nine.
std::optional<int64_t> Digits(std::u16string_view s)
{
    return ParseInteger(s, false);
}

// "mm:ss", "mm:ss.x", "mm:ss.xx" or "mm:ss.xxx" (a colon may stand for the
// point) in milliseconds. Empty minutes count as 0.
std::optional<int64_t> ParseTime(std::u16string_view tag)
{
    // Examples: "01:02.5" is 62500, "01:02.05" is 62050, "1:02:345" is 62345, and "02.5", with no
    // colon, is 2500.
    const size_t colon = tag.find(u':');
    const auto minutesText = colon == std::u16string_view::npos ? std::u16string_view{} : tag.substr(0, colon);
    auto secondsText = colon == std::u16string_view::npos ? tag : tag.substr(colon + 1);
    std::u16string_view fractionText;
    if (const size_t point = secondsText.find_first_of(u".:"); point != std::u16string_view::npos) {
        fractionText = secondsText.substr(point + 1);
        secondsText = secondsText.substr(0, point);
    }
    const auto minutes = TrimBlanks(minutesText).empty() ? std::optional<int64_t>(0) : Digits(minutesText);
    const auto seconds = Digits(secondsText);
    if (!minutes || !seconds)
        return std::nullopt;
    int64_t ms = 0;
    if (!fractionText.empty()) {
        // Only three fraction digits count, but all of them must be digits: "0:01.12345" gives
        // 1123.
        const auto digits = fractionText.substr(0, 3);
        const auto fraction = Digits(digits);
        if (!fraction || !Digits(fractionText))
            return std::nullopt;
        ms = *fraction * (digits.size() == 1 ? 100 : digits.size() == 2 ? 10 : 1);
    }
    return *minutes * 60000 + *seconds * 1000 + ms;
}

// Takes the "<mm:ss.xx>" word tags out of a line's text.
std::vector<tWordTime> TakeWordTags(std::u16string &text, int64_t lineTime)
{
    std::vector<tWordTime> words;
    std::u16string plain;
    size_t i = 0;
    while (i < text.size()) {
        // A '<' with no closing '>', or with no time inside, is kept as text.
        const size_t close = text[i] == u'<' ? text.find(u'>', i) : std::u16string::npos;
        const auto time = close == std::u16string::npos ? std::nullopt
                                                        : ParseTime(std::u16string_view(text).substr(i + 1, close - i - 1));
        if (!time) {
            plain += text[i++];
            continue;
        }
        // Position is the length of the plain text so far. With lineTime 1000, "<00:01.00>Hi
        // <00:01.50>there" gives "Hi there" with words {0, 0} and {3, 500}.
        words.push_back({plain.size(), *time - lineTime});
        i = close + 1;
    }
    text = std::move(plain);
    return words;
}

uint16_t ClampOffset(int64_t offset)
{
    // Clamps rather than wraps, so a word before the line's tag gets offset 0 and a span past
    // 65535 ms stays at 65535.
    return static_cast<uint16_t>(std::clamp<int64_t>(offset, 0, UINT16_MAX));
}

void FillTimings(tTimingsLineType &line, const tEntry &entry, size_t length, int64_t next)
{
    const int64_t span = next - entry.Time;
    if (!entry.Words || entry.Words->empty()) {
        // A span of 4000 gives {0, 3997} and then {length + 1, 3999}.
        line.AddTiming({0, ClampOffset(span == 0 ? 0 : span - kRevealLead)});
        line.AddTiming({static_cast<uint8_t>(length + 1), ClampOffset(span == 0 ? 0 : span - kLitLead)});
        return;
    }
    int64_t last = 0;
    for (const auto &word : *entry.Words) {
        const size_t count = std::min(word.Position, length);
        // A word at the start of the line, or not later than the previous word, adds nothing.
        if (count == 0 || word.Offset <= last)
            continue;
        AddImportTiming(line.Timings, {static_cast<uint8_t>(count), ClampOffset(word.Offset)});
        last = word.Offset;
    }
    if (line.Timings.empty() || line.Timings.back().RevealCount < length) {
        // The final timing lights the rest of the line. With the last word at 500 and a span of
        // 4000 it is min(3999, 1500) = 1500; with a span of 300 it is last + 1 = 501.
        const int64_t end = std::max(last + 1, std::min(span - kLitLead, last + kLastWordLength));
        AddImportTiming(line.Timings, {static_cast<uint8_t>(length), ClampOffset(end)});
    }
}

class tLrcReader {
public:
    tLrcReader(tVocoraData &song, const tImportProgress &progress) : song_(song), progress_(progress) {}
    bool Read(std::u16string_view text);
    void Build();

private:
    bool ReadTimeLine(std::u16string_view line);

    tVocoraData &song_;
    const tImportProgress &progress_;
    // Set only when the file has the header, so a missing title leaves the song's name as Reset
    // left it.
    std::optional<std::u16string> title_, artist_;
    // Milliseconds subtracted from every tag time in Build.
    int64_t offset_ = 0;
    std::vector<tEntry> entries_;
};

bool tLrcReader::Read(std::u16string_view text)
{
    const auto lines = SplitTextLines(text);
    const int count = static_cast<int>(lines.size());
    for (int i = 0; i < count; ++i) {
        if (progress_)
            progress_(song_, 1, kStageCount, i, count);
        const auto line = TrimBlanks(lines[static_cast<size_t>(i)]);
        if (line.empty() || line.front() != u'[')
            continue;
        const auto rest = line.substr(1);
        // A digit after '[' marks a time line; any time line whose tags do not parse aborts the
        // whole read.
        if (!rest.empty() && rest.front() >= u'0' && rest.front() <= u'9') {
            if (!ReadTimeLine(line))
                return false;
            continue;
        }
        // A header tag: "[name:value]". Only the title, the artist and the
        // offset matter; any other (album, length, author, editor...) is skipped.
        const size_t colon = rest.find(u':');
        if (colon == std::u16string_view::npos)
            continue;
        const auto name = FoldCase(TrimBlanks(rest.substr(0, colon)));
        auto value = rest.substr(colon + 1);
        // The value ends at the first ']' and is not trimmed, so "[ti: Song]" gives " Song".
        value = value.substr(0, value.find(u']'));
        if (name == u"ti")
            title_ = std::u16string(value);
        else if (name == u"ar")
            artist_ = std::u16string(value);
        else if (name == u"offset") {
            // Positive offsets make the lyrics come sooner.
            offset_ = ParseInteger(value, true).value_or(0);
        }
    }
    return true;
}

bool tLrcReader::ReadTimeLine(std::u16string_view line)
{
    std::vector<int64_t> times;
    size_t pos = 0;
    // Every bracket pair on the line, including one inside the lyric text, must hold a time. A '['
    // without ']' takes the rest of the line as its tag.
    while ((pos = line.find(u'[', pos)) != std::u16string_view::npos) {
        const size_t close = line.find(u']', pos + 1);
        const auto tag = line.substr(pos + 1, close == std::u16string_view::npos ? std::u16string_view::npos
                                                                                  : close - pos - 1);
        const auto time = ParseTime(tag);
        if (!time)
            return false;
        times.push_back(*time);
        pos = close == std::u16string_view::npos ? line.size() : close + 1;
    }
    const size_t lastClose = line.rfind(u']');
    // The lyric is whatever follows the last ']'. "[00:10.00][00:50.00]Chorus" gives two entries,
    // at 10000 and 50000, both with text "Chorus".
    std::u16string text(TrimBlanks(lastClose == std::u16string_view::npos ? std::u16string_view{}
                                                                           : line.substr(lastClose + 1)));
    // Word offsets are measured from the first tag's time, and every entry of the line shares them
    // unchanged.
    auto words = std::make_shared<const std::vector<tWordTime>>(TakeWordTags(text, times.empty() ? 0 : times[0]));
    text = std::u16string(TrimBlanks(text));
    for (const int64_t t : times)
        entries_.push_back({t, text, words});
    return true;
}

void tLrcReader::Build()
{
    for (auto &e : entries_)
        e.Time = std::max<int64_t>(0, e.Time - offset_);
    std::stable_sort(entries_.begin(), entries_.end(), [](const tEntry &a, const tEntry &b) {
        if (a.Time != b.Time)
            return a.Time < b.Time;
        // Entries at the same time are ordered by folded text; those whose folded texts are equal
        // keep file order.
        return FoldCase(a.Text) < FoldCase(b.Text);
    });

    if (title_)
        PrepareTextStorage(song_, *title_);
    if (artist_)
        PrepareTextStorage(song_, *artist_);
    for (const auto &e : entries_)
        PrepareTextStorage(song_, e.Text);
    // Title and artist are stored only after every text has been prepared, so they take the same
    // form as the lines.
    if (title_)
        StoreSongName(song_, *title_);
    if (artist_)
        StoreSongArtist(song_, *artist_);

    tLyricsData &part = *song_.GetPart(0);
    part.PartName.Set("Imported .LRC Lyrics");
    part.TimingsRecorded = 1;
    // A line is lit by the next later entry; entries at its own time make no
    // line of their own.
    const int count = static_cast<int>(entries_.size());
    std::vector<int64_t> nextTimes(entries_.size());
    for (int i = count - 1; i >= 0; --i) {
        const auto at = static_cast<size_t>(i);
        const bool hasLater = i + 1 < count;
        // Each entry is ended by the next strictly later time: times 1000, 1000, 3000 get 3000,
        // 3000, 5000, the last being 2000 past its own time. Entries with empty text still count
        // here, so a blank timed line ends the one before it.
        nextTimes[at] = !hasLater                                      ? entries_[at].Time + kLastLineLength
                        : entries_[at + 1].Time > entries_[at].Time ? entries_[at + 1].Time
                                                                     : nextTimes[at + 1];
    }
    int64_t lastTime = -1;
    for (int i = 0; i < count; ++i) {
        if (progress_)
            progress_(song_, 2, kStageCount, i, count);
        const tEntry &entry = entries_[static_cast<size_t>(i)];
        const int64_t next = nextTimes[static_cast<size_t>(i)];
        // Only the first entry with text at a given time makes a line. An empty entry does not set
        // lastTime, so text at its time is still kept.
        if (entry.Time <= lastTime || entry.Text.empty())
            continue;
        // Cut to capacity in UTF-16 units, and the timings use this shortened length.
        const auto text = std::u16string_view(entry.Text).substr(0, kLineTextCapacity);
        tTimingsLineType *line = part.AddLine();
        StoreLineText(song_, *line, text);
        // Times are never negative after Build's first loop, so only the upper bound needs
        // clamping.
        line->StartTime = static_cast<int32_t>(std::min<int64_t>(entry.Time, INT32_MAX));
        SetImportedLineColours(*line);
        FillTimings(*line, entry, text.size(), next);
        lastTime = entry.Time;
    }
}

std::u16string SongText(const tVocoraData &song, std::u16string wide, const std::string &ansi)
{
    // A multibyte song's wide text is used; otherwise its 8-bit text is decoded as Windows-1252.
    return song.Multibyte ? std::move(wide) : Cp1252ToUtf16(ansi);
}

std::u16string TimeTag(int32_t startTime)
{
    const int64_t t = std::max<int32_t>(startTime, 0);
    auto two = [](int64_t v) {
        auto s = std::to_string(v);
        return s.size() < 2 ? "0" + s : s;
    };
    // Whole seconds only: 83456 gives "[01:23]" and a negative time gives "[00:00]". Past 99
    // minutes, the minutes take three digits.
    return Cp1252ToUtf16("[" + two(t / 60000) + ":" + two(t / 1000 % 60) + "]");
}

} // namespace

tImportResult ImportLrcBytes(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                             const tImportProgress &progress, tImportForm *form)
{
    song.Reset();
    tLrcReader reader(song, progress);
    if (!reader.Read(DecodeTextFile(bytes))) {
        // Reset again so a bad time tag leaves no half-read song.
        song.Reset();
        return {tImportError::BadTimeTag, 0};
    }
    reader.Build();
    if (progress)
        progress(song, 3, kStageCount, 1, 1);
    if (form)
        form->ShowImportResult(tImportKind::Lrc,
                               form->Translate("Import of the LRC file") + " " + fileName.filename().string() + " " +
                                   form->Translate("was sucessful. Please Note: The timings in this type of file are "
                                                   "not very accurate.  For best results we strogly advise you "
                                                   "re-record them") +
                                   ".");
    return {};
}

tImportResult ImportLrcFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                            tImportForm *form)
{
    return ImportTextFile(file, song, progress, form, ImportLrcBytes);
}

int ExportLrcFile(const std::filesystem::path &file, const tVocoraData &song, int partIndex,
                  const tImportProgress & /*progress*/, tImportForm * /*form*/)
{
    const tLyricsData *part = song.GetPart(partIndex);
    if (!part)
        return ERANGE;
    std::vector<std::u16string> out = {
        u"[ar:" + SongText(song, song.SongArtistWide(), song.SongArtist()) + u"]",
        u"[by:(Exported from Vocora)]",
        u"[ti:" + SongText(song, song.SongNameWide(), song.SongName()) + u" (" + Cp1252ToUtf16(part->PartName.Str()) +
            u")]",
        u"",
    };
    const size_t firstLyric = out.size();
    std::vector<std::u16string> texts, folded; // per output lyric line
    for (const auto &line : part->Lines) {
        // Every text gets a trailing space, which is also part of the comparison key.
        const auto text = std::u16string(TrimBlanks(SongText(song, line->WideText(), line->Text()))) + u" ";
        const auto key = FoldCase(text);
        const auto found = std::find(folded.begin(), folded.end(), key);
        if (found != folded.end()) {
            // A line whose folded text was seen before adds its tag to that earlier output line,
            // so "Chorus" at 10000 and "chorus" at 50000 give "[00:10][00:50]Chorus ".
            out[firstLyric + static_cast<size_t>(found - folded.begin())] += TimeTag(line->StartTime);
        } else {
            out.push_back(TimeTag(line->StartTime));
            texts.push_back(text);
            folded.push_back(key);
        }
    }
    // Texts are appended only after every tag has been placed, so all of a line's tags come before
    // its text.
    for (size_t i = 0; i < texts.size(); ++i)
        out[firstLyric + i] += texts[i];

    // Windows-1252 as LRC players expect, or UTF-8 (marked) when a text needs it.
    bool fits = true;
    for (const auto &line : out)
        fits = fits && FitsCp1252(line);
    // A single line that does not fit Windows-1252 switches the whole file to UTF-8 with a
    // byte-order mark.
    std::string bytes = fits ? "" : "\xEF\xBB\xBF";
    for (const auto &line : out)
        bytes += (fits ? Utf16ToCp1252(line) : Utf16ToUtf8(line)) + "\r\n";

    tAtomicFile writer;
    // Returns the writer's error from Open or Write, otherwise whatever Commit returns.
    if (const int err = writer.Open(file))
        return err;
    if (!writer.Write(bytes.data(), bytes.size()))
        return writer.LastError();
    return writer.Commit();
}

} // namespace vocora
