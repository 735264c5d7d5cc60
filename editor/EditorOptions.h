#pragma once
// What the song editor reads from and keeps in the user's settings: the
// recent-files list and the colour dialog's custom colours. The application
// installs these hooks; without them the lists are empty and nothing is kept.

#include <functional>
#include <string>
#include <vector>

namespace vocora {

struct tEditorHooks {
    // Newest first.
    std::function<std::vector<std::string>()> RecentFiles;
    // Puts an existing file at the top of the list.
    std::function<void(const std::string &)> AddRecentFile;
    // Replaces `oldPath` by `newPath` (adds it when `oldPath` is empty).
    std::function<void(const std::string &oldPath, const std::string &newPath)> RenameRecentFile;
    // The colour dialog's custom colour entries ("ColorA=BBGGRR", ...).
    std::function<std::vector<std::string>()> CustomColours;
    std::function<void(const std::vector<std::string> &)> SetCustomColours;
};

void SetEditorHooks(tEditorHooks hooks);
std::vector<std::string> EditorRecentFiles();
void EditorAddRecentFile(const std::string &path);
void EditorRenameRecentFile(const std::string &oldPath, const std::string &newPath);
std::vector<std::string> EditorCustomColours();
void EditorSetCustomColours(const std::vector<std::string> &colours);

} // namespace vocora
