#pragma once
// The one settings record of the program, filled at start and saved at the
// end of the run, and the small routines many windows share. Plain C++: the
// store that reads and writes the record stands apart (SettingsStore.h).

#include "document/VocoraData.h"
#include "players/BackEndTable.h"
#include "playback/PlaybackOptions.h"
#include "render/RenderOptions.h"
#include "services/ProgramInfo.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vocora {

inline constexpr int kPlayerCount = 5;

inline constexpr size_t kMaxRecentFiles = 16;
inline constexpr int kMinEarly = 100;
inline constexpr int kDefaultBounceHeight = 80;

// A font as the settings keep it (face name UTF-8, style bits in Attributes).
struct tSettingsFont {
    std::string Name = "Arial";
    tColour Colour = 65535; // yellow
    int Size = 19;
    int Attributes = 0;
    int Charset = 0;
    bool operator==(const tSettingsFont &) const = default;
};

class tSettingsClass {
public:
    // customcolours: the colour dialog's custom colour entries, in order
    std::vector<std::string> CustomColours;
    // FileSelector
    bool SortMethod = true;
    std::string FileSelPath;
    // eMultiMon
    std::string CtrlMon;
    std::string PlayMon;
    bool FullScreen = true;
    // MiscSettings
    bool VocoraDoesTimings = true;
    bool R2LReading = false;
    bool AltDrawingMode = false;
    bool UseMultibyte = true;
    // Each back end's extension list, on/off flag and CD flag, under the
    // keys of its descriptor (players/BackEndTable.h).
    tBackEndSettingsList BackEnds = DefaultBackEndSettings();
    std::string WinampEXE;
    bool CDReject = true;
    std::string SoundFont; // empty: the largest General MIDI SoundFont the system has
    int WMPForce = 0;
    tPlayerOrder Player2Order{kPlayerWinamp, kPlayerDirectShow, kPlayerWMP, kPlayerMCI, kPlayerQuickTime};
    std::string DefaultCDROM; // the optical drive's device
    bool ShrinkPlaybackControls = false;
    bool HideTaskbar = true;
    bool UseWinFS = false;
    int Early = 800;
    int EndEarlyMax = 50;
    int EndEarlyMin = 30;
    int AddPixels = 0;
    bool SkipBlankLines = false;
    bool ShowFirstLine = false;
    bool RemoveLyricsAtSongEnd = true;
    bool DelayWait = false;
    int Bounce = 8;
    int BounceHeightinPercent = kDefaultBounceHeight; // tenths of a percent
    bool TrueBounce = true;
    int LeadIN = 500;
    int LeadOut = 500;
    int ScrollTime = 2000;
    int MinTimePlay = 2000;
    bool MultiLineDisplay = true;
    bool FadeinPreview = true;
    bool FLTL = true;
    bool Mode = true;
    int Priority = 3;
    bool AutoPause = false;
    // The timing recorder's keyboard mode and its tap key (a Qt key code).
    bool RecordByTaps = false;
    int RecordTapKey = 0x20;
    std::string BgScreenFileName;
    int ScreenStretchMode = 0;
    bool BgMaintainAspect = true;
    std::string Language = "default";
    int LastStartTime = 0;
    bool ShowKARImportResult = true;
    bool ShowKOKImportResult = true;
    bool ShowLRCImportResult = true;
    // Timings Editor Font
    tSettingsFont TimingsEditorFont;
    tColour AltColor = 255;
    // PreviewMode
    bool PreviewEnabled = false; // PreviewMode\Enabled
    bool HalfSize = true;
    bool BlendBG = false;
    int PrevAlign = 1;
    bool PrevDefPos = true;
    bool NiceWordwrap = true;
    // Playback
    bool Framerate = false;
    int GraphicsMode = 0;
    bool TitleClickWait = false;
    int AudioLatency = 0; // ms the sound reaches the singer after the media position, -500..500
    // Tips
    bool TipsEnabled = true;
    int TipsIndex = 0;
    // ExternalControls
    bool EnableControls = false;
    std::string EnablePort = "LPT1";
    std::array<std::string, kExternalEventCount> SendData{"0F", "FF", "0F", "00"};
    std::array<bool, kExternalEventCount> Enable{true, false, false, true};
    bool RemoteEnabled = false;
    // SoundEffects
    std::vector<tSoundEffect> SoundEffects;
    // Recent Loaded Files, newest first
    std::vector<std::string> RecentFiles;

    bool operator==(const tSettingsClass &) const = default;
};

tSettingsClass &Settings();

// The defaults of a new song from the settings record; the playback
// monitor's size comes from the monitor list.
tDocumentDefaults DocumentDefaultsFromSettings(const tSettingsClass &settings, int playWidth, int playHeight);

// What the lyrics renderer reads from the settings record; the working pixel
// format is taken for a 24-bit screen (the window layer knows the real one).
tRenderOptions RenderOptionsFromSettings(const tSettingsClass &settings);

// What the media players read from the settings record.
tPlayerSettings PlayerSettingsFromSettings(const tSettingsClass &settings);

// The open-dialog filter of every enabled back end with extensions.
std::string BuildMediaFileFilter(const tSettingsClass &settings);

// Recent files: only existing files are added, newest first, at most 16.
void AddRecentFile(tSettingsClass &settings, const std::string &path);
void RenameRecentFile(tSettingsClass &settings, const std::string &oldPath, const std::string &newPath);

// Playback bitmap depth from Playback\GraphicsMode and the screen's depth.
int ChoosePixelFormat(int graphicsMode, int screenDepth);

// The first optical drive of the system ("/dev/sr0"), empty when there is none.
std::string FindFirstCDDrive(const std::filesystem::path &sysBlock = "/sys/block");

// One of the engine libraries the back end stands on is installed.
bool BackEndEngineInstalled(const tBackEndDescriptor &descriptor);
// The engine of the Windows Media Player back end (libmpv) can be loaded.
bool IsWMPInstalled();
// The MPRIS player that the Winamp back end drives, found on PATH; empty when
// there is none. `pathVariable` is PATH's value.
std::string FindWinampExe(std::string_view pathVariable);

} // namespace vocora
