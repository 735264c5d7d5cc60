/*
 * Wraps one QSettings INI file as a store of keys holding named values. Every read and write
 * addresses "key/escaped name", so separators inside a value name never open another group.
 * Integers and flags travel as text. tSettingsTemplateStore adapts the store to tTemplateStore,
 * keeping each template as a binary value under Templates and flushing after each change.
 */
#include "ui/SettingsStore.h"

#include "document/TemplateManager.h"

#include <QStandardPaths>

namespace vocora {
namespace {

// Value names may hold any text (an error message names its ignore flag);
// the separators of the INI file's groups are escaped in them.
QString EscapeName(QString name)
{
    // "%" is escaped first so that the "%" added by the later escapes is not escaped again: "a/b%"
    // becomes "a%2Fb%25".
    return name.replace("%", "%25").replace("/", "%2F").replace("\\", "%5C");
}

QString UnescapeName(QString name)
{
    // The order is the reverse of EscapeName, with "%25" undone last. A name that literally holds
    // "%2F" was stored as "%252F" and comes back as "%2F", not as "/".
    return name.replace("%5C", "\\").replace("%2F", "/").replace("%25", "%");
}

QString Path(const QString &key, const QString &value)
{
    return key + "/" + EscapeName(value);
}

} // namespace

tSettingsStore::tSettingsStore()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // The folder is the per-user config location, and the file is fixed relative to it.
    settings_ = std::make_unique<QSettings>(folder + "/Morvane Software/Vocora.ini", QSettings::IniFormat);
}

QString tSettingsStore::ReadText(const QString &key, const QString &value, const QString &def) const
{
    const QVariant v = settings_->value(Path(key, value));
    // isValid separates a missing value from a stored empty text, which is returned as it is
    // rather than replaced by the default.
    return v.isValid() ? v.toString() : def;
}

int tSettingsStore::ReadInteger(const QString &key, const QString &value, int def) const
{
    bool ok = false;
    // The trimmed text is parsed as a decimal integer: " 42 " gives 42, while "", "abc" or a
    // number that overflows an int give the default.
    const int n = ReadText(key, value, QString()).trimmed().toInt(&ok);
    return ok ? n : def;
}

bool tSettingsStore::ReadFlag(const QString &key, const QString &value, bool def) const
{
    // The default goes through as 1 or 0. A stored "5" reads true, and unparsable text reads as
    // the default.
    return ReadInteger(key, value, def ? 1 : 0) != 0;
}

QByteArray tSettingsStore::ReadBinary(const QString &key, const QString &value) const
{
    // A missing value gives an empty array, the same as an empty stored one; HasValue tells the
    // two apart.
    return settings_->value(Path(key, value)).toByteArray();
}

bool tSettingsStore::HasValue(const QString &key, const QString &value) const
{
    return settings_->contains(Path(key, value));
}

void tSettingsStore::WriteText(const QString &key, const QString &value, const QString &text)
{
    settings_->setValue(Path(key, value), text);
}

void tSettingsStore::WriteInteger(const QString &key, const QString &value, int number)
{
    WriteText(key, value, QString::number(number));
}

void tSettingsStore::WriteFlag(const QString &key, const QString &value, bool flag)
{
    WriteText(key, value, flag ? "1" : "0");
}

void tSettingsStore::WriteBinary(const QString &key, const QString &value, const QByteArray &bytes)
{
    settings_->setValue(Path(key, value), bytes);
}

void tSettingsStore::DeleteValue(const QString &key, const QString &value)
{
    settings_->remove(Path(key, value));
}

void tSettingsStore::DeleteKey(const QString &key)
{
    settings_->remove(key);
}

QStringList tSettingsStore::ValueNames(const QString &key) const
{
    settings_->beginGroup(key);
    // childKeys lists only the values directly in the group, not its subgroups.
    QStringList names = settings_->childKeys();
    settings_->endGroup();
    for (QString &name : names)
        name = UnescapeName(name);
    return names;
}

void tSettingsStore::Flush()
{
    // sync also rereads changes that other writers made to the file.
    settings_->sync();
}

QString tSettingsStore::FileName() const
{
    return settings_->fileName();
}

namespace {

// The store escapes the key separators of any value name itself.
QString EncodeName(const std::string &name)
{
    return QString::fromStdString(name);
}

class tSettingsTemplateStore : public tTemplateStore {
public:
    std::vector<std::string> Names() const override
    {
        std::vector<std::string> names;
        for (const QString &name : store_.ValueNames(kKey))
            names.push_back(name.toStdString());
        return names;
    }
    std::optional<tTemplateBytes> Read(const std::string &name) const override
    {
        // Checked first so that a missing template gives nullopt rather than an empty vector,
        // which would look like an empty template.
        if (!store_.HasValue(kKey, EncodeName(name)))
            return std::nullopt;
        const QByteArray bytes = store_.ReadBinary(kKey, EncodeName(name));
        return tTemplateBytes(bytes.begin(), bytes.end());
    }
    void Write(const std::string &name, const tTemplateBytes &bytes) override
    {
        store_.WriteBinary(kKey, EncodeName(name),
                           QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size())));
        // Each change reaches the file at once instead of waiting for QSettings' own sync.
        store_.Flush();
    }
    void Delete(const std::string &name) override
    {
        store_.DeleteValue(kKey, EncodeName(name));
        store_.Flush();
    }

private:
    inline static const QString kKey = "Templates";
    mutable tSettingsStore store_;
};

} // namespace

std::shared_ptr<tTemplateStore> MakeTemplateStore()
{
    // Each call opens its own QSettings on the same file.
    return std::make_shared<tSettingsTemplateStore>();
}

} // namespace vocora
