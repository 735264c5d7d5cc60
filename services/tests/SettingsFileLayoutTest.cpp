// The settings file keeps the layout Qt's QSettings gave it in earlier
// versions: whatever one writes, the other reads back unchanged.
#include "services/SettingsStore.h"
#include "testsupport/SongFileBuilder.h"

#include <QSettings>
#include <QString>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vocora;
using vocora::test::tTempDir;

namespace {

// Key is the section and Name the value name; a non-empty Bytes is written and compared as binary,
// otherwise Text as a string.
struct tCase {
    std::string Key;
    std::string Name;
    std::string Text; // used when Bytes is empty
    tSettingsBytes Bytes;
};

const std::vector<tCase> &Cases()
{
    // The cases cover what QSettings escapes in an INI file: spaces at both ends, commas,
    // semicolons and "=", quotes and backslashes, control characters, values starting with "@"
    // (which QSettings uses for typed values), non-ASCII text in names and values, names holding
    // "/", "\" and "%", an empty value, a long binary value, a section name with a dot and a
    // section named General.
    static const std::vector<tCase> cases = {
        {"MiscSettings", "Early", "800", {}},
        {"MiscSettings", "Use Media Player", "1", {}},
        {"MiscSettings", "UseFileExtensionsMCI", ".mid|.rmi|.mov", {}},
        {"MiscSettings", "Language", "", {}},
        {"MiscSettings", "Spaces", "  leading and trailing  ", {}},
        {"MiscSettings", "Separators", "a,b;c=d", {}},
        {"MiscSettings", "Quotes", "say \"hi\" \\ back\\slash", {}},
        {"MiscSettings", "Controls", "tab\there\nnew line\r\x01", {}},
        {"MiscSettings", "At", "@ByteArray(not bytes)", {}},
        {"MiscSettings", "AtAt", "@@twice", {}},
        {"Recent Loaded Files", "File 1", "/home/ana/Karaoke/Ça va \xE4\xB8\xAD.vrd", {}},
        {"eMultiMon", "PlayMon", "HDMI-1 (Monitor 2)", {}},
        {"Exceptions", "std::runtime_error: List index out of bounds (3) 50% / \\ done", "1", {}},
        {"Templates", "My/Template\\100%", "", {0x00, 0x31, 0x01, 0x7F, 0x80, 0xFF, 0x00, 0x41, 0x0A, 0x22, 0x5C}},
        {"Templates", "Ünïcode name", "", tSettingsBytes(914, 1)},
        {"0.10", "TypesRegistered", "1", {}},
        {"General", "Value", "in a section named General", {}},
    };
    // A function-local static, so the same list is built once and shared by every test.
    return cases;
}

// What the store of earlier versions did to value names before QSettings.
QString OldEscape(const std::string &name)
{
    // "%" is replaced first so the "%" inserted by the later two replacements is not escaped
    // again: "My/Template\100%" becomes "My%2FTemplate%5C100%25".
    return QString::fromStdString(name).replace("%", "%25").replace("/", "%2F").replace("\\", "%5C");
}

QString OldPath(const tCase &c)
{
    // QSettings reads the "/" as the separator between group and key, so only the escaped name may
    // not contain one.
    return QString::fromStdString(c.Key) + "/" + OldEscape(c.Name);
}

QByteArray AsQt(const tSettingsBytes &bytes)
{
    // Copies the bytes into a QByteArray so they compare directly with what QSettings returns.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

} // namespace

TEST(SettingsFileLayout, ReadsWhatQSettingsWrote)
{
    tTempDir dir;
    const std::filesystem::path file = dir / "Vocora.ini";
    {
        // QSettings writes its file when it is destroyed at the end of this block, so the store
        // below reads a complete file.
        QSettings qt(QString::fromStdString(file.string()), QSettings::IniFormat);
        for (const tCase &c : Cases()) {
            if (c.Bytes.empty())
                qt.setValue(OldPath(c), QString::fromStdString(c.Text));
            else
                qt.setValue(OldPath(c), AsQt(c.Bytes));
        }
    }
    tSettingsStore store(file);
    for (const tCase &c : Cases()) {
        SCOPED_TRACE(c.Key + "/" + c.Name);
        // An empty value such as Language must still count as present; the "missing" default would
        // reveal a value the store could not find.
        ASSERT_TRUE(store.HasValue(c.Key, c.Name));
        if (c.Bytes.empty())
            EXPECT_EQ(store.ReadText(c.Key, c.Name, "missing"), c.Text);
        else
            EXPECT_EQ(store.ReadBinary(c.Key, c.Name), c.Bytes);
    }
    // Both Templates names must come back as two distinct names despite their escaped characters.
    EXPECT_EQ(store.ValueNames("Templates").size(), 2u);
}

TEST(SettingsFileLayout, QSettingsReadsWhatTheStoreWrote)
{
    tTempDir dir;
    const std::filesystem::path file = dir / "Vocora.ini";
    {
        tSettingsStore store(file);
        for (const tCase &c : Cases()) {
            if (c.Bytes.empty())
                store.WriteText(c.Key, c.Name, c.Text);
            else
                store.WriteBinary(c.Key, c.Name, c.Bytes);
        }
        // Flush must succeed before the store goes away, because QSettings reads the file straight
        // after.
        ASSERT_TRUE(store.Flush());
    }
    QSettings qt(QString::fromStdString(file.string()), QSettings::IniFormat);
    for (const tCase &c : Cases()) {
        SCOPED_TRACE(c.Key + "/" + c.Name);
        const QVariant v = qt.value(OldPath(c));
        ASSERT_TRUE(v.isValid());
        if (c.Bytes.empty())
            EXPECT_EQ(v.toString().toStdString(), c.Text);
        else
            EXPECT_EQ(v.toByteArray(), AsQt(c.Bytes));
    }
}

// Stores of one file share their values at once; a flush keeps what another
// process saved meanwhile; a removed key takes its values with it.
TEST(SettingsFileLayout, StoresShareChangesAndFlushMerges)
{
    tTempDir dir;
    const std::filesystem::path file = dir / "Vocora.ini";
    tSettingsStore first(file);
    first.WriteInteger("MiscSettings", "Early", 300);
    EXPECT_EQ(tSettingsStore(file).ReadInteger("MiscSettings", "Early", 0), 300) << "seen before any flush";

    {
        // Another process saves a value of its own.
        QSettings other(QString::fromStdString(file.string()), QSettings::IniFormat);
        // QSettings writes this on leaving the block, so the file already holds EnablePort when
        // first flushes.
        other.setValue("ExternalControls/EnablePort", "COM2");
    }
    first.WriteText("ExternalControls", "SendData0", "0F");
    // The flush merges with what is on disk: the external EnablePort survives next to the store's
    // own SendData0 and Early.
    ASSERT_TRUE(first.Flush());
    tSettingsStore reread(file);
    EXPECT_EQ(reread.ReadText("ExternalControls", "EnablePort", ""), "COM2");
    EXPECT_EQ(reread.ReadText("ExternalControls", "SendData0", ""), "0F");
    EXPECT_EQ(reread.ReadInteger("MiscSettings", "Early", 0), 300);

    // The key is removed through reread, yet first sees the change at once, and values of other
    // keys stay.
    reread.DeleteKey("ExternalControls");
    EXPECT_FALSE(first.HasValue("ExternalControls", "EnablePort"));
    EXPECT_TRUE(first.ValueNames("ExternalControls").empty());
    EXPECT_EQ(first.ReadInteger("MiscSettings", "Early", 0), 300);
}

TEST(SettingsFileLayout, NumbersAndFlagsReadTheirDefaultWhenNotNumbers)
{
    tTempDir dir;
    tSettingsStore store(dir / "Vocora.ini");
    const struct {
        const char *Text;
        int Expected;
    } rows[] = {{"42", 42}, {" 7 ", 7}, {"-3", -3}, {"+8", 8}, {"+-8", 5}, {"soon", 5}, {"12abc", 5}, {"", 5}, {"99999999999", 5}};
    for (const auto &row : rows) {
        store.WriteText("MiscSettings", "N", row.Text);
        EXPECT_EQ(store.ReadInteger("MiscSettings", "N", 5), row.Expected) << row.Text;
    }
    // "2" reads as true, and a missing flag reads its default.
    store.WriteText("MiscSettings", "F", "2");
    EXPECT_TRUE(store.ReadFlag("MiscSettings", "F", false));
    EXPECT_TRUE(store.ReadFlag("MiscSettings", "Missing", true));
}
