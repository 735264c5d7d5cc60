// Writing .vrd files (always the current format version). The file is built
// beside the target and replaces it only once it is complete: a failed save
// leaves the previous file as it was.

#include "document/VocoraData.h"
#include "document/EmbeddedData.h"

#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vocora {
namespace {

// Writes the sections in one pass, storing each one's position into the song record and parts,
// then rewrites the header and song record in place once all positions are known. Only the first
// error is kept, and a position past 32 bits only sets tooLarge_.
class tWriter {
public:
    tWriter(tVocoraData &doc, tAtomicFile &out, const std::filesystem::path &path)
        : doc_(doc), out_(out), session_(true, path.string())
    {
    }

    // 0, or the errno of what failed: a write, the song's own media copy, or
    // EFBIG when the file grew past what its 32-bit positions can address.
    int Run();

private:
    // Writes the raw bytes of a record at the current position; write errors are collected in out_
    // and checked at the end of Run.
    template <typename T>
    void Put(const T &record)
    {
        out_.Write(BytesOf(record), sizeof record);
    }
    int32_t Here();
    void WriteLines(tLyricsData &part);
    void WriteMedia();
    void Fail(int err)
    {
        if (error_ == 0)
            error_ = err;
    }

    tVocoraData &doc_;
    tAtomicFile &out_;
    tEmbedSession session_;
    bool tooLarge_ = false;
    int error_ = 0;
};

// Past INT32_MAX it sets tooLarge_ and returns 0; Run then answers EFBIG and the save is aborted,
// so that 0 never reaches a committed file.
int32_t tWriter::Here()
{
    const int64_t position = out_.Position();
    if (position > INT32_MAX) {
        tooLarge_ = true;
        return 0;
    }
    return static_cast<int32_t>(position);
}

void tWriter::WriteLines(tLyricsData &part)
{
    for (auto &line : part.Lines) {
        // The stored count is clamped to kMaxTimingsPerLine and written into the line, so the
        // record and the timings after it agree.
        line->TimingCount = static_cast<uint8_t>(std::min(line->Count(), kMaxTimingsPerLine));
        Put(line->Record());
        out_.Write(line->Timings.data(), kTimingSize * line->TimingCount);
    }
}

void tWriter::WriteMedia()
{
    const std::filesystem::path media(std::string(doc_.MediaFileName.View()));
    // O_NONBLOCK: a FIFO in the media's place must not stop the save.
    const int in = media.empty() ? -1 : ::open(media.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    // An empty name counts as ENOENT.
    int openError = in < 0 ? (media.empty() ? ENOENT : errno) : 0;
    struct stat st {};
    // Anything but a regular file counts as EINVAL and is not read.
    if (in >= 0 && (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)))
        openError = EINVAL;
    // A media file the user named that can not be opened is stored empty, as
    // it always was. The song's own embedded media, kept in its temporary
    // copy, must come whole: else the save would write less than was read.
    const bool ownCopy = !doc_.TempMediaFile.empty() && media == doc_.TempMediaFile;
    if (openError && ownCopy)
        Fail(openError);
    // A media file that failed to open is stored with size 0.
    const int64_t size = openError ? 0 : static_cast<int64_t>(st.st_size);
    if (size > INT32_MAX)
        tooLarge_ = true;
    // The position is recorded even when nothing is copied.
    doc_.EmbeddedMediaPosition = Here();
    int64_t copied = 0;
    if (!tooLarge_ && size > 0) {
        copied = CopyFileIntoDocument(out_, in, size, session_);
        // A file cut short while it was copied.
        if (copied < size)
            Fail(out_.LastError() ? out_.LastError() : ENODATA);
    }
    doc_.EmbeddedMediaSize = static_cast<int32_t>(copied);
    if (in >= 0)
        ::close(in);
}

int tWriter::Run()
{
    // Legacy style codes are recomputed for every part before anything is written.
    for (auto &part : doc_.Parts)
        part->LegacyStyle = part->ComputeLegacyStyle();

    tFileHeader header{};
    std::memcpy(header.Signature, "VRDF", 4);
    header.Version = kFormatVersion;
    // These positions are provisional; the header is written again at the end with the final ones.
    header.Part0LinesPosition = static_cast<int32_t>(kHeaderSize + kSongRecordSize);
    header.SongRecordPosition = static_cast<int32_t>(kHeaderSize);
    header.LineRecordSize = kLineRecordSize;
    header.SongRecordSize = kSongRecordSize;
    Put(header);

    tLyricsData &part0 = *doc_.GetPart(0);
    doc_.Reserved.Clear();
    doc_.Part0LineCount = static_cast<int16_t>(part0.Count());
    doc_.PartCount = static_cast<int16_t>(doc_.Count());

    // Media goes right after the header, so the song record follows the header directly only when
    // no media is embedded.
    if (doc_.EmbedMedia && doc_.MediaIsFile)
        WriteMedia();

    header.SongRecordPosition = Here();
    Put(doc_.Record());

    header.Part0LinesPosition = Here();
    part0.LineCount = static_cast<int16_t>(part0.Count());
    WriteLines(part0);

    doc_.PicturesPosition = Here();
    doc_.PictureCount = doc_.Pictures.Count();
    for (auto &picture : doc_.Pictures.Items) {
        // Without embedding the size is 0, so a reader skips nothing after each picture record.
        picture->EmbeddedSize = doc_.EmbedPics ? static_cast<int32_t>(picture->Stream.size()) : 0;
        Put(picture->Record());
        if (doc_.EmbedPics)
            CopyStreamIntoDocument(out_, picture->Stream, session_);
    }

    doc_.SlidesPosition = Here();
    doc_.SlideCount = doc_.Slides.Count();
    doc_.LegacyTextFormat = part0.TextFormat;
    // Part 0's formatting colour is taken from its first line, if it has one.
    if (part0.Count() > 0)
        part0.FormattingColour = part0.GetLine(0)->FormattingColour;
    doc_.LegacyFormattingColour = part0.FormattingColour;
    doc_.LegacyTextSpacing = part0.TextSpacing;
    for (const auto &slide : doc_.Slides.Items)
        Put(slide);

    doc_.EmbeddedBackgroundPosition = Here();
    if (doc_.EmbedBackground) {
        doc_.EmbeddedBackgroundSize = static_cast<int32_t>(doc_.BackgroundStream.size());
        // Background data is written only when enabled; the reader reads it only then.
        if (doc_.BackgroundEnabled)
            CopyStreamIntoDocument(out_, doc_.BackgroundStream, session_);
    }

    // Part 0's settings are mirrored into the song record's legacy fields, which
    // ReadOldestLayoutPart0 and Run read back.
    doc_.PartRecordsPosition = Here();
    doc_.Part0LineCount = part0.LineCount;
    doc_.LegacyTimingsRecorded = part0.TimingsRecorded;
    doc_.LegacyPartStyle = part0.LegacyStyle;
    doc_.LegacyStartOffset = part0.StartOffset;
    doc_.LegacyLyricsFont = part0.LyricsFont;
    doc_.LegacyBallIndex = part0.BallIndex;
    doc_.LegacyBallIndexHigh = part0.BallIndexHigh;
    doc_.LegacyBallSpinForward = part0.BallSpinForward;
    doc_.LegacyBallNoBounce = part0.BallNoBounce;
    doc_.LegacyBallNoAnimation = part0.BallNoAnimation;
    // Only part 0's header is written here; its lines already lie at Part0LinesPosition. Each
    // later part's lines follow its header.
    Put(part0.Header());

    for (int i = 1; i < doc_.Count(); ++i) {
        tLyricsData &part = *doc_.GetPart(i);
        part.LineCount = static_cast<int16_t>(part.Count());
        Put(part.Header());
        WriteLines(part);
    }

    // Ball and animation data are written before their slot records, so the positions and sizes
    // stored in the slots are known when those records are written below.
    for (auto &part : doc_.Parts) {
        if (part->CustomBall.Enabled && part->CustomBall.Embedded) {
            part->CustomBall.EmbeddedPosition = Here();
            part->CustomBall.EmbeddedSize = static_cast<int32_t>(part->BallStream.size());
            CopyStreamIntoDocument(out_, part->BallStream, session_);
        }
    }
    for (auto &part : doc_.Parts) {
        if (part->CustomAnimation.Enabled && part->CustomAnimation.Embedded) {
            part->CustomAnimation.EmbeddedPosition = Here();
            part->CustomAnimation.EmbeddedSize = static_cast<int32_t>(part->AnimationStream.size());
            CopyStreamIntoDocument(out_, part->AnimationStream, session_);
        }
    }

    doc_.PartStyleRecordsPosition = Here();
    doc_.PartStyleRecordSize = kPartStyleRecordSize;
    for (auto &part : doc_.Parts)
        Put(part->Style());

    doc_.LegacyLyricsPosition = part0.LyricsPosition;
    doc_.Part0CustomBall = part0.CustomBall;

    // Ball records for parts 1 onwards only; part 0's ball travels in the song record.
    doc_.PartBallRecordsPosition = Here();
    for (int i = 1; i < doc_.Count(); ++i)
        Put(doc_.GetPart(i)->CustomBall);
    doc_.PartAnimationRecordsPosition = Here();
    for (auto &part : doc_.Parts)
        Put(part->CustomAnimation);

    // Here() also checks the end of the file against the 32-bit positions.
    Here();
    // Rewrites the header and song record in place with the final positions.
    out_.WriteAt(0, &header, sizeof header);
    const tSongRecord &record = doc_.Record();
    out_.WriteAt(header.SongRecordPosition, BytesOf(record), sizeof record);
    // A write error is reported before the writer's own error, and both before EFBIG.
    if (out_.LastError())
        return out_.LastError();
    if (error_)
        return error_;
    return tooLarge_ ? EFBIG : 0;
}

} // namespace

// On any error the new file is abandoned and the previous one stays as it was; otherwise the
// result of Commit is returned.
int tVocoraData::SaveToFile(const std::filesystem::path &path, tDurability durability)
{
    tAtomicFile out;
    out.SetSyncOnCommit(durability == tDurability::WaitForDisk);
    if (const int err = out.Open(path))
        return err;
    if (const int err = tWriter(*this, out, path).Run()) {
        out.Abort();
        return err;
    }
    return out.Commit();
}

} // namespace vocora
