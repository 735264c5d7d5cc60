#pragma once
// The settings the media players read, with the program's defaults. The
// settings record fills one of these; each back end adds its own fields.

#include <array>
#include <cstdint>
#include <functional>
#include <string>

namespace vocora {

// Back-end identifiers.
enum : uint8_t {
    kPlayerNone = 0,
    kPlayerWinamp = 1,
    kPlayerQuickTime = 2,
    kPlayerWMP = 3,
    kPlayerMCI = 4,
    kPlayerDirectShow = 5,
};

using tPlayerOrder = std::array<uint8_t, 5>;

inline constexpr const char *kDefaultExtensionsMCI =
    ".mid|.rmi|.mov|.mpg|.mpeg|.enc|.mpe|.m1v|.avi|.wav|.snd|.aif|.aiff|.aifc|.mp3";
inline constexpr const char *kDefaultExtensionsDS = ".wmv|.mpeg|.mpg|.mov|.qt|.avi";
inline constexpr const char *kDefaultPlayer2Order = "15324";

struct tPlayerSettings {
    // MiscSettings\Player2Order, as identifiers in trial order (0 names none).
    tPlayerOrder PlayerOrder = {kPlayerWinamp, kPlayerDirectShow, kPlayerWMP, kPlayerMCI, kPlayerQuickTime};
    // MiscSettings\DefaultCDROM: the drive letter, 0 when none is set.
    char DefaultCDROM = 0;
    // The MCI back end.
    std::string UseFileExtensionsMCI = kDefaultExtensionsMCI; // MiscSettings\UseFileExtensionsMCI
    bool UseMediaPlayer = true;                               // MiscSettings\Use Media Player
    bool MCIPlayCDs = true;                                   // MiscSettings\MCI Play CDs
    bool CDReject = true;                                     // MiscSettings\CDReject
    // The DirectShow back end.
    std::string UseFileExtensionsDS = kDefaultExtensionsDS; // MiscSettings\UseFileExtensionsDS
    bool DirectShow = true;                                 // MiscSettings\DirectShow
    // The SoundFont the sequencer plays MIDI files with; empty takes the
    // largest General MIDI SoundFont the system has.
    std::string SoundFont;
    // The open dialog's filter of media files ("name|masks|..."), built by
    // the application from every enabled back end's extensions.
    std::string MediaFileFilter = "All Files|*.*|";
};

// The defaults, for players built before the settings are read (and tools).
const tPlayerSettings &DefaultPlayerSettings();
// The settings of the program's own players, filled by the application from
// its settings; the defaults until then.
tPlayerSettings &CurrentPlayerSettings();
// Keeps a change that a window made to them (the application writes it into
// its settings). Nothing is kept until one is set.
void SetPlayerSettingsSaver(std::function<void(const tPlayerSettings &)> saver);
void SavePlayerSettings();

// "Player2Order": digits "1" Winamp, "2" MCI, "3" Windows Media Player,
// "4" QuickTime, "5" DirectShow. Reading appends each of "1", "4", "5", "3",
// "2" that is missing and takes the first five characters; a character
// outside "1" to "5" leaves its place 0. Writing maps back the same way.
tPlayerOrder PlayerOrderFromText(std::string_view text);
std::string PlayerOrderToText(const tPlayerOrder &order);

} // namespace vocora
