/*
 * Renames song files to numbered codes and writes a catalogue of them, with a journal that lets a
 * run that was cut off be finished. CheckCatalogueTarget and CatalogueTargetText check the
 * catalogue's path before work starts. CollectSongs finds song files, and Plan reads each file's
 * record and gives it a new name of prefix, zero-padded counter, ending and ".vrd", remembering
 * its device and inode. Carry writes the journal, empties an existing catalogue, renames each song
 * without replacing anything, and builds a catalogue line per song. Finish then writes the
 * catalogue and deletes the journal. Resume reads the journal back, finds each file by device and
 * inode, completes the renames and finishes the same way.
 */
#include "finder/CodeGenerator.h"

#include "document/VocoraData.h"
#include "finder/SongSearch.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/SystemInfo.h"
#include "platform/WriteTarget.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace vocora {

int RenameWithoutReplacing(const std::filesystem::path &from, const std::filesystem::path &to)
{
    // With RENAME_NOREPLACE, an existing target makes the call fail with EEXIST instead of being
    // replaced. The function answers 0 or the errno.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return 0;
    const int error = errno;
    // Only these three errors mean that the flag is unsupported. Any other error, EEXIST among
    // them, is returned as it is.
    if (error != EINVAL && error != ENOSYS && error != ENOTSUP)
        return error;
    // A file system without the no-replace rename: a hard link is never made
    // over an existing name either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return errno;
    // If the old name cannot be removed, the new link is removed, so the file keeps only its old
    // name, and the unlink's error is returned.
    if (::unlink(from.c_str()) != 0) {
        const int unlinkError = errno;
        ::unlink(to.c_str());
        return unlinkError;
    }
    return 0;
}

// Lines end in CRLF, and an empty list writes an empty file. Answers an empty string, or the
// system's message.
std::string WriteCatalogue(const std::filesystem::path &path, const std::vector<std::string> &lines)
{
    std::string text;
    for (const std::string &line : lines)
        text += line + "\r\n";
    const int error = WriteFileAtomically(path, text);
    return error == 0 ? std::string() : SystemErrorText(error);
}

std::filesystem::path CodeJournalPath(const std::filesystem::path &catalogue)
{
    // For example, /music/list.csv gives /music/.list.csv.journal, a hidden file beside the
    // catalogue.
    return catalogue.parent_path() / ("." + catalogue.filename().string() + ".journal");
}

tCatalogueTarget CheckCatalogueTarget(const std::filesystem::path &catalogue)
{
    tCatalogueTarget target;
    // Records the problem and its errno, and returns a copy of the target.
    const auto fail = [&](tTargetProblem problem, int error = 0) {
        target.Problem = problem;
        target.Error = error;
        return target;
    };
    if (catalogue.empty() || !catalogue.has_filename())
        return fail(tTargetProblem::NoName);
    // A bare file name means the current folder.
    const std::filesystem::path folder = catalogue.parent_path().empty() ? "." : catalogue.parent_path();
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0)
        return fail(errno == ENOENT ? tTargetProblem::NoFolder : tTargetProblem::Unreadable, errno);
    if (!S_ISDIR(st.st_mode))
        return fail(tTargetProblem::FolderNotFolder);
    // A device or a pipe is written into, never replaced, so its folder
    // (/dev) need not be writable; only a file is opened to see what it
    // holds, as opening a pipe would wait for a writer.
    const tWriteTarget written = ExamineWriteTarget(catalogue);
    if (written.Kind == tWriteTargetKind::Stream) {
        target.Stream = true;
        return target;
    }
    // Write and search permission on the folder are what creating, replacing and renaming in it
    // need.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return fail(tTargetProblem::FolderNotWritable, errno);
    if (HasSongExtension(catalogue.filename().string()))
        return fail(tTargetProblem::Song);
    // Pending means a journal of an interrupted run exists. It is set even when the catalogue
    // itself is absent.
    target.Pending = ::access(CodeJournalPath(catalogue).c_str(), F_OK) == 0;
    if (written.Kind == tWriteTargetKind::Absent)
        return target;
    if (written.Error == EISDIR)
        return fail(tTargetProblem::Folder);
    if (written.Kind != tWriteTargetKind::RegularFile)
        return fail(tTargetProblem::Unreadable, written.Error);
    tSongRecord record;
    // A file that reads as a song record is refused even without a song extension, so a song is
    // never overwritten by the catalogue.
    if (QuickReadSongRecord(catalogue, record))
        return fail(tTargetProblem::Song);
    // The same rule as every save: a file the user may not write, or one
    // its owner marked read-only (which holds for root as well).
    if (written.Error != 0)
        return fail(tTargetProblem::ReadOnly);
    target.Exists = true;
    return target;
}

std::string CatalogueTargetText(const tCatalogueTarget &target, std::function<std::string(std::string_view)> translate)
{
    // Without a translator, the English text is used as it is. The system's cause is appended only
    // for the two problems that carry an errno.
    if (!translate)
        translate = [](std::string_view text) { return std::string(text); };
    const std::string cause = target.Error != 0 ? ": " + SystemErrorText(target.Error) : std::string();
    switch (target.Problem) {
    case tTargetProblem::None:
        return {};
    case tTargetProblem::NoName:
        return translate("no file name was given");
    case tTargetProblem::NoFolder:
        return translate("its folder does not exist");
    case tTargetProblem::FolderNotFolder:
        return translate("its folder is a file");
    case tTargetProblem::FolderNotWritable:
        return translate("its folder can not be written") + cause;
    case tTargetProblem::Folder:
        return translate("it is a folder");
    case tTargetProblem::Song:
        return translate("it is a song");
    case tTargetProblem::ReadOnly:
        return translate("it is read-only");
    case tTargetProblem::Unreadable:
        return translate("it can not be looked at") + cause;
    }
    // Reached only for a value outside the enumeration.
    return {};
}

tCodeGenerator::tCodeGenerator(std::function<std::string(std::string_view)> translate)
    : translate_(std::move(translate))
{
}

std::vector<std::filesystem::path>
tCodeGenerator::CollectSongs(const std::filesystem::path &folder, bool subFolders,
                             const std::function<void(const std::string &)> &scanning, std::vector<std::string> *errors)
{
    std::vector<std::filesystem::path> out;
    // The visitor answers true for every folder. Folder errors become "path: message" lines when
    // errors is given, and are ignored otherwise.
    WalkFolders(
        folder, subFolders,
        [&](const std::string &path, int, const std::vector<std::string> &files) {
            if (scanning)
                scanning(path);
            for (const std::string &name : files)
                if (HasSongExtension(name))
                    out.push_back(std::filesystem::path(path) / name);
            return true;
        },
        [&](const std::string &path, int error) {
            if (errors)
                errors->push_back(path + ": " + std::strerror(error));
        });
    return out;
}

int tCodeGenerator::CodeWidth(size_t fileCount)
{
    // For example, 250 files give "250", which has 3 digits, plus 1, so the width is 4 and the
    // codes are 0001, 0002, and so on.
    return static_cast<int>(std::to_string(fileCount).size()) + 1;
}

std::string tCodeGenerator::Code(long number, int width)
{
    // The sign is kept outside the padding: Code(-7, 3) gives "-007".
    std::string digits = std::to_string(number < 0 ? -number : number);
    if (static_cast<int>(digits.size()) < width)
        digits.insert(0, static_cast<size_t>(width) - digits.size(), '0');
    return number < 0 ? "-" + digits : digits;
}

namespace {

// A field between double quotes: a quote inside it is doubled.
std::string Quoted(std::string_view text)
{
    // For example, a"b becomes "a""b".
    std::string out = "\"";
    for (const char c : text) {
        out += c;
        if (c == '"')
            out += '"';
    }
    return out + "\"";
}

} // namespace

std::string tCodeGenerator::CatalogueLine(const std::string &name, const tSongRecord &r) const
{
    const bool multibyte = r.Multibyte != 0;
    // Names are stored as low/high pairs and are joined for display by PairForDisplay.
    const std::string song = PairForDisplay(r.SongNameLow, r.SongNameHigh, multibyte);
    const std::string artist =
        PairForDisplay(r.SongArtistLow, r.SongArtistHigh, multibyte);
    std::string media;
    if (r.MediaIsFile) {
        const std::string mediaName = Cp1252ToUtf8(r.MediaFileName.View());
        // The extension with its dot, of the name after the last folder sign.
        const size_t slash = mediaName.find_last_of("/\\");
        const size_t dot = mediaName.rfind('.');
        const std::string ext = dot != std::string::npos && (slash == std::string::npos || dot > slash)
                                    ? mediaName.substr(dot)
                                    : std::string();
        // The line's fields are the code name, the song, the artist and the media. A media file
        // shows only its extension, and a CD shows the album and the track number.
        media = Quoted((translate_ ? translate_("MEDIA File") : std::string("MEDIA File")) + ": " + ext);
    } else {
        const std::string album =
            PairForDisplay(r.AlbumNameLow, r.AlbumNameHigh, multibyte);
        media = Quoted("CD: " + album + " " + std::to_string(r.CDTrackNumber));
    }
    return Quoted(name) + "," + Quoted(song) + "," + Quoted(artist) + "," + media;
}

tCodePlan tCodeGenerator::Plan(const std::vector<std::filesystem::path> &files, const tCodeOptions &options)
{
    tCodePlan plan;
    // The width comes from the number of files, so skipped files still count toward it.
    const int width = CodeWidth(files.size());
    long counter = options.StartNumber;
    for (const std::filesystem::path &file : files) {
        tCodeEntry entry;
        struct stat st {};
        // Unreadable files are skipped without taking a number, so codes stay consecutive. For
        // example, from 1 with three files and the second unreadable, the codes are 01 and 02.
        if (::lstat(file.c_str(), &st) != 0 || !QuickReadSongRecord(file, entry.Record)) {
            ++plan.Skipped;
            continue;
        }
        entry.From = file;
        // The new name is in the song's own folder, so the rename stays within one file system.
        // For example, prefix "K", an empty ending and width 2 give K01.vrd.
        entry.To = file.parent_path() / (options.Prefix + Code(counter, width) + options.EndWith + ".vrd");
        entry.Device = st.st_dev;
        entry.Inode = st.st_ino;
        plan.Songs.push_back(std::move(entry));
        ++counter;
    }
    return plan;
}

namespace {

constexpr std::string_view kJournalMagic = "VOCORA CODE JOURNAL 1\n";
// Far more than a journal of a million songs with long paths.
constexpr std::uintmax_t kJournalLimit = 1u << 30;

bool IsThatFile(const std::filesystem::path &path, const tCodeEntry &song)
{
    struct stat st {};
    // lstat compares the name's own identity and does not follow a link.
    return ::lstat(path.c_str(), &st) == 0 && st.st_dev == song.Device && st.st_ino == song.Inode;
}

// Each song: device and inode, the absolute old name and the new one, every
// field ended by a zero byte, as names may hold any other byte.
std::string JournalText(const tCodePlan &plan)
{
    // The magic first line identifies the format. Paths are made absolute so that Resume works
    // from any current folder.
    std::string text(kJournalMagic);
    const auto field = [&](const std::string &value) {
        text += value;
        text += '\0';
    };
    for (const tCodeEntry &song : plan.Songs) {
        field(std::to_string(song.Device));
        field(std::to_string(song.Inode));
        field(std::filesystem::absolute(song.From).string());
        field(std::filesystem::absolute(song.To).string());
    }
    return text;
}

// Moves the song to its new name unless it has it already; 0 or the errno.
int MoveToCode(const tCodeEntry &song)
{
    // Equal names mean the song already has its code.
    return song.From == song.To ? 0 : RenameWithoutReplacing(song.From, song.To);
}

} // namespace

std::string ParseCodeJournal(std::string_view text, std::vector<tCodeEntry> &songs)
{
    if (!text.starts_with(kJournalMagic))
        return "not a journal of the code generator";
    std::vector<std::string_view> fields;
    std::string_view rest = text.substr(kJournalMagic.size());
    // Every field must end in a zero byte. Text after the last zero byte without one of its own
    // means the journal was cut short.
    while (!rest.empty()) {
        const size_t end = rest.find('\0');
        if (end == std::string_view::npos)
            return "the journal is cut short";
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // Each song has four fields.
    if (fields.size() % 4 != 0)
        return "the journal is cut short";
    const auto number = [](std::string_view text, auto &value) {
        // A number field must be digits only: the parse must succeed and consume the whole field.
        const auto [at, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        return ec == std::errc() && at == text.data() + text.size();
    };
    for (size_t i = 0; i < fields.size(); i += 4) {
        tCodeEntry song;
        // An empty name cannot come from JournalText, so it marks damage.
        if (!number(fields[i], song.Device) || !number(fields[i + 1], song.Inode) || fields[i + 2].empty() ||
            fields[i + 3].empty())
            return "the journal is damaged";
        song.From = std::string(fields[i + 2]);
        song.To = std::string(fields[i + 3]);
        songs.push_back(std::move(song));
    }
    return {};
}

std::string tCodeGenerator::NameOf(const std::filesystem::path &file)
{
    // The stem is the file name without its extension.
    return FileNameBytesToUtf8(file.stem().string());
}

void tCodeGenerator::Finish(const std::filesystem::path &catalogue, tCodeResult &result, bool stream) const
{
    // If the catalogue cannot be written, the journal stays and JournalKept says so, except for a
    // stream, for which no journal was written. On success the journal is deleted.
    if (const std::string error = WriteCatalogue(catalogue, result.Lines); !error.empty()) {
        result.CatalogueError = catalogue.string() + ": " + error;
        result.JournalKept = !stream;
        return;
    }
    if (!stream)
        ::unlink(CodeJournalPath(catalogue).c_str());
}

tCodeResult tCodeGenerator::Carry(const tCodePlan &plan, const std::filesystem::path &catalogue,
                                  const tCodeProgress &progress) const
{
    tCodeResult result;
    result.Skipped = plan.Skipped;
    result.Songs = static_cast<int>(plan.Songs.size());

    struct stat st {};
    // stat follows links. A character device or a pipe is a stream: it gets no journal and is not
    // emptied.
    const bool exists = ::stat(catalogue.c_str(), &st) == 0;
    const bool stream = exists && (S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode));
    // The whole plan is on the disk before the first rename.
    const std::filesystem::path journal = CodeJournalPath(catalogue);
    // The journal is written before any rename, so a run cut off mid-way leaves it for Resume.
    if (const int error = stream ? 0 : WriteFileAtomically(journal, JournalText(plan)); error != 0) {
        result.CatalogueError = journal.string() + ": " + SystemErrorText(error);
        return result;
    }
    // An old catalogue would name files that are about to change their names.
    if (exists && S_ISREG(st.st_mode)) {
        // Only a regular file is emptied. If that fails, no song was renamed yet, so the journal
        // is deleted.
        if (const std::string error = WriteCatalogue(catalogue, {}); !error.empty()) {
            ::unlink(journal.c_str());
            result.CatalogueError = catalogue.string() + ": " + error;
            return result;
        }
    }

    size_t done = 0;
    for (const tCodeEntry &song : plan.Songs) {
        const int error = MoveToCode(song);
        if (error != 0)
            result.NotRenamed.push_back({song.From, song.To.filename().string(), error});
        else
            ++result.Renamed;
        // A song that went away since it was read has no row.
        if (error != ENOENT)
            result.Lines.push_back(CatalogueLine(NameOf(error ? song.From : song.To), song.Record));
        if (progress)
            progress(++done, song, error);
    }
    Finish(catalogue, result, stream);
    return result;
}

tCodeResult tCodeGenerator::Resume(const std::filesystem::path &catalogue) const
{
    tCodeResult result;
    const std::filesystem::path journal = CodeJournalPath(catalogue);
    std::error_code ec;
    // A missing or unreadable journal gives an error code here, which becomes the system's message
    // below.
    const std::uintmax_t size = std::filesystem::file_size(journal, ec);
    std::string text;
    if (!ec && size > kJournalLimit)
        ec = std::make_error_code(std::errc::file_too_large);
    if (!ec) {
        std::ifstream in(journal, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), {});
        // A failed read counts as an error unless the stream reached the end of the file.
        if (!in.good() && !in.eof())
            ec = std::make_error_code(std::errc::io_error);
    }
    std::vector<tCodeEntry> songs;
    const std::string problem = ec ? SystemErrorText(ec.value()) : ParseCodeJournal(text, songs);
    if (!problem.empty()) {
        result.CatalogueError = journal.string() + ": " + problem;
        // JournalKept tells the caller that the journal is still on the disk.
        result.JournalKept = true;
        return result;
    }
    for (const tCodeEntry &song : songs) {
        // The file is found by what it is, not by its name: under its new
        // name it was renamed; under its old one the rename is still to do.
        std::filesystem::path now;
        // The new name is tried first, so a song renamed before the cut counts as renamed.
        if (IsThatFile(song.To, song)) {
            now = song.To;
            ++result.Renamed;
            // Both names on the one file: the link-and-unlink rename of a
            // file system without the no-replace rename was cut in two.
            if (song.From != song.To && IsThatFile(song.From, song))
                ::unlink(song.From.c_str());
        } else if (IsThatFile(song.From, song)) {
            const int error = MoveToCode(song);
            if (error != 0)
                result.NotRenamed.push_back({song.From, song.To.filename().string(), error});
            else
                ++result.Renamed;
            // The catalogue line uses whichever name the file has after this step.
            now = error ? song.From : song.To;
        } else {
            continue; // moved away or deleted since: it is no longer in the folder
        }
        tSongRecord record;
        // The record is read again from the file, since the journal holds none.
        if (!QuickReadSongRecord(now, record)) {
            ++result.Skipped;
            continue;
        }
        ++result.Songs;
        result.Lines.push_back(CatalogueLine(NameOf(now), record));
    }
    // As in Carry, the catalogue is written and the journal deleted only on success.
    Finish(catalogue, result);
    return result;
}

} // namespace vocora
