#pragma once
// Finding songs on disk: a folder tree is walked and every .vrd file whose
// album, song name, artist, file name or lyrics match a text is reported.
// Only what a match needs is read from each file: the song record for the
// titles, the line texts for the lyrics.

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

struct tSongRecord;

// How a text is compared with the search text.
enum class tMatchMode : int { Contain = 0, StartWith = 1, EndWith = 2, DontContain = 3 };

// The find form's choices (FindSongReq in the settings).
struct tFindOptions {
    bool Album = false;
    bool SongName = true;
    bool FileNameS = false;
    bool Artists = false;
    bool Lyrics = false;
    int FindMode = 0; // a tMatchMode
};

// One song found; every text is UTF-8, the titles in their stored case.
struct tFoundSong {
    std::string FileName;
    std::string Folder; // ends in "/"
    std::string Album;
    std::string SongName;
    std::string Artist;
    std::string FilePath; // the file's path as the file system names it
    std::string FullPath() const { return Folder + FileName; }
};

// What the search tells its caller. Every hook is optional; all are called on
// the thread that runs the search.
struct tSearchHooks {
    // A folder is about to be scanned; false stops the search.
    std::function<bool(const std::string &folder)> Scanning;
    // Called between files; false stops the search.
    std::function<bool()> BetweenFiles;
    std::function<void(const tFoundSong &song)> Found;
    // A folder could not be read (errno); the search goes on without it.
    std::function<void(const std::string &folder, int error)> FolderFailed;
};

class tSongSearch {
public:
    tSongSearch(std::string_view text, const tFindOptions &options);

    // The text against the search text by the mode; `upper` is upper case.
    bool Matches(std::u16string_view upper) const;
    // Whether the song (its record and, for lyrics, its line texts) matches;
    // `fileName` is the file's name as UTF-8.
    bool SongMatches(const std::string &fileName, const tSongRecord &record,
                     const std::vector<std::u16string> &upperLines) const;
    // Reads and matches one file of an open folder; fills `song` on a match.
    // Files that can not be read or are not songs never match.
    bool FileMatches(int folderFd, const std::string &folder, const char *name, tFoundSong *song) const;

    // Searches `folder` and every folder below it, at any depth; hidden
    // entries are left out and symbolic links to folders are not followed.
    // With more than one thread the files are read in parallel and the songs
    // found are reported when the whole tree has been read (in the order of
    // the walk); `BetweenFiles` is then not called. Answers false when a hook
    // stopped it, or when `folder` itself could not be read.
    bool Run(const std::filesystem::path &folder, const tSearchHooks &hooks, int threads = 1) const;

    const tFindOptions &Options() const { return options_; }

private:
    tFindOptions options_;
    tMatchMode mode_;
    std::u16string text_; // upper case
};

// True for a name ending in ".vrd" in any letter case.
bool HasSongExtension(std::string_view name);

// Walks a folder tree in name order: `visit` gets each folder (its path,
// ending in "/", an open descriptor and the names of the regular files in
// it, sorted) before the folders below it. Hidden entries are skipped and
// symbolic links to folders not followed. `visit` answering false stops the
// walk (the walk then answers false); unreadable folders go to `failed`.
using tFolderVisitor = std::function<bool(const std::string &folder, int folderFd, const std::vector<std::string> &files)>;
bool WalkFolders(const std::filesystem::path &root, bool recursive, const tFolderVisitor &visit,
                 const std::function<void(const std::string &folder, int error)> &failed);

} // namespace vocora
