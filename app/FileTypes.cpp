/*
 * Registers the program's file types and shell actions for the current user on a freedesktop
 * desktop. WriteFileTypeRegistration writes a shared-mime-info package, one desktop entry per
 * action built by DesktopEntry and DesktopExecLine, and the default actions merged into
 * mimeapps.list, each through WriteWholeFile. It then runs the cache tools that ProgramOnPath
 * finds. EnvFolder resolves the XDG data and config folders that UserFileTypeFolders hands in.
 */
#include "app/FileTypes.h"

#include "platform/AtomicFile.h"
#include "app/Settings.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace vocora {
namespace {

// Uses the variable only when it holds an absolute path; otherwise it falls back to HOME joined
// with underHome, or to /underHome when HOME is unset. For example XDG_DATA_HOME=data is ignored
// and gives ~/.local/share.
std::filesystem::path EnvFolder(const char *variable, const char *underHome)
{
    const char *value = std::getenv(variable);
    if (value && *value == '/')
        return value;
    const char *home = std::getenv("HOME");
    return std::filesystem::path(home ? home : "/") / underHome;
}

const char *const kMimePackage = R"(<?xml version="1.0" encoding="UTF-8"?>
<mime-info xmlns="http://www.freedesktop.org/standards/shared-mime-info">
  <mime-type type="application/x-vocora-song">
    <comment>Vocora Karaoke File</comment>
    <glob pattern="*.vrd"/>
  </mime-type>
  <mime-type type="application/x-vocora-playlist">
    <comment>Vocora Playlist File</comment>
    <glob pattern="*.vpl"/>
  </mime-type>
  <mime-type type="application/x-vocora-kok">
    <comment>delMP3 Karaoke File</comment>
    <glob pattern="*.kok"/>
  </mime-type>
</mime-info>
)";

// One desktop entry to write; a null Switch marks the plain launcher, which takes no file and
// lists no MIME types.
struct tAction {
    const char *File;
    const char *Name;
    const char *Switch;
    std::string MimeTypes;
};

std::string DesktopEntry(const std::string &exePath, const char *name, const char *switchText,
                         const std::string &mimeTypes)
{
    std::ostringstream out;
    out << "[Desktop Entry]\nType=Application\nVersion=1.0\nName=" << name << "\n";
    // An action entry is hidden from menus and opens one file with its switch; the launcher entry
    // shows in the audio and video menus and starts the program with no arguments.
    if (switchText) {
        out << "Exec=" << DesktopExecLine(exePath, switchText) << "\nNoDisplay=true\nMimeType=" << mimeTypes
            << "\n";
    } else {
        out << "GenericName=Karaoke\nComment=Karaoke Made Easy\nExec=" << QuoteExecArgument(exePath)
            << "\nCategories=AudioVideo;Audio;Player;\n";
    }
    out << "Terminal=false\n";
    return out.str();
}

// Sets our default actions in the [Default Applications] group of
// mimeapps.list and keeps every other line of the user's file.
bool WriteDefaultApplications(const std::filesystem::path &file,
                              const std::vector<std::pair<std::string, std::string>> &defaults)
{
    // A missing or unreadable file reads as no lines, so the group is then created from nothing.
    std::vector<std::string> lines;
    {
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
    }
    const std::string group = "[Default Applications]";
    auto start = std::find(lines.begin(), lines.end(), group);
    if (start == lines.end()) {
        lines.push_back(group);
        start = lines.end() - 1;
    }
    // The group runs from the line after its header up to the next line starting with "[" or the
    // end of the file.
    size_t at = static_cast<size_t>(start - lines.begin()) + 1;
    size_t end = at;
    while (end < lines.size() && !(lines[end].size() > 0 && lines[end][0] == '['))
        ++end;
    for (const auto &[type, desktop] : defaults) {
        bool found = false;
        // Every line for the type inside the group is rewritten, so duplicate lines all end up
        // naming our entry.
        for (size_t i = at; i < end; ++i) {
            if (lines[i].starts_with(type + "=")) {
                lines[i] = type + "=" + desktop + ";";
                found = true;
            }
        }
        // A type not yet in the group is inserted at its end, before the next group's header; end
        // moves on so the next insertion lands after it.
        if (!found) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(end), type + "=" + desktop + ";");
            ++end;
        }
    }
    std::string text;
    for (const std::string &line : lines)
        text += line + "\n";
    return WriteWholeFile(file, text);
}

std::string ProgramOnPath(const char *name)
{
    const char *path = std::getenv("PATH");
    // An empty segment, as in "/usr/bin::/bin" or a trailing colon, gives a bare name looked up in
    // the working folder. The loop runs while start <= size so the segment after the last colon is
    // still tried.
    std::string_view dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        const size_t colon = std::min(dirs.find(':', start), dirs.size());
        const std::filesystem::path candidate = std::filesystem::path(dirs.substr(start, colon - start)) / name;
        start = colon + 1;
        std::error_code ec;
        // The first regular file in PATH order wins; an error on a candidate just skips it.
        if (std::filesystem::is_regular_file(candidate, ec))
            return candidate.string();
    }
    return {};
}

} // namespace

bool WriteWholeFile(const std::filesystem::path &path, const std::string &text)
{
    std::error_code ec;
    // A failure to make the folder is not reported here; only the atomic write's result, 0 for
    // success, decides the return value.
    std::filesystem::create_directories(path.parent_path(), ec);
    return WriteFileAtomically(path, text) == 0;
}

// Inside a quoted Exec argument these four are escaped with a backslash, and
// the desktop file's string rules then double every backslash; "%" is "%%".
std::string QuoteExecArgument(const std::string &arg)
{
    std::string out = "\"";
    // For example a"b becomes "a\\"b" with its quotes, and 50% becomes "50%%".
    for (char c : arg) {
        if (c == '"' || c == '`' || c == '$')
            out += "\\\\";
        else if (c == '\\')
            out += "\\\\\\";
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

tFileTypeFolders UserFileTypeFolders()
{
    return {EnvFolder("XDG_DATA_HOME", ".local/share"), EnvFolder("XDG_CONFIG_HOME", ".config")};
}

std::string DesktopExecLine(const std::string &exePath, const std::string &switchText)
{
    // %f is the desktop field code for one file name; with /usr/bin/vocora and /PLAY the line is
    // "/usr/bin/vocora" %f /PLAY, the file-then-switch order ParseCommandLine expects.
    return QuoteExecArgument(exePath) + " %f " + switchText;
}

bool WriteFileTypeRegistration(const std::string &exePath, const tFileTypeFolders &folders)
{
    bool ok = true;
    const std::filesystem::path mime = folders.DataHome / "mime";
    const std::filesystem::path apps = folders.DataHome / "applications";
    // ok is combined with &= so every later step still runs after a failure.
    ok &= WriteWholeFile(mime / "packages" / "vocora.xml", kMimePackage);

    // Import takes MIDI/KAR and KOK files; play and edit take songs, show and batch take
    // playlists.
    const std::string importTypes = std::string(kMidiMimeType) + ";" + kKokMimeType + ";";
    const tAction actions[] = {
        {"vocora.desktop", "Vocora", nullptr, ""},
        {"vocora-play.desktop", "Play with Vocora", "/PLAY", std::string(kSongMimeType) + ";"},
        {"vocora-edit.desktop", "Edit with Vocora", "/EDIT", std::string(kSongMimeType) + ";"},
        {"vocora-import.desktop", "Import into Vocora", "/IMPORT", importTypes},
        {"vocora-show.desktop", "Play with Vocora", "/SHOW", std::string(kPlaylistMimeType) + ";"},
        {"vocora-batch.desktop", "Edit with Vocora", "/BATCH", std::string(kPlaylistMimeType) + ";"},
    };
    for (const tAction &a : actions)
        ok &= WriteWholeFile(apps / a.File, DesktopEntry(exePath, a.Name, a.Switch, a.MimeTypes));

    // Songs open with play, playlists with show, KOK files with import; other types in the user's
    // list keep their lines.
    ok &= WriteDefaultApplications(folders.ConfigHome / "mimeapps.list",
                                   {{kSongMimeType, "vocora-play.desktop"},
                                    {kPlaylistMimeType, "vocora-show.desktop"},
                                    {kKokMimeType, "vocora-import.desktop"}});

    // Tell the desktop: rebuild the user's caches (where the tools exist).
    if (const std::string tool = ProgramOnPath("update-mime-database"); !tool.empty())
        ok &= RunProgram(tool, {mime.string()}, true);
    // The desktop database rebuild's result is not counted in ok, unlike the MIME database one.
    if (const std::string tool = ProgramOnPath("update-desktop-database"); !tool.empty())
        RunProgram(tool, {apps.string()}, true);
    return ok;
}

} // namespace vocora
