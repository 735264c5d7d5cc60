#pragma once
// The per-user settings store: keys of named text and binary values under the
// program's key, in an INI file under $XDG_CONFIG_HOME ("Morvane Software/
// Vocora.ini"). Integers are stored as decimal text and flags as "0" or "1";
// reading a value that is missing or not a number gives the default.

#include <QByteArray>
#include <QSettings>
#include <QString>

#include <functional>
#include <memory>

namespace vocora {

class tSettingsClass;
class tTemplateStore;
struct tSettingsFont;

class tSettingsStore {
public:
    tSettingsStore();

    QString ReadText(const QString &key, const QString &value, const QString &def) const;
    int ReadInteger(const QString &key, const QString &value, int def) const;
    // True for any non-zero integer.
    bool ReadFlag(const QString &key, const QString &value, bool def) const;
    QByteArray ReadBinary(const QString &key, const QString &value) const;
    bool HasValue(const QString &key, const QString &value) const;

    void WriteText(const QString &key, const QString &value, const QString &text);
    void WriteInteger(const QString &key, const QString &value, int number);
    void WriteFlag(const QString &key, const QString &value, bool flag);
    void WriteBinary(const QString &key, const QString &value, const QByteArray &bytes);
    void DeleteValue(const QString &key, const QString &value);
    // Removes the key with every value in it.
    void DeleteKey(const QString &key);
    QStringList ValueNames(const QString &key) const;

    // Writes pending changes to the file now.
    void Flush();
    QString FileName() const;

private:
    std::unique_ptr<QSettings> settings_;
};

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
QString TypesRegisteredKey();

// A font record's five values under any key (face cut to 31 characters,
// only the low 4 style bits).
tSettingsFont ReadFontRecord(const tSettingsStore &store, const QString &key);
void WriteFontRecord(tSettingsStore &store, const QString &key, const tSettingsFont &font);

// The import templates as binary values under the key Templates. Names are
// kept whole: a "/" or "\\" in a name does not open another key.
std::shared_ptr<tTemplateStore> MakeTemplateStore();

// The tray program's start entry and its reload/close messages follow
// ExternalControls\RemoteEnabled at every save; the tray remote installs
// this. Without it saving leaves the tray program alone.
using tTrayProgramSync = std::function<void(const tSettingsClass &)>;
void SetTrayProgramSync(tTrayProgramSync sync);

} // namespace vocora
