/*
 * Forwards the editor's recent-file and custom-colour requests to hooks installed through
 * SetEditorHooks. Any hook left empty makes reads return an empty list and makes writes do
 * nothing, so calls made before the hooks are installed have no effect.
 */
#include "editor/EditorOptions.h"

namespace vocora {

namespace {
tEditorHooks &Hooks()
{
    // A function-local static is constructed on first use, so it is ready whenever any of these
    // functions is first called.
    static tEditorHooks hooks;
    return hooks;
}
} // namespace

void SetEditorHooks(tEditorHooks hooks)
{
    Hooks() = std::move(hooks);
}

std::vector<std::string> EditorRecentFiles()
{
    return Hooks().RecentFiles ? Hooks().RecentFiles() : std::vector<std::string>{};
}

void EditorAddRecentFile(const std::string &path)
{
    if (Hooks().AddRecentFile)
        Hooks().AddRecentFile(path);
}

void EditorRenameRecentFile(const std::string &oldPath, const std::string &newPath)
{
    if (Hooks().RenameRecentFile)
        Hooks().RenameRecentFile(oldPath, newPath);
}

std::vector<std::string> EditorCustomColours()
{
    return Hooks().CustomColours ? Hooks().CustomColours() : std::vector<std::string>{};
}

void EditorSetCustomColours(const std::vector<std::string> &colours)
{
    if (Hooks().SetCustomColours)
        Hooks().SetCustomColours(colours);
}

} // namespace vocora
