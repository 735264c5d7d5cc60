/*
 * Builds the views that other parts of the program read from the one settings record: new-song
 * defaults, render options, and player settings with their open-dialog filter. It also keeps the
 * recent-file list of a record. It probes the system for the first optical drive in sysfs, for a
 * back end's engine library in the loader's folders, and for the Winamp back end's program on
 * PATH. None of these functions keeps state of its own apart from the record that Settings()
 * returns.
 */
#include "app/Settings.h"

#include "platform/Text.h"
#include "render/Bitmaps.h"

#include <cctype>

#include "services/Translation.h"
#include "vocora_version.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace vocora {

// One record serves the whole run; it is built with its defaults on the first call, and every
// caller gets the same object.
tSettingsClass &Settings()
{
    static tSettingsClass settings;
    return settings;
}

tDocumentDefaults DocumentDefaultsFromSettings(const tSettingsClass &s, int playWidth, int playHeight)
{
    tDocumentDefaults d;
    d.TweakWinampTimings = s.VocoraDoesTimings;
    d.RightToLeft = s.R2LReading;
    d.Multibyte = s.UseMultibyte;
    d.AltDrawingMode = s.AltDrawingMode;
    d.FirstLineIsTop = s.FLTL;
    d.PreviewAlign = static_cast<uint8_t>(s.PrevAlign);
    d.PreviewHalfSize = s.HalfSize;
    d.PreviewBlend = s.BlendBG;
    d.PreviewFadeIn = s.FadeinPreview;
    d.PlayWidth = playWidth;
    d.PlayHeight = playHeight;
    // Translated at the time of the call, so the name follows whatever language is set at that
    // moment.
    d.MainPartName = Translate("Main Part");
    return d;
}

tRenderOptions RenderOptionsFromSettings(const tSettingsClass &s)
{
    tRenderOptions o;
    o.Early = s.Early;
    o.AddPixels = s.AddPixels;
    o.Bounce = s.Bounce;
    o.BounceHeightinPercent = s.BounceHeightinPercent;
    o.TrueBounce = s.TrueBounce;
    o.LeadIN = s.LeadIN;
    o.LeadOut = s.LeadOut;
    o.ScrollTime = s.ScrollTime;
    o.MinTimePlay = s.MinTimePlay;
    o.ShowFirstLine = s.ShowFirstLine;
    o.SkipBlankLines = s.SkipBlankLines;
    o.RemoveLyricsAtSongEnd = s.RemoveLyricsAtSongEnd;
    o.MultiLineDisplay = s.MultiLineDisplay;
    o.FadeinPreview = s.FadeinPreview;
    o.FLTL = s.FLTL;
    o.PreviewEnabled = s.PreviewEnabled;
    o.HalfSize = s.HalfSize;
    o.BlendBG = s.BlendBG;
    o.PrevAlign = s.PrevAlign;
    o.PrevDefPos = s.PrevDefPos;
    o.NiceWordwrap = s.NiceWordwrap;
    o.EndEarlyMax = s.EndEarlyMax;
    o.EndEarlyMin = s.EndEarlyMin;
    o.Working = WorkingPixelFormat(s.GraphicsMode, 24);
    return o;
}

tPlayerSettings PlayerSettingsFromSettings(const tSettingsClass &s)
{
    // DefaultCDROM is copied only when the setting is a single letter, which is then uppercased:
    // "d" gives 'D'. A device path such as "/dev/sr0" from FindFirstCDDrive leaves the field as
    // tPlayerSettings builds it.
    tPlayerSettings p;
    p.PlayerOrder = s.Player2Order;
    // The players know drives by letter; a device path leaves the choice to
    // them (the first drive).
    if (s.DefaultCDROM.size() == 1 && std::isalpha(static_cast<unsigned char>(s.DefaultCDROM[0])))
        p.DefaultCDROM = UpperCaseChar(s.DefaultCDROM[0]);
    p.BackEnds = s.BackEnds;
    p.CDReject = s.CDReject;
    p.WinampEXE = s.WinampEXE;
    p.WMPForce = s.WMPForce;
    p.SoundFont = s.SoundFont;
    p.MediaFileFilter = BuildMediaFileFilter(s);
    return p;
}

std::string BuildMediaFileFilter(const tSettingsClass &s)
{
    // Each entry below adds "label|mask|", so the result always ends with a pipe. Back ends come
    // in BackEndTable's order, and any that is absent from BackEnds or disabled is skipped.
    std::string filter = "All Files|*.*|";
    for (const tBackEndDescriptor &d : BackEndTable()) {
        const auto at = s.BackEnds.find(d.Id);
        if (at == s.BackEnds.end() || !at->second.Enabled)
            continue;
        // An empty entry plays files without an extension; as a mask it would
        // be "*", every file, so it has no place in the filter.
        std::string mask;
        // For example, the extensions ".mp3" and ".ogg" build the mask "*.mp3;*.ogg".
        for (const std::string &ext : SplitPipeList(at->second.Extensions))
            if (!ext.empty())
                mask += (mask.empty() ? "*" : ";*") + ext;
        // A back end whose list holds only empty entries gets no line in the filter.
        if (mask.empty())
            continue;
        filter += Translate(d.Name) + " " + Translate("Supported Files") + "|" + mask + "|";
    }
    return filter;
}

void AddRecentFile(tSettingsClass &s, const std::string &path)
{
    std::error_code ec;
    // A missing path, or one whose existence check fails, leaves the list unchanged.
    if (path.empty() || !std::filesystem::exists(path, ec))
        return;
    // An equal entry is removed first, so each path appears once and opening a listed file again
    // moves it to the front.
    std::erase(s.RecentFiles, path);
    s.RecentFiles.insert(s.RecentFiles.begin(), path);
    // The oldest entries, at the back, fall off.
    if (s.RecentFiles.size() > kMaxRecentFiles)
        s.RecentFiles.resize(kMaxRecentFiles);
}

void RenameRecentFile(tSettingsClass &s, const std::string &oldPath, const std::string &newPath)
{
    // The old entry is removed even when the new path does not exist; in that case the list simply
    // loses the file.
    std::erase(s.RecentFiles, oldPath);
    AddRecentFile(s, newPath);
}

int ChoosePixelFormat(int graphicsMode, int screenDepth)
{
    return static_cast<int>(WorkingPixelFormat(graphicsMode, screenDepth));
}

std::string FindFirstCDDrive(const std::filesystem::path &sysBlock)
{
    // SCSI peripheral type 5 is a CD/DVD drive.
    std::vector<std::string> drives;
    std::error_code ec;
    // An unreadable folder sets ec and yields no entries, so the result is then empty.
    for (const auto &entry : std::filesystem::directory_iterator(sysBlock, ec)) {
        std::ifstream type(entry.path() / "device" / "type");
        int kind = -1;
        // A device without a readable type file fails the read and is passed over.
        if (type >> kind && kind == 5)
            drives.push_back(entry.path().filename().string());
    }
    if (drives.empty())
        return {};
    // Sorted by name so the choice does not depend on directory order; sr0 comes before sr1.
    std::sort(drives.begin(), drives.end());
    return "/dev/" + drives.front();
}

namespace {

// The folders the dynamic loader searches: LD_LIBRARY_PATH, the folder of the
// C library (Debian's multiarch folder) and the usual ones.
std::vector<std::filesystem::path> LibraryFolders()
{
    std::vector<std::filesystem::path> folders;
    // Empty parts, as in "a::b", are dropped.
    if (const char *env = std::getenv("LD_LIBRARY_PATH")) {
        std::istringstream list(env);
        for (std::string folder; std::getline(list, folder, ':');)
            if (!folder.empty())
                folders.emplace_back(folder);
    }
    Dl_info info{};
    // Adds the folder of the library that defines dlopen and the same folder under /usr. For
    // /lib/x86_64-linux-gnu/libc.so.6 these are /lib/x86_64-linux-gnu and
    // /usr/lib/x86_64-linux-gnu.
    if (::dladdr(reinterpret_cast<void *>(&::dlopen), &info) && info.dli_fname) {
        const std::filesystem::path libc(info.dli_fname);
        folders.push_back(libc.parent_path());
        folders.push_back("/usr" / libc.parent_path().relative_path());
    }
    for (const char *folder : {"/usr/local/lib", "/usr/lib", "/lib"})
        folders.emplace_back(folder);
    return folders;
}

} // namespace

bool BackEndEngineInstalled(const tBackEndDescriptor &descriptor)
{
    // Looked for, not loaded: loading libmpv or libVLC maps a hundred or more
    // libraries, which every start of the program would pay for.
    std::error_code ec;
    // Returns true at the first folder holding any of the descriptor's library names; a path that
    // cannot be checked counts as absent.
    for (const std::filesystem::path &folder : LibraryFolders())
        for (const char *name : descriptor.EngineLibraries)
            if (std::filesystem::exists(folder / name, ec))
                return true;
    return false;
}

bool IsWMPInstalled()
{
    return BackEndEngineInstalled(*FindBackEnd(kPlayerWMP));
}

std::string FindWinampExe(std::string_view pathVariable)
{
    // A program named winamp (a user's own wrapper) wins over the default mpv.
    for (const char *name : {"winamp", "mpv"}) {
        // All of PATH is searched for winamp before mpv is tried. Each part runs from start to the
        // next colon or to the end, then start moves past it, so a trailing part is still tried.
        // For example, "/usr/bin::/bin" gives "/usr/bin", "" (skipped) and "/bin".
        size_t start = 0;
        while (start <= pathVariable.size()) {
            const size_t colon = std::min(pathVariable.find(':', start), pathVariable.size());
            const std::string_view dir = pathVariable.substr(start, colon - start);
            start = colon + 1;
            if (dir.empty())
                continue;
            const std::filesystem::path candidate = std::filesystem::path(dir) / name;
            std::error_code ec;
            // The name must be a regular file the process may execute; a directory or
            // non-executable file of that name is passed over.
            if (std::filesystem::is_regular_file(candidate, ec) && ::access(candidate.c_str(), X_OK) == 0)
                return candidate.string();
        }
    }
    return {};
}

} // namespace vocora
