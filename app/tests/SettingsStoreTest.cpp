/*
 * Tests the settings store: values kept as text, integers, flags and bytes under named sections,
 * written to a file, then read back by a new store. Also checks that a file over the size or value
 * limits is neither read nor overwritten, and that the reason is reported.
 */
#include "services/SettingsStore.h"

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vocora;

TEST(SettingsStore, TextIntegersFlagsAndBinaryUnderNamedKeys)
{
    QTemporaryDir home;
    // A store built without a path puts its file under XDG_CONFIG_HOME, so pointing it at a
    // temporary folder keeps the user's real settings untouched.
    qputenv("XDG_CONFIG_HOME", home.path().toUtf8());
    {
        tSettingsStore store;
        EXPECT_TRUE(QString::fromStdString(store.FileName()).startsWith(home.path()));
        EXPECT_EQ(store.ReadInteger("MiscSettings", "Early", 800), 800);
        store.WriteText("MiscSettings", "Early", "soon");
        EXPECT_EQ(store.ReadInteger("MiscSettings", "Early", 800), 800) << "not a number reads as the default";
        store.WriteFlag("MiscSettings", "Hide Taskbar", false);
        store.WriteInteger("ExternalControls", "Enable2", 7);
        store.WriteBinary("Templates", "My Template", tSettingsBytes{0x00, 0x01, 0xFF});
        // Flush writes the values to the file; the store is then destroyed so that the store built
        // next must read them back from disk.
        store.Flush();
    }
    tSettingsStore again;
    EXPECT_FALSE(again.ReadFlag("MiscSettings", "Hide Taskbar", true));
    // The integer 7 is read back as a flag, and any non-zero value counts as true.
    EXPECT_TRUE(again.ReadFlag("ExternalControls", "Enable2", false)) << "any non-zero integer is true";
    // A flag is stored as the text "0" or "1", so it can also be read as text.
    EXPECT_EQ(again.ReadText("MiscSettings", "Hide Taskbar", ""), "0");
    EXPECT_EQ(again.ReadBinary("Templates", "My Template"), (tSettingsBytes{0x00, 0x01, 0xFF}));
    EXPECT_THAT(again.ValueNames("Templates"), testing::Contains("My Template"));
    again.DeleteValue("Templates", "My Template");
    EXPECT_FALSE(again.HasValue("Templates", "My Template"));
    qunsetenv("XDG_CONFIG_HOME");
}

TEST(SettingsStore, AFileBeyondWhatSettingsHoldIsNeitherReadNorReplaced)
{
    QTemporaryDir home;
    const std::filesystem::path folder = home.path().toStdString();
    std::string values = "[MiscSettings]\n";
    // Values v0 to v65536 make 65537 entries, one more than the limit.
    for (int i = 0; i <= 65536; ++i)
        values += "v" + std::to_string(i) + "=1\n";
    std::ofstream(folder / "many.ini") << values;
    std::ofstream(folder / "large.ini") << "[MiscSettings]\nLanguage=deutsch\n";
    // resize_file pads the file with zero bytes up to 16 MB plus one byte, just past the size
    // limit.
    std::filesystem::resize_file(folder / "large.ini", (16 << 20) + 1);
    const struct {
        const char *Name;
        std::string Failure;
    } cases[] = {
        {"many.ini", "more than 65536 values, the most a settings file may hold; it is left as it is"},
        {"large.ini", "larger than 16 MB, the most a settings file may hold; it is left as it is"},
    };
    for (const auto &c : cases) {
        const auto file = folder / c.Name;
        const auto size = std::filesystem::file_size(file);
        {
            tSettingsStore store(file);
            // The failure text gives the file's path, then a colon and the reason.
            EXPECT_EQ(store.ReadFailure(), file.string() + ": " + c.Failure);
            EXPECT_EQ(store.ReadText("MiscSettings", "v1", "default"), "default");
            store.WriteText("MiscSettings", "Language", "english");
            // Flush refuses to write a file that failed to load, so the file keeps its size.
            EXPECT_FALSE(store.Flush());
        }
        EXPECT_EQ(std::filesystem::file_size(file), size) << c.Name;
    }
}
