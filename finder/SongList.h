#pragma once
// What the song selector lists: the folders and songs of one folder (titles
// and artists from the songs' records), or the drives, sorted by name or by
// artist. Plain C++; the selector's window draws it.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

struct tSongRecord;

// One entry of the list. Texts are UTF-8; paths are file-system bytes.
struct TFile {
    std::string Path;   // the folder to enter, "." (the drive list) or the song file
    std::string Artist; // songs only
    std::string Title;  // song name, folder name, drive text or "<parent directory>"
    bool IsFolder = false;
    bool RightToLeft = false;
    std::string Hint;
    bool IsParent() const { return IsFolder && Title == "<parent directory>"; }
};

class tFileList {
public:
    std::vector<std::unique_ptr<TFile>> Items;

    int Count() const { return static_cast<int>(Items.size()); }
    TFile *Get(int index) const;
    TFile *Add();
    void Clear() { Items.clear(); }
    // Folders first (the parent entry before the others, then by title),
    // then songs by artist or by title, letter case ignored; entries that
    // compare equal keep their order.
    void Sort(bool byArtist);
};

enum { kSortByName = 0, kSortByArtist = 1 };

// Where a song's media comes from, as the entry's hint says it.
std::string SongSourceText(const tSongRecord &record, const std::function<std::string(std::string_view)> &translate);

// Fills `list` with the parent entry, the folders and the songs of `folder`
// (a "/" is added when missing) and sorts it. `between` is called after each
// entry. Answers 0 or the errno of reading the folder (the list then holds
// only the parent entry).
int ReadSongFolder(const std::string &folder, bool byArtist, tFileList &list,
                   const std::function<std::string(std::string_view)> &translate,
                   const std::function<void()> &between = {});

// The folder above `folder` (ending in "/"), or "." for the drive list when
// `folder` is a drive's root.
std::string ParentFolder(const std::string &folder);

// One folder entry per mounted drive (the root first, then the mounted file
// systems of disks, from `mounts`, /proc/self/mounts by default).
void ReadDriveList(tFileList &list, const std::function<std::string(std::string_view)> &translate,
                   const std::string &mounts = "/proc/self/mounts");

} // namespace vocora
