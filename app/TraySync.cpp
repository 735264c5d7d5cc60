/*
 * Keeps the tray program in step with the remote-control flag after each settings save. When the
 * flag is on, it writes the autostart entry and tells a running tray program to reload, starting
 * it if no one received the message. When the flag is off, it sends the close message and deletes
 * the entry. `InstallTrayProgramSync` hooks this into saving.
 */
#include "app/TraySync.h"

#include "app/FileTypes.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "trayremote/RemoteLink.h"

namespace vocora {

std::filesystem::path TrayAutostartFile()
{
    return UserFileTypeFolders().ConfigHome / "autostart" / (std::string(kTrayProgramName) + ".desktop");
}

std::string TrayAutostartEntry(const std::string &trayProgram)
{
    return std::string("[Desktop Entry]\nType=Application\nName=") + kTrayAutostartName +
           "\nComment=Sends the external-control messages by hand and starts Vocora\nExec=" +
           QuoteExecArgument(trayProgram) + "\nTerminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n";
}

void SyncTrayProgram(const tSettingsClass &settings, const std::string &programFolder)
{
    const std::string tray = (std::filesystem::path(programFolder) / kTrayProgramName).string();
    if (settings.RemoteEnabled) {
        WriteWholeFile(TrayAutostartFile(), TrayAutostartEntry(tray));
        // A failed reload message is taken to mean the tray program is not running, so it is
        // launched from the program folder.
        if (!SendRemoteMessage(kRemoteReloadMessage))
            RunProgram(tray, {}, false);
    } else {
        SendRemoteMessage(kRemoteCloseMessage);
        // The error code keeps `remove` from throwing when there is no entry to delete.
        std::error_code ec;
        std::filesystem::remove(TrayAutostartFile(), ec);
    }
}

void InstallTrayProgramSync()
{
    // The program folder is looked up again on every save, not captured once.
    SetTrayProgramSync([](const tSettingsClass &settings) { SyncTrayProgram(settings, GetProgramFolder()); });
}

} // namespace vocora
