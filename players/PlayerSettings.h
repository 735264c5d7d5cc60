#pragma once
// The settings the media players read, with the program's defaults. The
// settings record fills one of these; the back ends' own come from their
// descriptors (BackEndTable.h).

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace vocora {

// Back-end identifiers.
enum : uint8_t {
    kPlayerNone = 0,
    kPlayerWinamp = 1,
    kPlayerQuickTime = 2,
    kPlayerWMP = 3,
    kPlayerMCI = 4,
    kPlayerDirectShow = 5,
    // Tests only: keeps real time without an engine.
    kPlayerNull = 6,
};

using tPlayerOrder = std::array<uint8_t, 5>;

inline constexpr const char *kDefaultPlayer2Order = "15324";

// What the user set for one back end (its descriptor names the keys).
struct tBackEndSettings {
    std::string Extensions; // "|"-separated, each with its dot
    bool Enabled = true;
    bool PlayCDs = true;    // only read for back ends that play CDs
    bool operator==(const tBackEndSettings &) const = default;
};
using tBackEndSettingsList = std::map<uint8_t, tBackEndSettings>;

// Every registered back end's defaults, by identifier.
tBackEndSettingsList DefaultBackEndSettings();

struct tPlayerSettings {
    // MiscSettings\Player2Order, as identifiers in trial order (0 names none).
    tPlayerOrder PlayerOrder = {kPlayerWinamp, kPlayerDirectShow, kPlayerWMP, kPlayerMCI, kPlayerQuickTime};
    // MiscSettings\DefaultCDROM: the drive letter, 0 when none is set.
    char DefaultCDROM = 0;
    // Extensions, on/off and CD flag of each back end.
    tBackEndSettingsList BackEnds = DefaultBackEndSettings();
    // MiscSettings\WMPForce: 9 has the Windows Media Player back end use its
    // newer control (windowless video), anything else the older one.
    int WMPForce = 0;
    // MiscSettings\WinampEXE: the player the Winamp back end remote-controls
    // over MPRIS, started when it is not running.
    std::string WinampEXE;
    // MiscSettings\CDReject (the MCI back end).
    bool CDReject = true;
    // MiscSettings\SoundFont: the SoundFont the sequencer plays MIDI files
    // with; empty takes the largest General MIDI SoundFont the system has.
    std::string SoundFont;
    // The open dialog's filter of media files ("name|masks|..."), built by
    // the application from every enabled back end's extensions.
    std::string MediaFileFilter = "All Files|*.*|";

    // A back end missing from BackEnds answers with its descriptor's defaults.
    const tBackEndSettings &BackEnd(uint8_t id) const;
    tBackEndSettings &BackEnd(uint8_t id);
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
