#pragma once
// The settings record in the settings store: every value's key, name and
// default, the corrections made when loading, and the desktop integration
// that follows the record.

#include "app/Settings.h"
#include "services/SettingsStore.h"

#include <string>
#include <string_view>

#include <functional>

namespace vocora {

// Reads every value of the table into the record, with the load-time
// corrections; registers the file types when this version has not yet done
// so; sets the monitor slots from PlayMon and CtrlMon.
void LoadSettings(tSettingsStore &store, tSettingsClass &settings);
void LoadSettings(); // the global record from the user's store
// Writes the record back as a whole.
void SaveSettings(tSettingsStore &store, const tSettingsClass &settings);
void SaveSettings();
// Deletes the program's keys (templates and the file-type flag stay), then
// loads the defaults.
void ResetSettingsToDefaults(tSettingsStore &store, tSettingsClass &settings);
void ResetSettingsToDefaults();

// The desktop integration of the file types for this user; sets the
// version's TypesRegistered flag only when every step succeeded.
bool RegisterFileTypes(tSettingsStore &store);
bool RegisterFileTypes();
// The key holding this version's TypesRegistered flag.
std::string TypesRegisteredKey();

// A font record's five values under any key (face cut to 31 characters,
// only the low 4 style bits).
tSettingsFont ReadFontRecord(const tSettingsStore &store, std::string_view key);
void WriteFontRecord(tSettingsStore &store, std::string_view key, const tSettingsFont &font);

// The tray program's start entry and its reload/close messages follow
// ExternalControls\RemoteEnabled at every save; the tray remote installs
// this. Without it saving leaves the tray program alone.
using tTrayProgramSync = std::function<void(const tSettingsClass &)>;
void SetTrayProgramSync(tTrayProgramSync sync);

// Copies the record into the options each subsystem reads (players,
// rendering, playback, the desktop services, the language, the chosen
// monitors). Loading and resetting do this themselves.
void ApplySettings(const tSettingsClass &settings);

// Installs the hooks through which the lower layers keep the values they
// change themselves, and place dialogs while a song plays.
void InstallSettingsHooks();

} // namespace vocora
