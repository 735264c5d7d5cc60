#include "services/SettingsStore.h"

#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace vocora;

TEST(SettingsStore, TextIntegersFlagsAndBinaryUnderNamedKeys)
{
    QTemporaryDir home;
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
        store.Flush();
    }
    tSettingsStore again;
    EXPECT_FALSE(again.ReadFlag("MiscSettings", "Hide Taskbar", true));
    EXPECT_TRUE(again.ReadFlag("ExternalControls", "Enable2", false)) << "any non-zero integer is true";
    EXPECT_EQ(again.ReadText("MiscSettings", "Hide Taskbar", ""), "0");
    EXPECT_EQ(again.ReadBinary("Templates", "My Template"), (tSettingsBytes{0x00, 0x01, 0xFF}));
    EXPECT_THAT(again.ValueNames("Templates"), testing::Contains("My Template"));
    again.DeleteValue("Templates", "My Template");
    EXPECT_FALSE(again.HasValue("Templates", "My Template"));
    qunsetenv("XDG_CONFIG_HOME");
}
