#pragma once
// A playlist (.vpl): songs played one after another, each with a flag that
// asks for the media first, and a shuffle option.

#include <filesystem>
#include <string>
#include <vector>

namespace vocora {

class tBatchKaraokeFile {
public:
    // Each entry: "1" (ask for the media first) or "0", then the song's path.
    std::vector<std::string> Entries;
    bool Shuffle = false;
    bool SecondFlag = false; // kept from the file and written back

    // Why the last LoadPlaylist failed to read the file ("list.vpl: not a
    // regular file"); empty when it read it (a file that is no playlist
    // leaves it empty too).
    std::string LoadFailure;

    void Reset();
    bool LoadPlaylist(const std::filesystem::path &fileName);
    // Written beside the target and renamed over it when complete.
    bool SavePlaylist(const std::filesystem::path &fileName) const;

    int Count() const { return static_cast<int>(Entries.size()); }
    static std::string MakeEntry(bool askForMedia, const std::string &path);
    static bool AsksForMedia(const std::string &entry) { return !entry.empty() && entry[0] == '1'; }
    static std::string EntryPath(const std::string &entry) { return entry.empty() ? entry : entry.substr(1); }
};

inline constexpr const char *kPlaylistHeader = "Vocora Playlist File. %";

} // namespace vocora
