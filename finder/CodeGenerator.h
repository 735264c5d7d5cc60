#pragma once
// The file sorter and list generator: every song of a folder (tree) gets a
// numbered code as its file name, and a CSV catalogue lists code, song name,
// artist and media of each. A file is never replaced: a code whose name is
// taken, or any rename that fails, leaves the song under its old name, and
// the catalogue lists the name the file really has.
//
// A run is safe to stop at any moment. Before the first rename the whole plan
// (each song's identity on disk, its old and its new name) is written to a
// journal beside the catalogue and flushed, and an old catalogue there is
// emptied; the new catalogue is written when the renames are done, and then
// the journal goes. So the catalogue never names a file that is not there,
// and a run that finds a journal first finishes the one that was stopped.
// The journal knows each file by its device and inode number, which a rename
// keeps: where the file is now is read from the disk, not guessed, whatever
// moment the stop came. A catalogue sent to a device or a pipe (/dev/stdout)
// is a stream that no journal could mend afterwards: it is written at the
// end with no journal beside it.

#include "document/Records.h"

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vocora {

struct tCodeOptions {
    std::string Prefix{}; // "Start With"
    long StartNumber = 1;
    std::string EndWith{}; // "End With"
    bool SubFolders = false;
};

// One song that kept its old name.
struct tCodeProblem {
    std::filesystem::path File;
    std::string NewName; // the name it should have had, with ".vrd"
    int Error = 0;       // errno; EEXIST when the name is taken
};

// One song of a run: where it is, the name it is to get and what it holds.
struct tCodeEntry {
    std::filesystem::path From;
    std::filesystem::path To;
    dev_t Device = 0;
    ino_t Inode = 0;
    tSongRecord Record{};
};

struct tCodePlan {
    std::vector<tCodeEntry> Songs;
    int Skipped = 0; // not songs, or unreadable
};

struct tCodeResult {
    int Songs = 0;    // files read as songs
    int Renamed = 0;  // including songs that had their code as name already
    int Skipped = 0;  // not songs, or unreadable
    std::vector<tCodeProblem> NotRenamed;
    std::vector<std::string> FolderErrors; // "folder: reason"
    std::vector<std::string> Lines;        // the catalogue
    std::string CatalogueError;            // empty when the catalogue was written
    bool JournalKept = false;              // the next run finishes this one
};

// Told after each song of a run: songs done so far, the song, and 0 or why
// it kept its old name.
using tCodeProgress = std::function<void(size_t done, const tCodeEntry &song, int error)>;

// Why a catalogue may not be written where it was asked to go.
enum class tTargetProblem {
    None,
    NoName,           // no file name was given
    NoFolder,         // its folder does not exist
    FolderNotFolder,  // the name of its folder is a file
    FolderNotWritable,
    Folder,           // the target is a folder
    Song,             // a ".vrd" name, or a file that reads as a song
    ReadOnly,
    Unreadable,       // the target can not be looked at
};

// What stands at the place the catalogue is to go.
struct tCatalogueTarget {
    tTargetProblem Problem = tTargetProblem::None;
    int Error = 0;        // errno, where the problem came with one
    bool Exists = false;  // a file is there, which the user must agree to replace
    bool Pending = false; // a stopped run's journal lies beside it
    bool Stream = false;  // a device or a pipe: written into, and not journalled
};

// Looks at the catalogue's place before anything is renamed: its folder must
// exist and be writable; the place must not be a folder, nor a song (a ".vrd"
// name or a file that reads as one), nor a read-only file.
tCatalogueTarget CheckCatalogueTarget(const std::filesystem::path &catalogue);

// The problem in words ("it is a song"), through `translate` when given.
std::string CatalogueTargetText(const tCatalogueTarget &target,
                                std::function<std::string(std::string_view)> translate = {});

// The journal of a run that writes `catalogue`: a hidden file beside it.
std::filesystem::path CodeJournalPath(const std::filesystem::path &catalogue);

class tCodeGenerator {
public:
    // Translates "MEDIA File" for the media column (English when not given).
    explicit tCodeGenerator(std::function<std::string(std::string_view)> translate = {});

    // The .vrd files (extension in any case) of `folder`, and of every folder
    // below it with `subFolders`, in name order, each folder's files before
    // its subfolders. `scanning` is told each folder; unreadable folders are
    // added to `errors`.
    static std::vector<std::filesystem::path> CollectSongs(const std::filesystem::path &folder, bool subFolders,
                                                           const std::function<void(const std::string &)> &scanning,
                                                           std::vector<std::string> *errors);

    // Digits of the code: those of the file count, plus one.
    static int CodeWidth(size_t fileCount);
    static std::string Code(long number, int width);

    // The catalogue line of a song called `name` (without ".vrd").
    std::string CatalogueLine(const std::string &name, const tSongRecord &record) const;

    // Reads the songs and gives each its code; nothing is renamed.
    static tCodePlan Plan(const std::vector<std::filesystem::path> &files, const tCodeOptions &options);

    // Renames the planned songs and writes their catalogue to `catalogue`,
    // journalled as above; `progress` is told after each song (songs done so
    // far). When the journal can not be written, or the old catalogue not
    // emptied, nothing is renamed.
    tCodeResult Carry(const tCodePlan &plan, const std::filesystem::path &catalogue,
                      const tCodeProgress &progress = {}) const;

    // Finishes the run whose journal lies beside `catalogue`: the renames it
    // had not made yet are made, and the catalogue is written from where the
    // songs are now. An error names the journal or the catalogue and why.
    tCodeResult Resume(const std::filesystem::path &catalogue) const;

private:
    // The catalogue's name of a song file: its name without ".vrd".
    static std::string NameOf(const std::filesystem::path &file);
    // Writes the catalogue of the run's lines; the journal goes once it is
    // written, and stays (for the next run) when it could not be. A stream
    // has no journal.
    void Finish(const std::filesystem::path &catalogue, tCodeResult &result, bool stream = false) const;

    std::function<std::string(std::string_view)> translate_;
};

// Takes a journal's bytes apart into its songs (names and identities; no
// records). Empty, or why the bytes are not a journal.
std::string ParseCodeJournal(std::string_view text, std::vector<tCodeEntry> &songs);

// Renames `from` to `to` without ever replacing a file that is there; 0 or
// the errno (EEXIST when `to` exists).
int RenameWithoutReplacing(const std::filesystem::path &from, const std::filesystem::path &to);

// Writes the lines (each ended by CR LF) to `path` through a temporary file
// beside it that then takes its name: the old catalogue stays whole until the
// new one is complete. Empty, or the reason it failed.
std::string WriteCatalogue(const std::filesystem::path &path, const std::vector<std::string> &lines);

} // namespace vocora
