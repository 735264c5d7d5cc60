#pragma once
// The file sorter and list generator: every song of a folder (tree) gets a
// numbered code as its file name, and a CSV catalogue lists code, song name,
// artist and media of each. A file is never replaced: a code whose name is
// taken, or any rename that fails, leaves the song under its old name, and
// the catalogue lists the name the file really has.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vocora {

struct tSongRecord;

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

struct tCodeResult {
    int Songs = 0;    // files read as songs
    int Renamed = 0;  // including songs that had their code as name already
    int Skipped = 0;  // not songs, or unreadable
    std::vector<tCodeProblem> NotRenamed;
    std::vector<std::string> FolderErrors; // "folder: reason"
    std::vector<std::string> Lines;        // the catalogue
};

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

    // Renames the songs and builds the catalogue lines; `progress` is told
    // after each file (files done so far).
    tCodeResult Run(const std::vector<std::filesystem::path> &files, const tCodeOptions &options,
                    const std::function<void(size_t done)> &progress = {}) const;

private:
    std::function<std::string(std::string_view)> translate_;
};

// Renames `from` to `to` without ever replacing a file that is there; 0 or
// the errno (EEXIST when `to` exists).
int RenameWithoutReplacing(const std::filesystem::path &from, const std::filesystem::path &to);

// Writes the lines (each ended by CR LF) to `path` through a temporary file
// beside it that then takes its name: the old catalogue stays whole until the
// new one is complete. Empty, or the reason it failed.
std::string WriteCatalogue(const std::filesystem::path &path, const std::vector<std::string> &lines);

} // namespace vocora
