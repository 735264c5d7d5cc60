#pragma once
// vocora's side of the tray program: after every save of the settings, while
// ExternalControls\RemoteEnabled is set, the tray program has its autostart
// entry and is told to read the settings again (or started when it is not
// running); otherwise it is closed and its entry removed.

#include <filesystem>
#include <string>

namespace vocora {

class tSettingsClass;

inline constexpr const char *kTrayProgramName = "vocotray";
inline constexpr const char *kTrayAutostartName = "Vocora External Control - Remote";

// $XDG_CONFIG_HOME/autostart/vocotray.desktop
std::filesystem::path TrayAutostartFile();
std::string TrayAutostartEntry(const std::string &trayProgram);

// Follows the flag once; `programFolder` holds vocotray.
void SyncTrayProgram(const tSettingsClass &settings, const std::string &programFolder);
// Makes SaveSettings call SyncTrayProgram with the running program's folder.
void InstallTrayProgramSync();

} // namespace vocora
