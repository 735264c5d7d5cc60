#pragma once
// The program's file types on the freedesktop desktop, for the current user
// only: shared-mime-info types for songs and playlists (and .kok), a desktop
// entry for each action the shell offers on them (play, edit, import, show,
// batch) with the program's command-line grammar, the default actions in
// mimeapps.list, then the desktop's caches rebuilt.

#include <filesystem>
#include <string>
#include <vector>

namespace vocora {

inline constexpr const char *kSongMimeType = "application/x-vocora-song";
inline constexpr const char *kPlaylistMimeType = "application/x-vocora-playlist";
inline constexpr const char *kKokMimeType = "application/x-vocora-kok";
// .mid and .kar already belong to this type of shared-mime-info.
inline constexpr const char *kMidiMimeType = "audio/midi";

struct tFileTypeFolders {
    std::filesystem::path DataHome;   // $XDG_DATA_HOME or ~/.local/share
    std::filesystem::path ConfigHome; // $XDG_CONFIG_HOME or ~/.config
};
// The user's folders from the environment.
tFileTypeFolders UserFileTypeFolders();

// Writes a desktop file whole (beside the target, then renamed), making its
// folder first.
bool WriteWholeFile(const std::filesystem::path &path, const std::string &text);
// One Exec argument quoted as desktop entries want it.
std::string QuoteExecArgument(const std::string &arg);

// The Exec line of an action: the program quoted, the file, the switch.
std::string DesktopExecLine(const std::string &exePath, const std::string &switchText);

// Writes every file; each group is tried on its own and a failure in one
// still tries the next. True when all succeeded.
bool WriteFileTypeRegistration(const std::string &exePath, const tFileTypeFolders &folders);

} // namespace vocora
