// Reading .vrd files: every layout the program ever wrote, newer files as far
// as this version understands them, and damaged files up to the damage.

#include "document/VocoraData.h"
#include "document/EmbeddedData.h"
#include "platform/CodePage.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"
#include "platform/TempFiles.h"

#include <algorithm>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace vocora {
namespace {

// Every file starts with these four bytes; Run and QuickReadSongTexts reject anything whose header
// lacks them.
constexpr char kSignature[4] = {'V', 'R', 'D', 'F'};
constexpr int16_t kVersionOldPartStyle = 110;   // style code 10 meant "static"
constexpr int16_t kVersionLongPictures = 116;   // picture records gained FitMode
constexpr int16_t kVersionPartBalls = 120;      // parts 1.. got their own balls
constexpr int16_t kVersionStyleRecords = 230;   // per-part style records, charsets
// Charset given to the title and to every part when a file is older than kVersionStyleRecords and
// so stores none.
constexpr uint8_t kDefaultCharset = 1;
// A line record must at least hold its text and timing count; a header that
// says less is damaged (and could make every line cost no bytes at all).
constexpr size_t kMinLineRecordSize = offsetof(tLineRecord, StartTime);
// Line records shorter than this carry a palette index instead of colours and no highlight
// colours, so ReadPartLines fills those fields in.
constexpr size_t kOldLineColours = offsetof(tLineRecord, LineTextHigh);      // 178
// Line records shorter than this carry no formatting colours; ReadPartLines gives both of them the
// part's formatting colour.
constexpr size_t kOldLineFormatting = offsetof(tLineRecord, FormattingColour); // 339
// External pictures, balls and backgrounds that one song may pull into memory.
constexpr int64_t kExternalFilesBudget = int64_t{256} << 20;

// Carries one load from start to end: the document being filled, the input, whether media is
// loaded, the header kept for its positions, the stride the file uses for line records and one
// external-file budget that every LoadExternalFile call of this song shares by reference.
class tReader {
public:
    tReader(tVocoraData &doc, tDocumentInput &in, bool withMedia, const std::filesystem::path &path)
        : doc_(doc), in_(in), withMedia_(withMedia), session_(false, path.string())
    {
    }

    int Run();

private:
    void ReadOldestLayoutPart0();
    void ReadPartLines(tLyricsData &part);
    bool ReadPartHeader(tLyricsData &part);
    void ReadStyleRecords();
    void ReadPictures();
    void ReadSlides();
    void ReadAnimationSlots();
    void ReadSlotData(const tAnimationSlot &slot, tStream &stream);
    int ReadMediaAndBackground();
    void Repair();
    int16_t Version() const { return doc_.FileVersion; }

    tVocoraData &doc_;
    tDocumentInput &in_;
    bool withMedia_;
    tEmbedSession session_;
    tFileHeader header_{};
    // The stride stored in the header; it may be larger than kLineRecordSize (a newer file) or
    // smaller (an older one), and ReadPartLines reads or skips accordingly.
    size_t lineRecordSize_ = 0;
    int64_t externalBudget_ = kExternalFilesBudget;
};

// Returns kNotADocument for a missing or wrong header, the error from media extraction, or 0;
// damage met after the header does not fail the load but sets LoadWasTruncated.
int tReader::Run()
{
    if (!in_.Read(&header_, sizeof header_) || std::memcmp(header_.Signature, kSignature, 4) != 0)
        return kNotADocument;

    lineRecordSize_ = header_.LineRecordSize;
    // A newer file's larger song record is read only as far as this version knows it; an older,
    // shorter one is read as far as it goes.
    const size_t songRecordSize = std::min<size_t>(header_.SongRecordSize, kSongRecordSize);
    doc_.FileVersion = header_.Version;
    doc_.IsNewerFile = header_.Version > kFormatVersion;

    // The stored song record lies over the reset one: what an older file does
    // not store keeps its default.
    if (in_.Seek(header_.SongRecordPosition)) {
        // Starts as a copy of the reset record and is stored back only if the read succeeded, so a
        // failed read leaves the whole record at its defaults.
        tSongRecord stored = doc_.Record();
        if (in_.Read(BytesOf(stored), songRecordSize))
            doc_.Record() = stored;
    }
    // Only files written at exactly version 110 use the old code 10.
    if (Version() == kVersionOldPartStyle && doc_.LegacyPartStyle == 10)
        doc_.LegacyPartStyle = 13;

    // A part-records position of -1 marks the oldest layout, where part 0's settings live in the
    // song record's legacy fields.
    if (doc_.PartRecordsPosition == -1) {
        ReadOldestLayoutPart0();
    } else {
        tLyricsData &part0 = *doc_.GetPart(0);
        // Part 0's header is the first part record, but its lines lie at Part0LinesPosition; the
        // reader jumps there and comes back to afterHeader, where part 1's header follows.
        if (in_.Seek(doc_.PartRecordsPosition) && ReadPartHeader(part0)) {
            const int64_t afterHeader = in_.Position();
            if (in_.Seek(header_.Part0LinesPosition))
                ReadPartLines(part0);
            in_.Seek(afterHeader);
        }
        // Set after the header is read, so for part 0 the song record's value is the one kept.
        part0.LyricsPosition = doc_.LegacyLyricsPosition;
        // PartCount from the song record bounds the loop; once the input has failed, no further
        // parts are tried.
        for (int i = 1; i < doc_.PartCount && !in_.Failed(); ++i) {
            auto part = std::make_unique<tLyricsData>();
            part->SetNewPartDefaults(doc_.TitleFont);
            part->LyricsPosition = doc_.LegacyLyricsPosition;
            // A missing header ends the list; parts already added stay.
            if (!ReadPartHeader(*part))
                break;
            // The lines of parts 1 onwards follow their own header directly.
            ReadPartLines(*doc_.AddPart(std::move(part)));
        }
    }

    // The song-wide legacy values go to every part; for newer files the style records read below
    // may then overlay them.
    for (auto &part : doc_.Parts) {
        part->ApplyLegacyStyle();
        part->TextFormat = doc_.LegacyTextFormat;
        part->FormattingColour = doc_.LegacyFormattingColour;
        part->TextSpacing = doc_.LegacyTextSpacing;
    }
    if (Version() < kVersionStyleRecords) {
        doc_.TitleFontCharset = kDefaultCharset;
        for (auto &part : doc_.Parts)
            part->LyricsCharset = kDefaultCharset;
        // For files without style records, full-screen video with a video track forces
        // MultiLineMode 1.
        if (doc_.FullScreenVideo && doc_.MediaHasVideo)
            doc_.MultiLineMode = 1;
    } else if (doc_.PartStyleRecordsPosition > 0) {
        ReadStyleRecords();
    }

    // Pictures come before slides because ReadSlides checks each slide against the pictures
    // actually read.
    ReadPictures();
    ReadSlides();
    ReadAnimationSlots();
    // A media error returns at once, so Repair and LoadWasTruncated are not reached.
    if (const int err = ReadMediaAndBackground())
        return err;
    Repair();
    // Any failed read above leaves the input failed; the load still returns 0 and reports the song
    // as partly read.
    doc_.LoadWasTruncated = in_.Failed();
    return 0;
}

// The oldest layout has no part records: part 0 is built from the song record's legacy fields,
// named with the default main-part name converted to CP1252, and its line count comes from
// Part0LineCount.
void tReader::ReadOldestLayoutPart0()
{
    tLyricsData &part = *doc_.GetPart(0);
    part.StartOffset = doc_.LegacyStartOffset;
    doc_.SongTimeOffset = doc_.LegacyStartOffset;
    part.PartName.Set(Utf8ToCp1252(DocumentDefaults().MainPartName));
    part.TimingsRecorded = doc_.LegacyTimingsRecorded;
    part.LegacyStyle = doc_.LegacyPartStyle;
    // Face name, colour and size; the style byte keeps its default.
    std::memcpy(BytesOf(part.LyricsFont), BytesOf(doc_.LegacyLyricsFont), offsetof(tFontRecord, Style));
    part.BallIndex = doc_.LegacyBallIndex;
    part.BallIndexHigh = doc_.LegacyBallIndexHigh;
    part.BallSpinForward = doc_.LegacyBallSpinForward;
    part.BallNoBounce = doc_.LegacyBallNoBounce;
    part.BallNoAnimation = doc_.LegacyBallNoAnimation;
    part.LineCount = doc_.Part0LineCount;
    if (in_.Seek(header_.Part0LinesPosition))
        ReadPartLines(part);
}

// Reads one part header of this version's size; there is no stored stride for it. On a failed read
// the part is left unchanged and false is returned.
bool tReader::ReadPartHeader(tLyricsData &part)
{
    tPartHeaderRecord header;
    if (!in_.Read(BytesOf(header), sizeof header))
        return false;
    part.Header() = header;
    return true;
}

// Reads part.LineCount records, each lineRecordSize_ bytes and followed by TimingCount timings of
// kTimingSize bytes; it stops at the first failed read and keeps the lines read so far.
void tReader::ReadPartLines(tLyricsData &part)
{
    if (lineRecordSize_ < kMinLineRecordSize) {
        // With no lines to read, a damaged record size costs nothing and the input stays good.
        if (part.LineCount > 0)
            in_.MarkFailed();
        return;
    }
    // A newer file with larger records is read up to kLineRecordSize and the rest skipped; an
    // older, shorter record fills only its first bytes and the rest keep what the new line was
    // constructed with.
    const size_t used = std::min(lineRecordSize_, kLineRecordSize);
    for (int i = 0; i < part.LineCount; ++i) {
        auto line = std::make_unique<tTimingsLineType>();
        if (!in_.Read(BytesOf(line->Record()), used) || !in_.Skip(static_cast<int64_t>(lineRecordSize_ - used)))
            return;
        if (lineRecordSize_ < kOldLineColours) {
            // In such old records the colour field holds a palette index in its low byte, mapped
            // here to a colour.
            line->NormalColour = OldLinePaletteColour(static_cast<uint8_t>(line->NormalColour));
            line->HighlightColour = doc_.LegacyLyricsFont.Colour;
            line->HighlightBackColour = doc_.LegacyHighlightBackColour;
        }
        if (lineRecordSize_ < kOldLineFormatting) {
            line->FormattingColour = part.FormattingColour;
            line->HighlightFormattingColour = part.FormattingColour;
        }
        // The timing count comes from the record itself, so the timings read match exactly what
        // the writer stored after it.
        const int timings = line->TimingCount;
        line->Timings.resize(static_cast<size_t>(timings));
        if (timings > 0 && !in_.Read(line->Timings.data(), kTimingSize * static_cast<size_t>(timings)))
            return;
        // A line is added only once its timings are read, so a line cut short never appears.
        part.AddLine(std::move(line));
    }
}

// One record per part at the stored stride: up to kPartStyleRecordSize bytes are read over the
// part's current style, and the seek to start plus stride skips any tail a newer file adds.
void tReader::ReadStyleRecords()
{
    const int32_t stride = doc_.PartStyleRecordSize;
    if (stride <= 0 || !in_.Seek(doc_.PartStyleRecordsPosition))
        return;
    const size_t used = std::min<size_t>(kPartStyleRecordSize, static_cast<size_t>(stride));
    for (auto &part : doc_.Parts) {
        tPartStyleRecord style = part->Style();
        const int64_t start = in_.Position();
        if (!in_.Read(BytesOf(style), used))
            return;
        part->Style() = style;
        if (!in_.Seek(start + stride))
            return;
    }
}

void tReader::ReadPictures()
{
    if (doc_.PictureCount <= 0 || !in_.Seek(doc_.PicturesPosition))
        return;
    // Before version 116 the record ends before FitMode, so FitMode keeps the song's
    // BackgroundTile value set just below.
    const size_t recordSize = Version() < kVersionLongPictures ? kOldPictureRecordSize : kPictureRecordSize;
    for (int32_t i = 0; i < doc_.PictureCount; ++i) {
        tPictureRecord record{};
        record.FitMode = doc_.BackgroundTile;
        if (!in_.Read(BytesOf(record), recordSize))
            return;
        tPictureType *picture = doc_.Pictures.AddPicture(record);
        // Embedded picture data follows each record; without media it is skipped so that the next
        // record is read from the right place.
        if (withMedia_) {
            if (doc_.EmbedPics)
                ReadBlockIntoStream(in_, picture->EmbeddedSize, picture->Stream, session_);
            else
                LoadExternalFile(std::string(picture->PictureFile.View()), picture->Stream, externalBudget_);
        } else if (doc_.EmbedPics && picture->EmbeddedSize > 0) {
            in_.Skip(picture->EmbeddedSize);
        }
        if (in_.Failed())
            return;
    }
}

void tReader::ReadSlides()
{
    if (doc_.SlideCount <= 0 || !in_.Seek(doc_.SlidesPosition))
        return;
    // Transition codes 0 to 24 are known; any other becomes 0.
    constexpr uint8_t kTransitions = 25;
    for (int32_t i = 0; i < doc_.SlideCount; ++i) {
        tSlideType slide{};
        if (!in_.Read(BytesOf(slide), sizeof slide))
            return;
        if (slide.Transition >= kTransitions)
            slide.Transition = 0;
        // Compared with the pictures actually read, which a damaged file may
        // hold fewer of than it counts: a slide never names a missing picture.
        if (slide.PictureIndex < doc_.PictureCount && slide.PictureIndex < doc_.Pictures.Count())
            doc_.Slides.AddSlide(slide);
    }
}

// Every part first gets part 0's custom ball from the song record; from version 120 the ball
// records for parts 1 onwards follow in order, and animation records exist for all parts. A failed
// read stops that list and leaves the remaining parts as they were.
void tReader::ReadAnimationSlots()
{
    for (auto &part : doc_.Parts)
        part->CustomBall = doc_.Part0CustomBall;
    if (doc_.PartBallRecordsPosition > 0 && Version() >= kVersionPartBalls && in_.Seek(doc_.PartBallRecordsPosition)) {
        for (int i = 1; i < doc_.Count(); ++i) {
            tAnimationSlot slot;
            if (!in_.Read(BytesOf(slot), sizeof slot))
                break;
            doc_.GetPart(i)->CustomBall = slot;
        }
    }
    if (doc_.PartAnimationRecordsPosition > 0 && in_.Seek(doc_.PartAnimationRecordsPosition)) {
        for (auto &part : doc_.Parts) {
            tAnimationSlot slot;
            if (!in_.Read(BytesOf(slot), sizeof slot))
                break;
            part->CustomAnimation = slot;
        }
    }
    // Without media only the slot records are read, not the pictures they name.
    if (!withMedia_)
        return;
    for (auto &part : doc_.Parts)
        ReadSlotData(part->CustomBall, part->BallStream);
    for (auto &part : doc_.Parts)
        ReadSlotData(part->CustomAnimation, part->AnimationStream);
}

// Disabled slots load nothing; embedded data is read at the position stored in the slot, external
// data by file name against the shared budget.
void tReader::ReadSlotData(const tAnimationSlot &slot, tStream &stream)
{
    if (!slot.Enabled)
        return;
    if (slot.Embedded) {
        if (in_.Seek(slot.EmbeddedPosition))
            ReadBlockIntoStream(in_, slot.EmbeddedSize, stream, session_);
    } else {
        LoadExternalFile(std::string(slot.FileName.View()), stream, externalBudget_);
    }
}

// Embedded media is extracted to a temporary file, and its path replaces MediaFileName; the writer
// later recognises that path as the song's own copy.
int tReader::ReadMediaAndBackground()
{
    if (!withMedia_)
        return 0;
    if (doc_.EmbedMedia && doc_.MediaIsFile) {
        int error = 0;
        const auto temp = ExtractMediaToTempFile(in_, doc_.EmbeddedMediaPosition, doc_.EmbeddedMediaSize,
                                                 doc_.MediaFileName.View(), session_, error);
        if (error) {
            // Name the folder the copy was to go to: ours, when it could be made.
            std::filesystem::path ours;
            doc_.MediaCopyFailedIn = !temp.empty()              ? temp.parent_path()
                                     : OurTempFolder(ours) == 0 ? ours
                                                                : TempFolder();
            return error;
        }
        doc_.MediaFileName.Set(temp.string());
        doc_.SetTempMediaFile(temp);
    }
    // The background is loaded only when it is enabled.
    if (doc_.BackgroundEnabled) {
        if (doc_.EmbedBackground) {
            if (in_.Seek(doc_.EmbeddedBackgroundPosition))
                ReadBlockIntoStream(in_, doc_.EmbeddedBackgroundSize, doc_.BackgroundStream, session_);
        } else {
            LoadExternalFile(std::string(doc_.BackgroundFileName.View()), doc_.BackgroundStream, externalBudget_);
        }
    }
    return 0;
}

void tReader::Repair()
{
    // Both sizes must be unusable: a song with one valid dimension keeps both as stored.
    if (doc_.PlayWidth < 1 && doc_.PlayHeight < 1) {
        const tDocumentDefaults defaults = DocumentDefaults();
        doc_.PlayWidth = defaults.PlayWidth;
        doc_.PlayHeight = defaults.PlayHeight;
    }
    // A split size below 20 becomes 40.
    if (doc_.SplitSize < 20)
        doc_.SplitSize = 40;
    for (auto &part : doc_.Parts) {
        // A frame count of 0 becomes 1 for both slots.
        if (part->CustomBall.FrameCount == 0)
            part->CustomBall.FrameCount = 1;
        if (part->CustomAnimation.FrameCount == 0)
            part->CustomAnimation.FrameCount = 1;
    }
}

} // namespace

int tVocoraData::LoadFromFile(const std::filesystem::path &path, bool withMedia)
{
    // Reset comes first, so even a file that fails to open leaves the document in its reset state.
    Reset();
    tDocumentInput in;
    if (const int err = in.Open(path))
        return err;
    return tReader(*this, in, withMedia, path).Run();
}

namespace {

// The first bytes of a file in memory, and the rest read where it is asked
// for: most songs are read whole with one system call.
class tSongFileView {
public:
    // The first read is capped at 64 KiB into a per-thread buffer, so only one view per thread may
    // be in use at a time; a file shorter than the first read is marked whole.
    tSongFileView(int folderFd, const char *name, size_t firstRead) : firstRead_(std::min(firstRead, kMaxFirstRead))
    {
        // A FIFO or a device named like a song is not one: opened, it could
        // block the search or never end.
        tRegularFile file;
        if (file.OpenAt(folderFd, name) != 0)
            return;
        fd_ = file.Release();
        thread_local std::vector<char> buffer(kMaxFirstRead);
        data_ = buffer.data();
        const ssize_t n = ::read(fd_, data_, firstRead_);
        if (n < 0) {
            ::close(fd_);
            fd_ = -1;
            return;
        }
        have_ = n;
        // Example: a 3000-byte song with a 4096-byte first read gives have_ 3000 and whole_ true,
        // so no later read calls pread.
        whole_ = n < static_cast<ssize_t>(firstRead_);
    }
    ~tSongFileView()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    tSongFileView(const tSongFileView &) = delete;
    tSongFileView &operator=(const tSongFileView &) = delete;

    bool IsOpen() const { return fd_ >= 0; }

    // Up to `size` bytes at `position`; answers how many came.
    size_t ReadSome(int64_t position, void *out, size_t size) const
    {
        if (position < 0)
            return 0;
        // Served from memory when the range lies in the first read or the file is known whole;
        // with have_ 3000, a 20-byte read at 2990 answers 10.
        if (position + static_cast<int64_t>(size) <= have_ || whole_) {
            const int64_t n = std::min<int64_t>(have_ - position, static_cast<int64_t>(size));
            if (n <= 0)
                return 0;
            std::memcpy(out, data_ + position, static_cast<size_t>(n));
            return static_cast<size_t>(n);
        }
        // Otherwise the bytes are read from the file at that position; an error answers 0.
        const ssize_t n = ::pread(fd_, out, size, position);
        return n > 0 ? static_cast<size_t>(n) : 0;
    }
    bool Read(int64_t position, void *out, size_t size) const { return ReadSome(position, out, size) == size; }

private:
    static constexpr size_t kMaxFirstRead = 64 * 1024;
    size_t firstRead_;
    int fd_ = -1;
    char *data_ = nullptr;
    int64_t have_ = 0;
    bool whole_ = false;
};

// Reads `count` line records from `position` on; answers the position after
// them, or -1 when the file ends before.
int64_t ReadLineTexts(const tSongFileView &file, int64_t position, int count, size_t recordSize,
                      std::vector<tLineTexts> &lines)
{
    // A record too small to hold texts and timing count fails only when there are lines to read.
    if (recordSize < kMinLineRecordSize)
        return count > 0 ? -1 : position;
    const size_t used = std::min(recordSize, kLineRecordSize);
    for (int i = 0; i < count; ++i) {
        tLineRecord record;
        // Zeroed so that a record shorter than kLineRecordSize gives empty texts and counts past
        // its end.
        std::memset(&record, 0, sizeof record);
        if (!file.Read(position, BytesOf(record), used))
            return -1;
        tLineTexts &texts = lines.emplace_back();
        texts.Low = record.LineTextLow;
        texts.High = record.LineTextHigh;
        // The next record starts after this one's stride and its timings, e.g. a stride of 400
        // with 3 timings advances 400 plus 3 times kTimingSize.
        position += static_cast<int64_t>(recordSize + kTimingSize * record.TimingCount);
    }
    return position;
}

} // namespace

// Returns false only when the file can not be opened or its header is short or wrongly signed;
// otherwise true, with the record and as many line texts as the file yields.
bool QuickReadSongTexts(int folderFd, const char *name, tSongRecord &record, std::vector<tLineTexts> *lines)
{
    std::memset(&record, 0, sizeof record);
    if (lines)
        lines->clear();
    // The song record follows the header unless media is embedded: a small
    // first read holds it; the lines of a usual song fit in a larger one.
    const tSongFileView file(folderFd, name, lines ? 64 * 1024 : 4096);
    tFileHeader header{};
    if (!file.IsOpen() || !file.Read(0, &header, sizeof header) || std::memcmp(header.Signature, kSignature, 4) != 0)
        return false;
    const size_t size = std::min<size_t>(header.SongRecordSize, kSongRecordSize);
    // An older record that ends before the part layout is the oldest layout.
    if (file.ReadSome(header.SongRecordPosition, BytesOf(record), size) <= offsetof(tSongRecord, PartRecordsPosition))
        record.PartRecordsPosition = -1;
    if (!lines)
        return true;

    if (record.PartRecordsPosition == -1) {
        ReadLineTexts(file, header.Part0LinesPosition, record.Part0LineCount, header.LineRecordSize, *lines);
        return true;
    }
    int64_t at = record.PartRecordsPosition;
    // At least part 0 is read, even if PartCount is 0.
    for (int i = 0; i < std::max<int>(record.PartCount, 1); ++i) {
        tPartHeaderRecord part;
        if (!file.Read(at, BytesOf(part), sizeof part))
            break;
        at += static_cast<int64_t>(sizeof part);
        // Part 0's lines lie elsewhere; the others follow their header.
        if (i == 0)
            ReadLineTexts(file, header.Part0LinesPosition, part.LineCount, header.LineRecordSize, *lines);
        else if ((at = ReadLineTexts(file, at, part.LineCount, header.LineRecordSize, *lines)) < 0)
            break;
    }
    return true;
}

// AT_FDCWD makes a relative path relative to the working directory; without lines only a 4096-byte
// first read is made.
bool QuickReadSongRecord(const std::filesystem::path &path, tSongRecord &record)
{
    return QuickReadSongTexts(AT_FDCWD, path.c_str(), record, nullptr);
}

} // namespace vocora
