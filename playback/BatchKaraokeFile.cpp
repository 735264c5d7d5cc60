/*
 * Reads and writes playlist files. The first line is the fixed header followed by the shuffle and
 * second-flag digits, and each later line is one entry. LoadPlaylist reads the whole file under a
 * size cap, checks the header, collects lines up to an entry cap and only then sets the flags.
 * SavePlaylist writes CR LF lines through tAtomicFile. LoadFailure is set only when the file
 * cannot be read or holds too many entries.
 */
#include "playback/BatchKaraokeFile.h"

#include "platform/AtomicFile.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"

#include <cerrno>
#include <string_view>

namespace vocora {
namespace {

// The length of kPlaylistHeader's 23 characters; the two flag digits come right after it.
constexpr size_t kHeaderLength = 23;
// A playlist is a short text: a night's songs, or at most a whole library.
constexpr int64_t kMaxPlaylistBytes = int64_t{16} << 20;
constexpr size_t kMaxPlaylistEntries = 100000;

// The next line as a string list reads them (CR, LF or CR LF end a line; a
// last line without an end counts when it is not empty). False after the last.
bool NextLine(std::string_view text, size_t &at, std::string_view &line)
{
    if (at >= text.size())
        return false;
    const size_t end = text.find_first_of("\r\n", at);
    if (end == std::string_view::npos) {
        line = text.substr(at);
        at = text.size();
        return true;
    }
    line = text.substr(at, end - at);
    // CR LF counts as one line end, so "a\r\nb" yields "a" with at moving to 3, then "b". Blank
    // inner lines become empty entries, but a final line end adds none.
    at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    return true;
}

} // namespace

void tBatchKaraokeFile::Reset()
{
    Entries.clear();
    Shuffle = false;
    SecondFlag = false;
}

bool tBatchKaraokeFile::LoadPlaylist(const std::filesystem::path &fileName)
{
    Entries.clear();
    LoadFailure.clear();
    const std::string name = fileName.filename().string() + ": ";
    std::string text;
    // EFBIG gets its own text giving the cap in MB (16 << 20 >> 20 = 16).
    if (const int error = ReadRegularFile(fileName, kMaxPlaylistBytes, text)) {
        LoadFailure = name + (error == EFBIG ? "larger than " + std::to_string(kMaxPlaylistBytes >> 20) +
                                                   " MB, the most a playlist may hold"
                                             : SystemErrorText(error));
        return false;
    }
    size_t at = 0;
    std::string_view header;
    // A file with no header line, or a wrong one, fails with LoadFailure left empty.
    if (!NextLine(text, at, header))
        return false;
    if (header.size() < kHeaderLength || header.compare(0, kHeaderLength, kPlaylistHeader) != 0)
        return false;
    for (std::string_view line; NextLine(text, at, line);) {
        // Checked before adding, so at most kMaxPlaylistEntries entries are kept, and one line
        // more clears them all.
        if (Entries.size() == kMaxPlaylistEntries) {
            Entries.clear();
            LoadFailure = name + "more than " + std::to_string(kMaxPlaylistEntries) + " songs, the most a playlist may hold";
            return false;
        }
        Entries.emplace_back(line);
    }
    // The flags change only on success; a header of exactly 23 characters sets both false.
    Shuffle = header.size() > kHeaderLength && header[kHeaderLength] == '1';
    SecondFlag = header.size() > kHeaderLength + 1 && header[kHeaderLength + 1] == '1';
    return true;
}

bool tBatchKaraokeFile::SavePlaylist(const std::filesystem::path &fileName) const
{
    // Both digits are always written, so a header saved and loaded again keeps both flags.
    std::string text = std::string(kPlaylistHeader) + (Shuffle ? "1" : "0") + (SecondFlag ? "1" : "0") + "\r\n";
    for (const auto &entry : Entries)
        text += entry + "\r\n";
    tAtomicFile out;
    // Commit is skipped if Open or Write fails, so the target is left as it was.
    if (out.Open(fileName) != 0 || !out.Write(text.data(), text.size()))
        return false;
    return out.Commit() == 0;
}

std::string tBatchKaraokeFile::MakeEntry(bool askForMedia, const std::string &path)
{
    // One flag digit before the path, which AsksForMedia and EntryPath take apart again.
    return (askForMedia ? "1" : "0") + path;
}

} // namespace vocora
