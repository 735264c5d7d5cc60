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

class tTemplateStore;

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

// The import templates as binary values under the key Templates. Names are
// kept whole: a "/" or "\\" in a name does not open another key.
std::shared_ptr<tTemplateStore> MakeTemplateStore();

} // namespace vocora
