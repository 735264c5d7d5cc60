#include "importers/MIDIImporter.h"

#include "document/EmbeddedData.h"
#include "importers/ImportText.h"
#include "platform/CodePage.h"
#include "platform/MappedFile.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>

#include <fcntl.h>
#include <unistd.h>

namespace vocora {
namespace {

constexpr int kStageCount = 8;
constexpr int kMaxLyricTracks = 99;
// Lyric, text and tempo events kept from the whole file. A karaoke song has a
// few thousand syllables; a file past this is no song, however small it is.
constexpr size_t kMaxKeptEvents = size_t{1} << 18;
constexpr size_t kLineTextCapacity = decltype(tLineRecord::LineTextLow)::Capacity;
constexpr size_t kPartNameCapacity = decltype(tPartHeaderRecord::PartName)::Capacity;
// Ticks are written with nine digits where the entries are sorted as text.
constexpr uint64_t kMaxTick = 999999999;
constexpr size_t kBreakSentinelLength = 136;
constexpr std::string_view kTempoMark = "zzzzzzzzzzzzzzzzzzzzzzzzSET TEMPO [";

// A line's closing timing lies this long before the next line starts, or the
// first of the later steps that still comes after the line's last timing.
constexpr std::array<int64_t, 10> kLineEndLeads = {1900, 1700, 1500, 1300, 1100, 900, 700, 500, 300, 100};
// The last line of a part stays lit this long after its last syllable.
constexpr int64_t kFinalLineTail = 500;

constexpr uint8_t kHighlightTimings = 6;
constexpr uint8_t kWindowsMediaPlayer = 3;

enum class tEntryKind : uint8_t { Text, Tempo, Copyright, TrackName, SmpteOffset };

// One event of a track that the importer keeps, in the order of its tick.
struct tTrackEntry {
    uint32_t Tick;
    uint8_t Sequence; // earlier text events of the track at this tick, mod 10
    tEntryKind Kind;
    uint32_t Tempo;
    std::string_view Text; // the event's bytes inside the file
};

// An entry of the time-ordered list that builds the lines.
struct tMergedEntry {
    const tTrackEntry *Entry;
    int Part; // -1 for tempo changes of tracks without lyrics
};

bool IsInfoCode(std::string_view text)
{
    static constexpr std::array<std::string_view, 6> kCodes = {"@K", "@V", "@L", "@W", "@T", "@I"};
    if (text.empty() || text[0] != '@')
        return false;
    return std::any_of(kCodes.begin(), kCodes.end(), [&](auto code) { return StartsWithIgnoringCase(text, code); });
}

// ---- reading -----------------------------------------------------------------

std::string_view AsText(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const char *>(bytes.data()), bytes.size()};
}

// The events of one track the importer keeps, at most `allowance` of them;
// `over` tells when the track holds more.
std::vector<tTrackEntry> ConvertTrack(std::span<const uint8_t> track, size_t allowance, bool &over)
{
    std::vector<tTrackEntry> entries;
    // Every meta event starts with an 0xFF byte: room for all of them at once
    // spares the copies of a growing list (a lyric track holds thousands).
    size_t metas = 0;
    for (const uint8_t *at = track.data(), *end = at + track.size();
         (at = static_cast<const uint8_t *>(std::memchr(at, 0xFF, static_cast<size_t>(end - at)))); ++at)
        ++metas;
    entries.reserve(std::min(metas, allowance + 1));
    tMidiTrackReader reader(track);
    uint64_t tick = 0;
    uint32_t lastTextTick = UINT32_MAX;
    int textsAtTick = 0;
    tMidiEvent e;
    for (uint64_t passed; reader.NextMeta(e, passed);) {
        if (entries.size() > allowance)
            break;
        tick = std::min<uint64_t>(tick + passed, kMaxTick);
        const auto t = static_cast<uint32_t>(tick);
        const std::string_view text = AsText(e.Body);
        switch (e.MetaType) {
        case kMetaText:
        case kMetaLyric: {
            if (t != lastTextTick) {
                lastTextTick = t;
                textsAtTick = 0;
            }
            entries.push_back({t, static_cast<uint8_t>(textsAtTick++ % 10), tEntryKind::Text, 0, text});
            break;
        }
        case kMetaCopyright:
        case kMetaTrackName:
        case kMetaSmpteOffset:
            if (t == 0) {
                const auto kind = e.MetaType == kMetaCopyright   ? tEntryKind::Copyright
                                  : e.MetaType == kMetaTrackName ? tEntryKind::TrackName
                                                                 : tEntryKind::SmpteOffset;
                entries.push_back({0, 0, kind, 0, text});
            }
            break;
        case kMetaTempo:
            entries.push_back({t, 0, tEntryKind::Tempo, e.Tempo(), {}});
            break;
        default:
            break;
        }
    }
    over = entries.size() > allowance;
    return entries;
}

// ---- ordering ----------------------------------------------------------------

// The text an entry sorts by after its tick and sequence digit: carriage
// returns and line feeds count as a run of 136 "z", tempo changes as 24 "z"
// and "SET TEMPO [" with the tempo in hexadecimal, and a lyric carries its
// part number behind the character 0xF9. Letters compare without case.
std::string SortText(const tMergedEntry &m)
{
    std::string out;
    out.reserve(m.Entry->Text.size() + 8);
    const tTrackEntry &e = *m.Entry;
    if (e.Kind == tEntryKind::Tempo) {
        out = kTempoMark;
        char hex[16];
        bool leading = true;
        for (int shift = 24; shift >= 0; shift -= 8) {
            const unsigned byte = e.Tempo >> shift & 0xFF;
            if (leading && byte == 0)
                continue;
            leading = false;
            std::snprintf(hex, sizeof hex, "%02X", byte);
            out += hex;
        }
        out += ']';
    } else {
        for (char c : e.Text) {
            if (c == '\r' || c == '\n')
                out.append(kBreakSentinelLength, 'z');
            else
                out += c;
        }
    }
    if (m.Part >= 0) {
        out += '\xF9';
        out += std::to_string(m.Part);
    }
    std::transform(out.begin(), out.end(), out.begin(), LowerCaseChar);
    return out;
}

// ---- building lines --------------------------------------------------------

struct tBuiltLine {
    std::u16string Text;
    int64_t StartTime = 0;
    std::vector<tTimingMemoryData> Timings;
};

struct tBuiltPart {
    bool NewLinePending = true;
    std::vector<tBuiltLine> Lines;
    bool HasCurrent = false;
    std::u16string PendingName;
    bool Used = false;
    bool TooManyLines = false; // a line more than a song part holds was due
};

void CloseLine(tBuiltLine &line, int64_t now)
{
    const int64_t lastOffset = line.Timings.empty() ? 0 : line.Timings.back().Offset;
    int64_t t = 0;
    bool found = false;
    for (const int64_t lead : kLineEndLeads) {
        t = now - line.StartTime - lead;
        if (t > lastOffset) {
            found = true;
            break;
        }
    }
    if (!found)
        t = lastOffset + 1;
    AddImportTiming(line.Timings, {static_cast<uint8_t>(line.Text.size()), WrapOffset(t)});
}

bool IsLineBreak(char16_t c)
{
    return c == u'\r' || c == u'\n' || c == u'\\' || c == u'/';
}

void AddText(tBuiltPart &part, std::u16string_view text, int64_t now)
{
    if (part.NewLinePending && part.HasCurrent && part.Lines.back().Text.empty())
        part.NewLinePending = false;
    if (text.empty())
        return;
    if (part.NewLinePending) {
        if (part.Lines.size() == static_cast<size_t>(kMaxImportedLines)) {
            part.TooManyLines = true;
            return;
        }
        if (part.HasCurrent)
            CloseLine(part.Lines.back(), now);
        part.Lines.emplace_back();
        part.HasCurrent = true;
        part.NewLinePending = false;
    }
    tBuiltLine &line = part.Lines.back();
    if (line.Text.empty())
        line.StartTime = now;
    const auto lit = static_cast<uint8_t>(line.Text.size());
    line.Text += text;
    if (line.Text.size() > kLineTextCapacity)
        line.Text.resize(kLineTextCapacity);
    const uint16_t t = WrapOffset(now - line.StartTime);
    if (t != 0)
        AddImportTiming(line.Timings, {lit, t});
}

// A line break ("\", "/", CR or LF) ends the line where it stands in the
// text: before the text in the karaoke style ("\Twin"), after it where lyric
// events end with a carriage return ("kle\r").
void AddSyllable(tBuiltPart &part, std::u16string_view text, int64_t now)
{
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !IsLineBreak(text[i]))
            continue;
        AddText(part, text.substr(start, i - start), now);
        if (i < text.size())
            part.NewLinePending = true;
        start = i + 1;
    }
    if (part.NewLinePending && part.HasCurrent && part.Lines.back().Text.empty())
        part.NewLinePending = false;
}

bool IsBlank(std::u16string_view text)
{
    return TrimBlanks(text).empty();
}

bool SameTexts(const tBuiltPart &a, const tBuiltPart &b)
{
    if (a.Lines.size() != b.Lines.size())
        return false;
    for (size_t i = 0; i < a.Lines.size(); ++i)
        if (FoldCase(a.Lines[i].Text) != FoldCase(b.Lines[i].Text))
            return false;
    return true;
}

void CleanUp(std::vector<tBuiltPart> &parts)
{
    std::erase_if(parts, [](const tBuiltPart &p) {
        return std::count_if(p.Lines.begin(), p.Lines.end(), [](auto &l) { return !IsBlank(l.Text); }) < 2;
    });
    if (parts.size() > 1)
        parts.erase(std::remove_if(parts.begin() + 1, parts.end(), [&](auto &p) { return SameTexts(parts[0], p); }),
                    parts.end());
}

// ---- the import ------------------------------------------------------------

class tMidiImport {
public:
    tMidiImport(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                const tImportProgress &progress, tImportForm *form)
        : bytes_(bytes), fileName_(fileName), song_(song), progress_(progress), form_(form)
    {
    }

    tImportResult Run();
    // Reads the file named at construction first.
    tImportResult RunFile();

private:
    void Report(int stage, int item, int lastItem)
    {
        if (progress_)
            progress_(song_, stage, kStageCount, item, lastItem);
    }
    std::string Tr(std::string_view s) const { return form_ ? form_->Translate(s) : std::string(s); }
    bool Interactive() const { return progress_ && form_; }
    tImportResult Fail(tImportResult result);
    void Classify();
    tBuiltPart &PartAt(int k);
    void Collect();
    void Sort();
    void Time();
    void Store();
    tImportResult Embed();

    std::string_view bytes_;
    tMappedFile file_;
    std::filesystem::path fileName_;
    tVocoraData &song_;
    const tImportProgress &progress_;
    tImportForm *form_;

    MidiType midi_;
    std::vector<std::vector<tTrackEntry>> tracks_;
    std::vector<int> lyricTrack_; // part number of each track, -1 for other tracks
    tTextEncoding encoding_ = tTextEncoding::Windows1252;
    std::vector<std::string_view> titles_; // "@T" entries, in file order
    std::vector<tMergedEntry> merged_;
    std::vector<tBuiltPart> parts_;
    int64_t now_ = 0;
};

tImportResult tMidiImport::Fail(tImportResult result)
{
    song_.Reset();
    if (Interactive()) {
        const bool readerError = result.Error == tImportError::CannotOpen || result.Error == tImportError::Corrupt ||
                                 result.Error == tImportError::NotMidi || result.Error == tImportError::Truncated;
        const std::string caption = readerError ? "Vocora - " + Tr("Error Importing File") + "..." : Tr("Error");
        form_->ShowMessage(ImportErrorText(result, [this](std::string_view s) { return Tr(s); }), caption,
                           tMessageKind::Warning);
    }
    return result;
}

tImportResult tMidiImport::Run()
{
    song_.Reset();
    Report(1, 0, 1);
    midi_ = ReadMidiFile({reinterpret_cast<const uint8_t *>(bytes_.data()), bytes_.size()});
    if (midi_.Error != kMidiOk)
        return Fail({static_cast<tImportError>(midi_.Error), 0});
    if (midi_.IsSmpte() && Interactive())
        form_->ShowMessage(Tr("This file uses a form of timing that is not completly supported by") + " Vocora.\n\r" +
                               Tr("This means timings may be poor, or possibly even completly incorrect"),
                           Tr("NOTE") + ":", tMessageKind::Information);

    const int trackCount = static_cast<int>(midi_.Tracks.size());
    tracks_.reserve(midi_.Tracks.size());
    tEncodingDetector detector;
    size_t kept = 0;
    for (int i = 0; i < trackCount; ++i) {
        Report(2, i, trackCount);
        bool over = false;
        tracks_.push_back(ConvertTrack(midi_.Tracks[static_cast<size_t>(i)], kMaxKeptEvents - kept, over));
        kept += tracks_.back().size();
        if (over)
            return Fail({tImportError::TooManyEvents, 0, static_cast<int64_t>(kMaxKeptEvents)});
        for (const auto &e : tracks_.back())
            if (e.Kind != tEntryKind::Tempo && e.Kind != tEntryKind::SmpteOffset)
                detector.Add(e.Text);
    }
    encoding_ = detector.Result();

    Report(3, 0, 1);
    Classify();
    if (std::none_of(lyricTrack_.begin(), lyricTrack_.end(), [](int k) { return k >= 0; }))
        return Fail({tImportError::NoLyrics, 0});
    Report(4, 0, 1);
    Collect();
    Report(5, 0, 1);
    Sort();
    Time();
    if (std::any_of(parts_.begin(), parts_.end(), [](const tBuiltPart &p) { return p.TooManyLines; }))
        return Fail({tImportError::TooManyLines, 0, kMaxImportedLines});
    Report(7, 0, 1);
    CleanUp(parts_);
    if (parts_.empty())
        return Fail({tImportError::NoUsableLyrics, 0});
    Store();
    if (auto result = Embed(); !result)
        return Fail(result);

    if (Interactive())
        form_->ShowImportResult(tImportKind::Midi,
                                Tr("Import of the Midi karaoke file") + " " + fileName_.filename().string() + " " +
                                    Tr("was sucessful. Please Note: You may need to adjust the \"Start Time Offset\" "
                                       "for this song"));
    return {};
}

tImportResult tMidiImport::RunFile()
{
    if (const int err = file_.Open(fileName_, kMaxMidiFileSize)) {
        song_.Reset();
        if (err == EFBIG)
            return Fail({tImportError::FileTooLarge, err, kMaxMidiFileSize});
        return Fail({tImportError::CannotOpen, err});
    }
    bytes_ = file_.Bytes();
    return Run();
}

void tMidiImport::Classify()
{
    lyricTrack_.assign(tracks_.size(), -1);
    int lyricTracks = 0;
    for (size_t i = 0; i < tracks_.size(); ++i) {
        int n = 0, e = 0, h = 0;
        for (const auto &entry : tracks_[i]) {
            if (entry.Kind != tEntryKind::Text && entry.Kind != tEntryKind::Tempo)
                continue;
            ++n;
            if (entry.Tick == 0 && entry.Sequence == 0)
                ++e;
            if (entry.Kind == tEntryKind::Tempo || IsInfoCode(entry.Text))
                ++h;
        }
        if (n - e - h >= 1 && lyricTracks < kMaxLyricTracks)
            lyricTrack_[i] = lyricTracks++;
    }
    parts_.resize(0);
}

void tMidiImport::Collect()
{
    size_t entries = 0;
    for (const auto &track : tracks_)
        entries += track.size();
    merged_.reserve(entries);
    for (size_t i = 0; i < tracks_.size(); ++i) {
        const int k = lyricTrack_[i];
        for (const auto &entry : tracks_[i]) {
            if (k >= 0) {
                if (entry.Kind == tEntryKind::TrackName) {
                    auto name = std::u16string(TrimBlanks(DecodeText(entry.Text, encoding_)));
                    PartAt(k).PendingName = name.substr(0, kPartNameCapacity);
                } else if (entry.Kind == tEntryKind::Text && IsInfoCode(entry.Text)) {
                    if (StartsWithIgnoringCase(entry.Text, "@T"))
                        titles_.push_back(entry.Text);
                } else if (entry.Kind == tEntryKind::Text || entry.Kind == tEntryKind::Tempo) {
                    PartAt(k).Used = true;
                    merged_.push_back({&entry, k});
                }
            } else if (entry.Kind == tEntryKind::Tempo) {
                merged_.push_back({&entry, -1});
            } else if (entry.Kind == tEntryKind::Text && StartsWithIgnoringCase(entry.Text, "@T")) {
                titles_.push_back(entry.Text);
            }
        }
    }
    // Parts up to the highest one with lyrics; tracks named but without lyrics
    // beyond it make no part.
    while (!parts_.empty() && !parts_.back().Used)
        parts_.pop_back();
}

tBuiltPart &tMidiImport::PartAt(int k)
{
    while (parts_.size() <= static_cast<size_t>(k)) {
        parts_.emplace_back();
        parts_.back().PendingName = u"Unnamed " + Cp1252ToUtf16(std::to_string(parts_.size()));
    }
    return parts_[static_cast<size_t>(k)];
}

void tMidiImport::Sort()
{
    // Sorts positions, not entries, by tick and sequence digit; only where
    // several entries share both is the sort text built to order them. Entries
    // whose tick, digit and text are all equal do the same thing whichever
    // comes first; stable sorts keep them in merge order.
    const size_t count = merged_.size();
    std::vector<uint64_t> when(count);
    std::vector<uint32_t> order(count);
    for (size_t i = 0; i < count; ++i) {
        const tTrackEntry &e = *merged_[i].Entry;
        when[i] = uint64_t{e.Tick} << 8 | e.Sequence;
        order[i] = static_cast<uint32_t>(i);
    }
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return when[a] < when[b]; });
    std::vector<std::string> text(count);
    for (size_t first = 0; first < count;) {
        size_t last = first + 1;
        while (last < count && when[order[last]] == when[order[first]])
            ++last;
        if (last - first > 1) {
            for (size_t k = first; k < last; ++k)
                text[order[k]] = SortText(merged_[order[k]]);
            // Runs are short: an insertion sort, stable, orders them in place.
            // std::string compares its characters as unsigned char.
            for (size_t k = first + 1; k < last; ++k) {
                const uint32_t moving = order[k];
                size_t at = k;
                for (; at > first && text[moving] < text[order[at - 1]]; --at)
                    order[at] = order[at - 1];
                order[at] = moving;
            }
        }
        first = last;
    }
    std::vector<tMergedEntry> sorted;
    sorted.reserve(count);
    for (const uint32_t i : order)
        sorted.push_back(merged_[i]);
    merged_ = std::move(sorted);
}

void tMidiImport::Time()
{
    // The tempo changes of every track, in the merged order: of two at one
    // tick the later one there wins.
    std::vector<tMidiTempoChange> changes;
    for (const tMergedEntry &m : merged_)
        if (m.Entry->Kind == tEntryKind::Tempo)
            changes.push_back({m.Entry->Tick, m.Entry->Tempo});
    const tMidiTempoMap tempo(midi_.Division, std::move(changes));
    const int count = static_cast<int>(merged_.size());
    for (int i = 0; i < count; ++i) {
        Report(6, i, count);
        const tMergedEntry &m = merged_[static_cast<size_t>(i)];
        now_ = tempo.Milliseconds(m.Entry->Tick);
        if (m.Entry->Kind != tEntryKind::Tempo)
            AddSyllable(parts_[static_cast<size_t>(m.Part)], DecodeText(m.Entry->Text, encoding_), now_);
    }
    for (auto &part : parts_) {
        if (!part.HasCurrent)
            continue;
        tBuiltLine &line = part.Lines.back();
        AddImportTiming(line.Timings,
                        {static_cast<uint8_t>(line.Text.size()), WrapOffset(now_ - line.StartTime + kFinalLineTail)});
    }
}

void tMidiImport::Store()
{
    std::vector<std::u16string> titles;
    for (size_t i = 0; i < titles_.size() && i < 2; ++i) {
        titles.emplace_back(TrimBlanks(DecodeText(titles_[i].substr(2), encoding_)));
        PrepareTextStorage(song_, titles.back());
    }
    for (const auto &part : parts_)
        for (const auto &line : part.Lines)
            PrepareTextStorage(song_, line.Text);

    for (size_t k = 0; k < parts_.size(); ++k) {
        tLyricsData *part = k == 0 ? song_.GetPart(0) : song_.AddPart();
        StorePartName(*part, parts_[k].PendingName);
        part->TimingsRecorded = 1;
        part->TextMode = kHighlightTimings;
        part->Underline = 0;
        part->BallKind = 0;
        for (const auto &built : parts_[k].Lines) {
            tTimingsLineType *line = part->AddLine();
            SetImportedLineColours(*line);
            line->StartTime = static_cast<int32_t>(built.StartTime);
            StoreLineText(song_, *line, built.Text);
            line->Timings = built.Timings;
        }
    }
    if (titles.size() > 0 && song_.SongName().empty())
        StoreSongName(song_, titles[0]);
    if (titles.size() > 1 && song_.SongArtist().empty())
        StoreSongArtist(song_, titles[1]);
    song_.PreferredPlayer = kWindowsMediaPlayer;
    song_.AdjustWMPTimings = 0;
}

tImportResult tMidiImport::Embed()
{
    constexpr size_t kChunk = 64 * 1024;
    const int kilobytes = static_cast<int>(bytes_.size() / 1024);
    Report(8, 0, kilobytes);
    const auto path = CreateTempMediaFile(".mid");
    if (path.empty() || path.native().size() > decltype(song_.MediaFileName)::Capacity)
        return {tImportError::CannotCreateCopy, path.empty() ? errno : ENAMETOOLONG};
    song_.SetTempMediaFile(path);
    // The file was made empty; opening it without truncating spares the file
    // system's flush of a rewritten file on close.
    const int out = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (out < 0)
        return {tImportError::CannotCreateCopy, errno};
    int err = 0;
    for (size_t done = 0; done < bytes_.size() && err == 0;) {
        const size_t n = std::min(kChunk, bytes_.size() - done);
        const ssize_t written = ::write(out, bytes_.data() + done, n);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            err = written < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(written);
        Report(8, static_cast<int>(done / 1024), kilobytes);
    }
    if (::close(out) != 0 && err == 0)
        err = errno;
    if (err)
        return {tImportError::CannotCreateCopy, err};
    song_.EmbedMedia = 1;
    song_.MediaIsFile = 1;
    song_.MediaFileName.Set(path.native());
    return {};
}

} // namespace

tImportResult ImportMidiBytes(std::string_view bytes, const std::filesystem::path &fileName, tVocoraData &song,
                              const tImportProgress &progress, tImportForm *form)
{
    return tMidiImport(bytes, fileName, song, progress, form).Run();
}

tImportResult ImportMidiFile(const std::filesystem::path &file, tVocoraData &song, const tImportProgress &progress,
                             tImportForm *form)
{
    return tMidiImport({}, file, song, progress, form).RunFile();
}

} // namespace vocora
