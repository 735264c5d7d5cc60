// LoadSettings, SaveSettings, the reset and the file-type registration over
// the settings store.
#include "services/MonitorList.h"
#include "app/FileTypes.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "editor/EditorOptions.h"
#include "platform/Text.h"
#include "editor/RecorderOptions.h"
#include "playback/PlaybackOptions.h"
#include "services/Translation.h"
#include "ui/DesktopServices.h"
#include "ui/MessageBox.h"
#include "ui/ScreenMonitors.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace vocora {
namespace {

constexpr std::string_view kCustomColours = "customcolours";
constexpr std::string_view kFileSelector = "FileSelector";
constexpr std::string_view kMultiMon = "eMultiMon";
constexpr std::string_view kMisc = "MiscSettings";
constexpr std::string_view kTimingsFont = "Timings Editor Font";
constexpr std::string_view kPreviewMode = "PreviewMode";
constexpr std::string_view kPlayback = "Playback";
constexpr std::string_view kTips = "Tips";
constexpr std::string_view kExternal = "ExternalControls";
constexpr std::string_view kSoundEffects = "SoundEffects";
constexpr std::string_view kRecentFiles = "Recent Loaded Files";
// Font face names are cut to this many characters, counted as UTF-8 characters rather than bytes,
// both when read and when written.
constexpr size_t kFontNameLength = 31;
// Only these attribute bits survive a read or a write; any other bits in the store or the record
// are dropped.
constexpr int kFontStyleBits = 0x0F;

// Holds the callback that SetTrayProgramSync installs; it stays empty until then. SaveSettings
// calls it with the saved record after flushing, but only when one is set.
tTrayProgramSync &TraySync()
{
    static tTrayProgramSync sync;
    return sync;
}

// The first `count` characters of UTF-8 text.
std::string FirstCharacters(const std::string &text, size_t count)
{
    // Counts lead bytes, meaning those not of the form 10xxxxxx, and stops on the lead byte of
    // character number count, so no character is split. For example, "héllo" with count 2 stops at
    // byte 3 and gives "hé"; shorter text comes back whole.
    size_t end = 0;
    for (size_t seen = 0; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && seen++ == count)
            break;
    }
    return text.substr(0, end);
}

// Reads and writes one record the same way in both directions, so that the
// table of values is written once.
class tValueIO {
public:
    // The direction is fixed at construction. Saving writes each field and ignores the default;
    // loading overwrites the field with the stored value or the default.
    tValueIO(tSettingsStore &store, bool saving) : store_(store), saving_(saving) {}

    void Flag(std::string_view key, std::string_view value, bool &field, bool def)
    {
        if (saving_)
            store_.WriteFlag(key, value, field);
        else
            field = store_.ReadFlag(key, value, def);
    }
    void Integer(std::string_view key, std::string_view value, int &field, int def)
    {
        if (saving_)
            store_.WriteInteger(key, value, field);
        else
            field = store_.ReadInteger(key, value, def);
    }
    void Colour(std::string_view key, std::string_view value, tColour &field, tColour def)
    {
        // Passed through an int because the store keeps integers; on load the field's earlier
        // value is discarded.
        int n = static_cast<int>(field);
        Integer(key, value, n, static_cast<int>(def));
        field = static_cast<tColour>(n);
    }
    void Text(std::string_view key, std::string_view value, std::string &field, const std::string &def)
    {
        if (saving_)
            store_.WriteText(key, value, field);
        else
            field = store_.ReadText(key, value, def);
    }
    bool Saving() const { return saving_; }
    tSettingsStore &Store() { return store_; }

private:
    tSettingsStore &store_;
    bool saving_;
};

// The values both directions share, in the order of the load.
void TransferTable(tValueIO &io, tSettingsClass &s)
{
    // The defaults come from a freshly built record, so each value's default is its member
    // initialiser in Settings.h.
    const tSettingsClass d; // the defaults
    io.Flag(kFileSelector, "SortMethod", s.SortMethod, d.SortMethod);
    io.Text(kFileSelector, "FileSelPath", s.FileSelPath, GetProgramFolder());

    // Needs a filled monitor list, which LoadSettings ensures before the call; on save the name is
    // still fetched but only the field is written.
    const std::string firstMonitor = MonitorList().DisplayName(0);
    io.Text(kMultiMon, "CtrlMon", s.CtrlMon, firstMonitor);
    io.Text(kMultiMon, "PlayMon", s.PlayMon, firstMonitor);
    io.Flag(kMultiMon, "FullScreen", s.FullScreen, d.FullScreen);

    io.Flag(kMisc, "VocoraDoesTimings", s.VocoraDoesTimings, d.VocoraDoesTimings);
    io.Flag(kMisc, "R2LReading", s.R2LReading, d.R2LReading);
    io.Flag(kMisc, "AltDrawingMode", s.AltDrawingMode, d.AltDrawingMode);
    io.Flag(kMisc, "UseMultibyte", s.UseMultibyte, d.UseMultibyte);

    io.Colour(kTimingsFont, "AltColor", s.AltColor, d.AltColor);

    // Each back end's keys come from its descriptor; the "on" flags whose
    // default depends on the system are read by LoadDetectedBackEnds.
    for (const tBackEndDescriptor &b : BackEndTable()) {
        // Each back end in the table gets its entry here, before any of its keys is read or
        // written.
        tBackEndSettings &v = s.BackEnds[b.Id];
        const tBackEndSettings def = b.Defaults();
        io.Text(kMisc, b.ExtensionsKey, v.Extensions, def.Extensions);
        if (b.PlayCDsKey)
            io.Flag(kMisc, b.PlayCDsKey, v.PlayCDs, def.PlayCDs);
        // On load, only the always-on back ends read their flag here; the others are left to
        // LoadDetectedBackEnds, which can tell a stored flag from a missing one. On save every
        // flag is written, so from the next load on the stored flag takes the place of detection.
        if (b.EnabledDefault == tEnabledDefault::On || io.Saving())
            io.Flag(kMisc, b.EnabledKey, v.Enabled, def.Enabled);
    }
    io.Flag(kMisc, "CDReject", s.CDReject, d.CDReject);
    io.Integer(kMisc, "WMPForce", s.WMPForce, d.WMPForce);
    io.Text(kMisc, "SoundFont", s.SoundFont, d.SoundFont);

    io.Flag(kMisc, "ShrinkPlaybackControls", s.ShrinkPlaybackControls, d.ShrinkPlaybackControls);
    io.Flag(kMisc, "Hide Taskbar", s.HideTaskbar, d.HideTaskbar);
    io.Flag(kMisc, "UseWinFS", s.UseWinFS, d.UseWinFS);
    io.Integer(kMisc, "Early", s.Early, d.Early);
    io.Integer(kMisc, "EndEarlyMax", s.EndEarlyMax, d.EndEarlyMax);
    io.Integer(kMisc, "EndEarlyMin", s.EndEarlyMin, d.EndEarlyMin);
    io.Integer(kMisc, "AddPixels", s.AddPixels, d.AddPixels);
    io.Flag(kMisc, "Skip Blank Lines", s.SkipBlankLines, d.SkipBlankLines);
    io.Flag(kMisc, "Show First Line", s.ShowFirstLine, d.ShowFirstLine);
    io.Flag(kMisc, "Remove Lyrics At Song End", s.RemoveLyricsAtSongEnd, d.RemoveLyricsAtSongEnd);
    io.Flag(kMisc, "DelayWait", s.DelayWait, d.DelayWait);
    io.Integer(kMisc, "Bounce", s.Bounce, d.Bounce);
    io.Integer(kMisc, "BounceHeightinPercent", s.BounceHeightinPercent, d.BounceHeightinPercent);
    io.Flag(kMisc, "TrueBounce", s.TrueBounce, d.TrueBounce);
    io.Integer(kMisc, "LeadIN", s.LeadIN, d.LeadIN);
    io.Integer(kMisc, "LeadOut", s.LeadOut, d.LeadOut);
    io.Integer(kMisc, "ScrollTime", s.ScrollTime, d.ScrollTime);
    io.Integer(kMisc, "MinTimePlay", s.MinTimePlay, d.MinTimePlay);
    io.Flag(kMisc, "Multi-Line Display", s.MultiLineDisplay, d.MultiLineDisplay);
    io.Flag(kMisc, "FadeinPreview", s.FadeinPreview, d.FadeinPreview);
    io.Flag(kMisc, "FLTL", s.FLTL, d.FLTL);
    io.Flag(kMisc, "Mode", s.Mode, d.Mode);
    io.Integer(kMisc, "Priority", s.Priority, d.Priority);
    io.Flag(kMisc, "AutoPause", s.AutoPause, d.AutoPause);
    io.Flag(kMisc, "RecordByTaps", s.RecordByTaps, d.RecordByTaps);
    io.Integer(kMisc, "RecordTapKey", s.RecordTapKey, d.RecordTapKey);
    io.Text(kMisc, "BgScreenFileName", s.BgScreenFileName, d.BgScreenFileName);
    io.Integer(kMisc, "ScreenStretchMode", s.ScreenStretchMode, d.ScreenStretchMode);
    io.Flag(kMisc, "BgMaintainAspect", s.BgMaintainAspect, d.BgMaintainAspect);
    io.Text(kMisc, "Language", s.Language, d.Language);
    io.Integer(kMisc, "LastStartTime", s.LastStartTime, d.LastStartTime);
    io.Flag(kMisc, "ShowKARImportResult", s.ShowKARImportResult, d.ShowKARImportResult);
    io.Flag(kMisc, "ShowKOKImportResult", s.ShowKOKImportResult, d.ShowKOKImportResult);
    io.Flag(kMisc, "ShowLRCImportResult", s.ShowLRCImportResult, d.ShowLRCImportResult);

    io.Flag(kPreviewMode, "Enabled", s.PreviewEnabled, d.PreviewEnabled);
    io.Flag(kPreviewMode, "HalfSize", s.HalfSize, d.HalfSize);
    io.Flag(kPreviewMode, "BlendBG", s.BlendBG, d.BlendBG);
    io.Integer(kPreviewMode, "PrevAlign", s.PrevAlign, d.PrevAlign);
    io.Flag(kPreviewMode, "PrevDefPos", s.PrevDefPos, d.PrevDefPos);
    io.Flag(kPreviewMode, "NiceWordwrap", s.NiceWordwrap, d.NiceWordwrap);

    io.Flag(kPlayback, "Framerate", s.Framerate, d.Framerate);
    io.Integer(kPlayback, "GraphicsMode", s.GraphicsMode, d.GraphicsMode);
    io.Flag(kPlayback, "TitleClickWait", s.TitleClickWait, d.TitleClickWait);
    io.Integer(kPlayback, "AudioLatency", s.AudioLatency, d.AudioLatency);

    io.Flag(kTips, "Tips Enabled", s.TipsEnabled, d.TipsEnabled);
    io.Integer(kTips, "Tips Index", s.TipsIndex, d.TipsIndex);

    // Keys are numbered from 0, as SendData0 and Enable0, up to kExternalEventCount - 1.
    for (int i = 0; i < kExternalEventCount; ++i) {
        const auto n = static_cast<size_t>(i);
        io.Text(kExternal, "SendData" + std::to_string(i), s.SendData[n], d.SendData[n]);
        io.Flag(kExternal, "Enable" + std::to_string(i), s.Enable[n], d.Enable[n]);
    }
    io.Flag(kExternal, "EnableControls", s.EnableControls, d.EnableControls);
    io.Text(kExternal, "EnablePort", s.EnablePort, d.EnablePort);
    io.Flag(kExternal, "RemoteEnabled", s.RemoteEnabled, d.RemoteEnabled);
}

bool FileExists(const std::string &path)
{
    std::error_code ec;
    // An empty path or a failed check counts as absent.
    return !path.empty() && std::filesystem::exists(path, ec);
}

// The back-end flags whose defaults depend on what this system has; the
// probes run only when the value was never stored.
void LoadDetectedBackEnds(tSettingsStore &store, tSettingsClass &s)
{
    // A stored path is kept as it is, and PATH is searched only when none was ever stored.
    // SaveSettings writes this value on each save, so the search serves runs before the first
    // save.
    if (store.HasValue(kMisc, "WinampEXE")) {
        s.WinampEXE = store.ReadText(kMisc, "WinampEXE", "");
    } else {
        const char *path = std::getenv("PATH");
        s.WinampEXE = FindWinampExe(path ? path : "");
    }
    for (const tBackEndDescriptor &b : BackEndTable()) {
        // Always-on back ends were already read in TransferTable.
        if (b.EnabledDefault == tEnabledDefault::On)
            continue;
        bool &enabled = s.BackEnds[b.Id].Enabled;
        // A stored flag wins. Otherwise a back end that needs a program defaults to on when the
        // WinampEXE settled above exists, so that path must be found first; the rest default to on
        // when their engine library is installed.
        if (store.HasValue(kMisc, b.EnabledKey))
            enabled = store.ReadFlag(kMisc, b.EnabledKey, false);
        else if (b.EnabledDefault == tEnabledDefault::ProgramFound)
            enabled = FileExists(s.WinampEXE);
        else
            enabled = BackEndEngineInstalled(b);
    }
}

void LoadCorrections(tSettingsStore &store, tSettingsClass &s)
{
    // Raises values that are too small: a stored Early of 50 becomes 100, and a bounce height of 0
    // or below goes back to 80.
    if (s.Early < kMinEarly)
        s.Early = kMinEarly;
    if (s.BounceHeightinPercent <= 0)
        s.BounceHeightinPercent = kDefaultBounceHeight;
    // An empty folder falls back to the working directory; if that cannot be read, the result
    // stays empty.
    if (s.FileSelPath.empty()) {
        std::error_code ec;
        s.FileSelPath = std::filesystem::current_path(ec).string();
    }
    // Read here rather than in the table. When no drive is stored, the first optical drive is
    // looked up, such as "/dev/sr0", and the value stays empty on a system without one.
    s.DefaultCDROM = store.ReadText(kMisc, "DefaultCDROM", "");
    if (s.DefaultCDROM.empty() || s.DefaultCDROM[0] == '\0')
        s.DefaultCDROM = FindFirstCDDrive();
}

} // namespace

tSettingsFont ReadFontRecord(const tSettingsStore &store, std::string_view key)
{
    const tSettingsFont d;
    tSettingsFont f;
    // Applies the same cut and mask as WriteFontRecord, so a record that is read and written back
    // stays unchanged.
    f.Name = FirstCharacters(store.ReadText(key, "Font Name", d.Name), kFontNameLength);
    f.Colour = static_cast<tColour>(store.ReadInteger(key, "Font Colour", static_cast<int>(d.Colour)));
    f.Size = store.ReadInteger(key, "Font Size", d.Size);
    f.Attributes = store.ReadInteger(key, "Font Attributes", d.Attributes) & kFontStyleBits;
    f.Charset = store.ReadInteger(key, "Font Charset", d.Charset);
    return f;
}

void WriteFontRecord(tSettingsStore &store, std::string_view key, const tSettingsFont &font)
{
    store.WriteText(key, "Font Name", FirstCharacters(font.Name, kFontNameLength));
    store.WriteInteger(key, "Font Colour", static_cast<int>(font.Colour));
    store.WriteInteger(key, "Font Size", font.Size);
    store.WriteInteger(key, "Font Attributes", font.Attributes & kFontStyleBits);
    store.WriteInteger(key, "Font Charset", font.Charset);
}

void SetTrayProgramSync(tTrayProgramSync sync)
{
    TraySync() = std::move(sync);
}

std::string TypesRegisteredKey()
{
    // The version text is the section name, so the TypesRegistered flag written under it holds for
    // this version only and a new version registers again.
    return GetProgramVersion();
}

bool RegisterFileTypes(tSettingsStore &store)
{
    // The program path is recorded under ExternalControls whether or not the registration
    // succeeds.
    const std::string exe = GetProgramPath().string();
    const bool ok = WriteFileTypeRegistration(exe, UserFileTypeFolders());
    store.WriteText(kExternal, "VocoraEXE", exe);
    // Only a complete registration is remembered, so that a partial one is
    // tried again at the next start.
    if (ok)
        store.WriteText(TypesRegisteredKey(), "TypesRegistered", "1");
    store.Flush();
    return ok;
}

bool RegisterFileTypes()
{
    // Works on a store of its own, which is flushed before returning.
    tSettingsStore store;
    return RegisterFileTypes(store);
}

void LoadSettings(tSettingsStore &store, tSettingsClass &s)
{
    // TransferTable's monitor default needs the list, so an empty list is filled first.
    tMonitorList &monitors = MonitorList();
    if (monitors.Count() == 0)
        monitors.RefreshMonitors();

    // 1. custom colours
    s.CustomColours.clear();
    // Entries missing below the count read as empty texts; a count of 0 or less leaves the list
    // empty.
    const int colours = store.ReadInteger(kCustomColours, "count", 0);
    for (int i = 0; i < colours; ++i)
        s.CustomColours.push_back(store.ReadText(kCustomColours, "col" + std::to_string(i), ""));

    // 2. the table, with the detected back ends and the corrections
    tValueIO io(store, false);
    TransferTable(io, s);
    s.TimingsEditorFont = ReadFontRecord(store, kTimingsFont);
    // Runs after the table, which skips these flags on load, so detection fills in only what
    // TransferTable left.
    LoadDetectedBackEnds(store, s);
    // Corrections run last so that they apply to the values as stored and detected.
    LoadCorrections(store, s);

    // 3. sound effects
    s.SoundEffects.clear();
    const int effects = store.ReadInteger(kSoundEffects, "Count", 0);
    for (int i = 0; i < effects; ++i) {
        tSoundEffect e;
        e.Filename = store.ReadText(kSoundEffects, "Filename" + std::to_string(i), "");
        e.Shortkey = static_cast<uint16_t>(store.ReadInteger(kSoundEffects, "Shortkey" + std::to_string(i), 0));
        s.SoundEffects.push_back(std::move(e));
    }

    // 4. back-end order
    s.Player2Order = PlayerOrderFromText(store.ReadText(kMisc, "Player2Order", kDefaultPlayer2Order));

    // 6. recent files up to the first empty one; only files that still exist
    s.RecentFiles.clear();
    // Reads File 1, File 2 and so on up to the first empty entry, keeping at most 16. Files that
    // no longer exist are skipped without ending the list. For example, File 1 present, File 2
    // deleted, File 3 present and File 4 empty give [File 1, File 3].
    for (int i = 1;; ++i) {
        const std::string file = Trim(store.ReadText(kRecentFiles, "File " + std::to_string(i), ""));
        if (file.empty())
            break;
        if (FileExists(file) && s.RecentFiles.size() < kMaxRecentFiles)
            s.RecentFiles.push_back(file);
    }

    // 7. file types, once per version
    if (!store.ReadFlag(TypesRegisteredKey(), "TypesRegistered", false))
        RegisterFileTypes(store);

    // 8. monitor slots
    monitors.SetChosenMonitors(s.PlayMon, s.CtrlMon);
    monitors.RefreshSlots();
}

void SaveSettings(tSettingsStore &store, const tSettingsClass &settings)
{
    // A copy is needed because TransferTable takes the record by non-const reference for both
    // directions; the caller's record is left untouched.
    tSettingsClass s = settings; // the shared table reads through references

    // Clearing the section first removes entries beyond the new count: with five stored colours
    // and three now, col3 and col4 are gone.
    store.DeleteKey(kCustomColours);
    for (size_t i = 0; i < s.CustomColours.size(); ++i)
        store.WriteText(kCustomColours, "col" + std::to_string(i), s.CustomColours[i]);
    store.WriteInteger(kCustomColours, "count", static_cast<int>(s.CustomColours.size()));

    tValueIO io(store, true);
    TransferTable(io, s);
    WriteFontRecord(store, kTimingsFont, s.TimingsEditorFont);
    store.WriteText(kMisc, "WinampEXE", s.WinampEXE);
    // Written outside the table because they are read outside it, in LoadDetectedBackEnds,
    // LoadCorrections and step 4 of LoadSettings.
    store.WriteText(kMisc, "DefaultCDROM", s.DefaultCDROM);
    store.WriteText(kMisc, "Player2Order", PlayerOrderToText(s.Player2Order));
    store.WriteText(kExternal, "VocoraEXE", GetProgramPath().string());

    store.DeleteKey(kRecentFiles);
    size_t n = 0;
    for (; n < s.RecentFiles.size(); ++n)
        store.WriteText(kRecentFiles, "File " + std::to_string(n + 1), s.RecentFiles[n]);
    // An empty entry after the last one ends the list for LoadSettings; with no recent files, only
    // an empty File 1 is written.
    store.WriteText(kRecentFiles, "File " + std::to_string(n + 1), "");

    store.DeleteKey(kSoundEffects);
    store.WriteInteger(kSoundEffects, "Count", static_cast<int>(s.SoundEffects.size()));
    for (size_t i = 0; i < s.SoundEffects.size(); ++i) {
        store.WriteText(kSoundEffects, "Filename" + std::to_string(i), s.SoundEffects[i].Filename);
        store.WriteInteger(kSoundEffects, "Shortkey" + std::to_string(i), s.SoundEffects[i].Shortkey);
    }
    // The tray callback runs only after this flush, and it receives the saved copy.
    store.Flush();

    if (TraySync())
        TraySync()(s);
}

void ResetSettingsToDefaults(tSettingsStore &store, tSettingsClass &settings)
{
    // Sections outside the table are cleared too. The version-named TypesRegistered section and
    // SongKeys are not in the list, so file types are not registered again and song keys survive a
    // reset.
    for (const char *key : {"customcolours", "eMultiMon", "ExternalControls", "FileSelector", "FindSongReq",
                            "MiscSettings", "Playback", "PreviewMode", "Recent Loaded Files", "SoundEffects",
                            "Timings Editor Font", "Tips", "VoiceRem", "Exceptions"})
        store.DeleteKey(key);
    store.Flush();
    // Loading into a fresh record reruns detection: the back ends, the Winamp program and the CD
    // drive are probed again, since their stored values were deleted.
    settings = tSettingsClass();
    LoadSettings(store, settings);
}

void LoadSettings()
{
    tSettingsStore store;
    LoadSettings(store, Settings());
    // The parameterless load and reset also push the record to the modules; the parameterless save
    // does not.
    ApplySettings(Settings());
}

void SaveSettings()
{
    tSettingsStore store;
    SaveSettings(store, Settings());
}

void ResetSettingsToDefaults()
{
    tSettingsStore store;
    ResetSettingsToDefaults(store, Settings());
    ApplySettings(Settings());
}

void ApplySettings(const tSettingsClass &s)
{
    // Each module gets its own values, so later changes to the record reach the modules only
    // through another call.
    CurrentPlayerSettings() = PlayerSettingsFromSettings(s);
    CurrentRenderOptions() = RenderOptionsFromSettings(s);

    tPlaybackOptions &p = PlaybackOptions();
    p.FullScreen = s.FullScreen;
    p.DelayWait = s.DelayWait;
    p.TitleClickWait = s.TitleClickWait;
    p.Framerate = s.Framerate;
    p.ShrinkPlaybackControls = s.ShrinkPlaybackControls;
    // Latency outside the range is clamped for playback only; the record keeps the stored value.
    p.AudioLatencyMs = std::clamp(s.AudioLatency, kMinAudioLatencyMs, kMaxAudioLatencyMs);
    p.Background = {s.BgScreenFileName, s.ScreenStretchMode, s.BgMaintainAspect};
    p.ExternalControls = {s.EnableControls, s.EnablePort, s.SendData, s.Enable};
    p.SoundEffects = s.SoundEffects;

    tRecorderOptions &r = RecorderOptions();
    r.FontName = s.TimingsEditorFont.Name;
    r.SungColour = s.TimingsEditorFont.Colour;
    r.FontSize = s.TimingsEditorFont.Size;
    r.FontAttributes = s.TimingsEditorFont.Attributes;
    r.FontCharset = s.TimingsEditorFont.Charset;
    r.UnsungColour = s.AltColor;
    r.AutoPause = s.AutoPause;
    r.TapMode = s.RecordByTaps;
    r.TapKey = s.RecordTapKey;

    DesktopOptions() = {s.Mode, s.Priority, s.GraphicsMode};
    SetProgramLanguage(s.Language);
    MonitorList().SetChosenMonitors(s.PlayMon, s.CtrlMon);
}

void InstallSettingsHooks()
{
    // Playback and recorder changes write the whole settings file at once, each copying only its
    // own fields back into the record first.
    SetPlaybackOptionsSaver([](const tPlaybackOptions &options) {
        // The controls' size is kept at once, not only when the run ends.
        Settings().ShrinkPlaybackControls = options.ShrinkPlaybackControls;
        SaveSettings();
    });
    SetPlayerSettingsSaver([](const tPlayerSettings &players) {
        // Only the record changes here, and it reaches the store at the next save. A drive of 0
        // becomes an empty text, and any other drive becomes its one letter.
        Settings().DefaultCDROM = players.DefaultCDROM ? std::string(1, players.DefaultCDROM) : std::string();
    });
    SetRecorderOptionsSaver([](const tRecorderOptions &options) {
        // The recorder's boxes are kept at once, as the user changes them.
        Settings().AutoPause = options.AutoPause;
        Settings().RecordByTaps = options.TapMode;
        Settings().RecordTapKey = options.TapKey;
        SaveSettings();
    });
    // Each song's key as last played, beside the settings, not in the song.
    SetSongKeyStore([](const std::string &name) { return tSettingsStore().ReadInteger("SongKeys", name, 0); },
                    [](const std::string &name, int key) {
                        tSettingsStore store;
                        // A key of 0 deletes the entry, which matches the read default of 0, so
                        // songs without a key leave nothing stored.
                        if (key == 0)
                            store.DeleteValue("SongKeys", name);
                        else
                            store.WriteInteger("SongKeys", name, key);
                    });
    SetMessageBoxPlacement([](QWidget *box) { CentreOnControlMonitorWhilePlaying(box); });
    // The editor reads and changes the recent files and custom colours only through these hooks,
    // all on the shared record.
    SetEditorHooks({
        [] { return Settings().RecentFiles; },
        [](const std::string &path) { AddRecentFile(Settings(), path); },
        [](const std::string &oldPath, const std::string &newPath) { RenameRecentFile(Settings(), oldPath, newPath); },
        [] { return Settings().CustomColours; },
        [](const std::vector<std::string> &colours) { Settings().CustomColours = colours; },
    });
}

} // namespace vocora
