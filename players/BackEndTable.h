#pragma once
// One descriptor per media back end: everything the rest of the program
// knows about a back end without loading it. The chooser, the settings'
// defaults and their INI keys, the open dialog's media filter and every list
// of player names are built from this table.

#include "players/PlayerSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace vocora {

class tPlayer;
struct tPlayerEnvironment;

using tPlayerFactory = std::function<std::unique_ptr<tPlayer>(const tPlayerEnvironment &)>;

// Where the "on" default of a back end comes from when the user never set it.
enum class tEnabledDefault {
    On,
    EngineLoads,   // one of EngineLibraries is installed
    ProgramFound,  // the program it remote-controls exists (MiscSettings\WinampEXE)
};

struct tBackEndDescriptor {
    uint8_t Id = kPlayerNone;
    const char *Name = "";             // in the program's windows and the media filter ("MCI Player")
    const char *Label = "";            // the song editor's choice of player ("Try MCI Media Player (Old)")
    const char *DefaultExtensions = "";
    // Its values in section MiscSettings; no PlayCDsKey: the file holds no
    // CD flag for it.
    const char *ExtensionsKey = "";
    const char *EnabledKey = "";
    const char *PlayCDsKey = nullptr;
    // Its module opens audio CD tracks. Winamp's remote control cannot, yet
    // its CD flag stays in the file so that a user's setting is kept.
    bool OpensCDTracks = false;
    tEnabledDefault EnabledDefault = tEnabledDefault::On;
    std::vector<const char *> EngineLibraries; // probed for tEnabledDefault::EngineLoads
    // The module under lib/vocora/backends/ that holds it; null: not built.
    const char *Module = nullptr;
    // In-process back ends (the tests' null back end) instead of a module.
    tPlayerFactory Factory;

    // Whether CD tracks are offered to it: it opens them and the user may
    // switch them off.
    bool PlaysCDs() const { return OpensCDTracks && PlayCDsKey != nullptr; }
    tBackEndSettings Defaults() const;
};

inline constexpr const char *kPlayerSettingsSection = "MiscSettings";

// Every back end known to this process, in the order of the media filter
// (MCI, Windows Media Player, QuickTime, Winamp, DirectShow), then those the
// tests registered.
const std::vector<tBackEndDescriptor> &BackEndTable();
const tBackEndDescriptor *FindBackEnd(uint8_t id);
// Adds a back end that is not offered to users (the tests' null back end).
void RegisterBackEnd(tBackEndDescriptor descriptor);

// The name a player goes by in the program's windows, untranslated; empty
// for an unknown identifier.
std::string PlayerName(uint8_t id);

} // namespace vocora
