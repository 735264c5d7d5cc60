/*
 * Searches a folder tree for song files whose titles, file name or lyrics match a text.
 * WalkFolders opens each folder by descriptor, ListFolder reads and sorts its regular files and
 * subfolders, and the visitor gets each folder before the folders below it. tSongSearch::Run
 * either matches files inside that walk or, with several threads, first gathers the folders
 * holding songs and then lets workers claim them through an atomic counter. The search text is
 * upper-cased once in the constructor and every compared text with UpperCaseWide, so both sides
 * meet in the same case. Found songs reach hooks.Found on the calling thread.
 */
#include "finder/SongSearch.h"

#include "document/VocoraData.h"
#include "platform/CodePage.h"
#include "platform/Text.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vocora {

// The size must exceed 4, so a name that is only ".vrd" does not count, while "a.VRD" (5 bytes)
// does: its last four bytes are compared ignoring case.
bool HasSongExtension(std::string_view name)
{
    return name.size() > 4 && SameTextIgnoringCase(name.substr(name.size() - 4), ".vrd");
}

namespace {

// The upper-case wide text of a stored text: both byte strings in a
// Multibyte song, else the 8-bit text widened.
template <size_t N>
std::u16string UpperText(const tByteString<N> &low, const tByteString<N> &high, bool multibyte)
{
    return UpperCaseWide(multibyte ? WideFromPair(low, high) : Cp1252ToUtf16(low.View()));
}

// Reads one folder's entries: the regular files and the folders, sorted.
int ListFolder(int fd, std::vector<std::string> &files, std::vector<std::string> &folders)
{
    // The descriptor is duplicated because closedir closes the one fdopendir took; `fd` itself
    // stays open for the fstatat calls below and for the caller after the return.
    DIR *dir = ::fdopendir(::dup(fd));
    if (!dir)
        return errno;
    // errno is cleared so that a nonzero value after the loop can only come from readdir failing,
    // which ends the loop just as the end of the folder does.
    errno = 0;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.') // ".", ".." and hidden entries
            continue;
        unsigned type = e->d_type;
        // When the folder gives no type, or the entry is a link whose target decides, fstatat
        // settles it.
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat st {};
            // A link to a folder is not followed (it could lead back up).
            const int flags = type == DT_LNK ? 0 : AT_SYMLINK_NOFOLLOW;
            // An entry that vanished or can not be examined is dropped without being reported.
            if (::fstatat(fd, e->d_name, &st, flags) != 0)
                continue;
            // A link that resolves to a folder ends as DT_UNKNOWN and is dropped, while a link to
            // a regular file is kept as a file; for DT_UNKNOWN the entry itself is examined, so a
            // link found that way is neither and is dropped too.
            type = S_ISREG(st.st_mode) ? DT_REG : (S_ISDIR(st.st_mode) && e->d_type != DT_LNK) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_REG)
            files.emplace_back(e->d_name);
        else if (type == DT_DIR)
            folders.emplace_back(e->d_name);
    }
    // errno is saved before closedir, which may change it.
    const int error = errno;
    ::closedir(dir);
    // Byte order gives the walk its name order, e.g. "B.vrd" before "a.vrd".
    std::sort(files.begin(), files.end());
    std::sort(folders.begin(), folders.end());
    return error;
}

// Opens `name` relative to `parentFd`, lists it, hands it to `visit`, closes it, then descends
// into its subfolders in sorted order; `path` is the shown form ending in "/" and is also what the
// subfolders are opened by. Answers false only when `visit` stopped the walk, so a folder that can
// not be opened is reported and skipped and the folders beside it are still walked.
bool WalkFrom(int parentFd, const std::string &name, const std::string &path, bool recursive,
              const tFolderVisitor &visit, const std::function<void(const std::string &, int)> &failed)
{
    const int fd = ::openat(parentFd, name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        if (failed)
            failed(path, errno);
        return true;
    }
    std::vector<std::string> files, folders;
    // A listing error still lets `visit` run with whatever entries were read before it.
    if (const int error = ListFolder(fd, files, folders); error != 0 && failed)
        failed(path, error);
    // The folder's descriptor is closed before descending, so this function holds at most one
    // folder descriptor at a time.
    const bool go = visit(path, fd, files);
    ::close(fd);
    if (!go)
        return false;
    if (recursive) {
        for (const std::string &sub : folders) {
            // The parent is opened again by path: an open descriptor per
            // level would run out on deep trees.
            if (!WalkFrom(AT_FDCWD, path + sub, path + sub + "/", recursive, visit, failed))
                return false;
        }
    }
    return true;
}

} // namespace

// An empty root means the current folder. `shown` gets a trailing "/" so that "music" is reported
// as "music/" and subfolders join as "music/Pop/". The wrapper notes failures reported for the
// root itself, so the answer is false both when a visitor stopped and when the root could not be
// opened or fully listed, while `failed` still hears every failure.
bool WalkFolders(const std::filesystem::path &root, bool recursive, const tFolderVisitor &visit,
                 const std::function<void(const std::string &folder, int error)> &failed)
{
    const std::string path = root.empty() ? std::string(".") : root.string();
    std::string shown = path;
    if (shown.back() != '/')
        shown += '/';
    bool rootFailed = false;
    const auto noteFailure = [&](const std::string &folder, int error) {
        if (folder == shown && error != 0)
            rootFailed = true;
        if (failed)
            failed(folder, error);
    };
    const bool completed = WalkFrom(AT_FDCWD, path, shown, recursive, visit, noteFailure);
    return completed && !rootFailed;
}

// FindMode is clamped into 0..3, so a stored 7 searches as DontContain and -1 as Contain, and
// mode_ always holds one of the four cases.
tSongSearch::tSongSearch(std::string_view text, const tFindOptions &options)
    : options_(options),
      mode_(static_cast<tMatchMode>(std::clamp(options.FindMode, 0, 3))),
      text_(UpperCaseWide(Utf8ToUtf16(text)))
{
}

// Every mode compares against text_, already upper case; an empty search text matches every text
// in the first three modes and none in DontContain.
bool tSongSearch::Matches(std::u16string_view upper) const
{
    switch (mode_) {
    case tMatchMode::Contain:
        return upper.find(text_) != std::u16string_view::npos;
    case tMatchMode::StartWith:
        return upper.starts_with(text_);
    case tMatchMode::EndWith:
        return upper.ends_with(text_);
    case tMatchMode::DontContain:
        return upper.find(text_) == std::u16string_view::npos;
    }
    // Reached only for a value outside the four modes, which the clamp in the constructor rules
    // out.
    return false;
}

// Lyrics are tried first and a lyrics match answers true at once; otherwise the file name, album,
// song name and artist are tried in that order, each only when its option is set. With
// DontContain, a song without lyric lines matches on lyrics alone, since none_of over an empty
// list is true.
bool tSongSearch::SongMatches(const std::string &fileName, const tSongRecord &r,
                              const std::vector<std::u16string> &upperLines) const
{
    if (options_.Lyrics) {
        // "Don't contain" holds when no line contains the text; the other
        // modes hold as soon as one line matches.
        const bool lyricsMatch =
            mode_ == tMatchMode::DontContain
                ? std::none_of(upperLines.begin(), upperLines.end(),
                               [&](const std::u16string &line) { return line.find(text_) != std::u16string::npos; })
                : std::any_of(upperLines.begin(), upperLines.end(),
                              [&](const std::u16string &line) { return Matches(line); });
        if (lyricsMatch)
            return true;
    }
    const bool multibyte = r.Multibyte != 0;
    const auto title = [&](const auto &low, const auto &high) { return Matches(UpperText(low, high, multibyte)); };
    return (options_.FileNameS && Matches(UpperCaseWide(Utf8ToUtf16(fileName)))) ||
           (options_.Album && title(r.AlbumNameLow, r.AlbumNameHigh)) ||
           (options_.SongName && title(r.SongNameLow, r.SongNameHigh)) ||
           (options_.Artists && title(r.SongArtistLow, r.SongArtistHigh));
}

// The line buffers are thread_local, so each worker thread reuses its own between files without
// sharing them. Lines are asked for only when the lyrics option is set; otherwise a null pointer
// is passed for them and upperLines stays empty.
bool tSongSearch::FileMatches(int folderFd, const std::string &folder, const char *name, tFoundSong *song) const
{
    tSongRecord record;
    thread_local std::vector<tLineTexts> lines;
    thread_local std::vector<std::u16string> upperLines;
    if (!QuickReadSongTexts(folderFd, name, record, options_.Lyrics ? &lines : nullptr))
        return false;
    // Cleared on every call because the thread_local vector still holds the previous file's lines.
    upperLines.clear();
    if (options_.Lyrics) {
        const bool multibyte = record.Multibyte != 0;
        for (const tLineTexts &line : lines)
            upperLines.push_back(UpperText(line.Low, line.High, multibyte));
    }
    // Converted once and used both for matching and for the report, while FilePath keeps the raw
    // bytes so the file can be opened again under its real name.
    const std::string fileName = FileNameBytesToUtf8(name);
    if (!SongMatches(fileName, record, upperLines))
        return false;
    // `song` may be null when only the yes or no answer is wanted.
    if (song) {
        const bool multibyte = record.Multibyte != 0;
        song->FileName = fileName;
        song->FilePath = folder + name;
        song->Folder = FileNameBytesToUtf8(folder);
        song->Album = PairForDisplay(record.AlbumNameLow, record.AlbumNameHigh, multibyte);
        song->SongName = PairForDisplay(record.SongNameLow, record.SongNameHigh, multibyte);
        song->Artist = PairForDisplay(record.SongArtistLow, record.SongArtistHigh, multibyte);
    }
    return true;
}

// With one thread, matching runs inside the walk, so hooks can stop it between folders and between
// files and songs are reported as they are found. With more threads, the walk only gathers each
// folder's song names and the reading happens afterwards.
bool tSongSearch::Run(const std::filesystem::path &folder, const tSearchHooks &hooks, int threads) const
{
    // Keeps the names with the song extension, in the walk's sorted order.
    const auto songs = [](const std::vector<std::string> &files) {
        std::vector<std::string> out;
        for (const std::string &f : files)
            if (HasSongExtension(f))
                out.push_back(f);
        return out;
    };

    if (threads <= 1) {
        return WalkFolders(
            folder, true,
            [&](const std::string &path, int fd, const std::vector<std::string> &files) {
                // A false from Scanning makes the visitor answer false, which WalkFolders passes
                // up as a stopped walk.
                if (hooks.Scanning && !hooks.Scanning(path))
                    return false;
                for (const std::string &name : songs(files)) {
                    if (hooks.BetweenFiles && !hooks.BetweenFiles())
                        return false;
                    tFoundSong song;
                    if (FileMatches(fd, path, name.c_str(), &song) && hooks.Found)
                        hooks.Found(song);
                }
                return true;
            },
            hooks.FolderFailed);
    }

    // The walk lists the tree first; then the threads share out its files.
    struct tFolderWork {
        std::string Path;
        std::vector<std::string> Songs;
        std::vector<std::pair<size_t, tFoundSong>> Found;
    };
    std::vector<tFolderWork> work;
    const bool walked = WalkFolders(
        folder, true,
        [&](const std::string &path, int, const std::vector<std::string> &files) {
            if (hooks.Scanning && !hooks.Scanning(path))
                return false;
            auto list = songs(files);
            // Folders without songs stay out of the work list, so no worker opens them.
            if (!list.empty())
                work.push_back({path, std::move(list), {}});
            return true;
        },
        hooks.FolderFailed);
    // When the walk stopped or failed and nothing was gathered, there is nothing to read;
    // otherwise the folders gathered so far are still searched and the false is answered at the
    // end.
    if (!walked && work.empty())
        return false;

    // Each worker claims the next folder index with fetch_add, so each folder is read by one
    // thread only and that thread alone appends to its Found.
    std::atomic<size_t> next{0};
    const auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < work.size();) {
            tFolderWork &w = work[i];
            // Folders are opened again by path; one that can no longer be opened is skipped
            // without a report.
            const int fd = ::open(w.Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0)
                continue;
            for (size_t k = 0; k < w.Songs.size(); ++k) {
                tFoundSong song;
                if (FileMatches(fd, w.Path, w.Songs[k].c_str(), &song))
                    w.Found.emplace_back(k, std::move(song));
            }
            ::close(fd);
        }
    };
    std::vector<std::thread> pool;
    // threads - 1 extra threads are started and the calling thread works as well, so `threads`
    // counts it.
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (auto &t : pool)
        t.join();
    // Reported after every thread has joined, on the calling thread, folder by folder in walk
    // order and within a folder in name order, as the single-thread path reports them.
    if (hooks.Found)
        for (const tFolderWork &w : work)
            for (const auto &found : w.Found)
                hooks.Found(found.second);
    return walked;
}

} // namespace vocora
