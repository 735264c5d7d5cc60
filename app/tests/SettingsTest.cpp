/*
 * Tests how the settings record is saved, loaded, corrected, reset and applied, with
 * XDG_CONFIG_HOME and XDG_DATA_HOME pointed at a temporary home so the user's own files stay
 * untouched. It covers what changes follow from the record: recorder and playback options,
 * per-song keys, templates kept as binary values, and the desktop files and MIME defaults written
 * when file types are registered. Tests that install global hooks or change the global Settings()
 * clear them before ending, so that later tests start from defaults.
 */
#include "document/TemplateManager.h"
#include "app/FileTypes.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "editor/RecorderOptions.h"
#include "document/VocoraData.h"
#include "playback/PlaybackOptions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace vocora;

namespace {

// The user's folders of one test: settings and desktop files in a temporary folder.
class SettingsFolders : public testing::Test {
protected:
    void SetUp() override
    {
        // Both variables are set before any store or registration code runs, so every file it
        // writes lands inside home_; the QTemporaryDir removes it all when the test ends.
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
    }
    void TearDown() override
    {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }
    std::string Touch(const QString &name) const
    {
        // Opening for writing creates an empty file, and it is closed when f goes out of scope
        // before the path is returned.
        const QString path = home_.path() + "/" + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path.toStdString();
    }
    QString Home() const { return home_.path(); }

private:
    QTemporaryDir home_;
};

// Every field away from its default.
tSettingsClass NonDefaultSettings(const std::string &existingFile)
{
    // existingFile must name a real file, because loading drops recent entries whose files are
    // missing and the round-trip comparison would then fail.
    tSettingsClass s;
    s.CustomColours = {"ColorA=FF0000", "ColorB=00FF00"};
    s.SortMethod = false;
    s.FileSelPath = "/songs/folder with blanks";
    s.CtrlMon = "OPERATOR on Desk";
    s.PlayMon = "BEAMER on Hall";
    s.FullScreen = false;
    s.VocoraDoesTimings = false;
    s.R2LReading = s.AltDrawingMode = true;
    s.UseMultibyte = false;
    s.BackEnds[kPlayerMCI] = {".mid", false, false};
    s.BackEnds[kPlayerWinamp] = {".mp3|.ogg", true, false};
    s.BackEnds[kPlayerWMP] = {"", true, false};
    s.BackEnds[kPlayerDirectShow] = {".webm", false, true}; // plays no CDs: its flag is not kept
    s.BackEnds[kPlayerQuickTime] = {".mov|.qt", true, true};
    s.WinampEXE = "/opt/player/bin/mpv";
    s.CDReject = false;
    s.SoundFont = "/usr/share/sounds/sf2/Small.sf2";
    s.WMPForce = 9;
    // Built from digits so that the saved text can be checked against "31452".
    s.Player2Order = PlayerOrderFromText("31452");
    s.DefaultCDROM = "/dev/sr3";
    s.ShrinkPlaybackControls = true;
    s.HideTaskbar = s.UseWinFS = false;
    s.UseWinFS = true;
    s.Early = 1200;
    s.EndEarlyMax = 70;
    s.EndEarlyMin = 10;
    s.AddPixels = 4;
    s.SkipBlankLines = s.ShowFirstLine = true;
    s.RemoveLyricsAtSongEnd = false;
    s.DelayWait = true;
    s.Bounce = 5;
    s.BounceHeightinPercent = 120;
    s.TrueBounce = false;
    s.LeadIN = 700;
    s.LeadOut = 300;
    s.ScrollTime = 1500;
    s.MinTimePlay = 2500;
    s.MultiLineDisplay = s.FadeinPreview = s.FLTL = s.Mode = false;
    s.Priority = 1;
    s.AutoPause = true;
    s.RecordByTaps = true;
    s.RecordTapKey = 0x5A;
    s.BgScreenFileName = "/pictures/stage.png";
    s.ScreenStretchMode = 2;
    s.BgMaintainAspect = false;
    s.Language = "deutsch";
    s.LastStartTime = 65432;
    s.ShowKARImportResult = s.ShowKOKImportResult = s.ShowLRCImportResult = false;
    s.TimingsEditorFont = {"DejaVu Sans", 0x00FF00FF, 24, kFontBold | kFontItalic, 161};
    s.AltColor = 0x0000FF00;
    s.PreviewEnabled = true;
    s.HalfSize = false;
    s.BlendBG = true;
    s.PrevAlign = 2;
    s.PrevDefPos = s.NiceWordwrap = false;
    s.Framerate = true;
    s.GraphicsMode = 3;
    s.TitleClickWait = true;
    s.TipsEnabled = false;
    s.TipsIndex = 17;
    s.EnableControls = true;
    s.EnablePort = "COM2";
    s.SendData = {"01 02", "", "FF", "0A0B"};
    s.Enable = {false, true, true, false};
    s.RemoteEnabled = true;
    s.SoundEffects = {{"/fx/applause.wav", 0x0741}, {"/fx/horn.wav", 0x70}};
    s.RecentFiles = {existingFile};
    return s;
}

} // namespace

TEST_F(SettingsFolders, EveryValueSurvivesSaveAndLoad)
{
    const tSettingsClass saved = NonDefaultSettings(Touch("recent.vrd"));
    std::vector<bool> trayCalls;
    // The hook receives the record on every save; only RemoteEnabled is kept, to show which record
    // it got.
    SetTrayProgramSync([&](const tSettingsClass &s) { trayCalls.push_back(s.RemoteEnabled); });
    {
        tSettingsStore store;
        SaveSettings(store, saved);
    }
    // The hook is cleared so that saves in later tests do not call into this test's vector.
    SetTrayProgramSync(nullptr);
    EXPECT_EQ(trayCalls, std::vector<bool>{true}) << "the tray program follows every save";

    tSettingsStore store;
    EXPECT_EQ(store.ReadText("MiscSettings", "Player2Order", ""), "31452");
    // Saving also writes the program's own path under ExternalControls.
    EXPECT_EQ(store.ReadText("ExternalControls", "VocoraEXE", ""), GetProgramPath().string());
    tSettingsClass loaded;
    LoadSettings(store, loaded);
    // The whole record is compared first; the field checks below only help to show which field
    // differed.
    EXPECT_TRUE(loaded == saved);
    // Name the fields that differ when the whole record does not match.
    EXPECT_EQ(loaded.TimingsEditorFont, saved.TimingsEditorFont);
    EXPECT_EQ(loaded.SoundEffects, saved.SoundEffects);
    EXPECT_EQ(loaded.SendData, saved.SendData);
    EXPECT_EQ(loaded.CustomColours, saved.CustomColours);
    EXPECT_EQ(loaded.RecentFiles, saved.RecentFiles);
}

TEST_F(SettingsFolders, TheRecorderReadsItsOptionsAndKeepsItsBoxesAtOnce)
{
    Settings() = NonDefaultSettings(Touch("recent.vrd"));
    // ApplySettings copies the record into the recorder's options: the font colour becomes the
    // sung colour, AltColor the unsung colour, and RecordByTaps the tap mode.
    ApplySettings(Settings());
    const tRecorderOptions &r = RecorderOptions();
    EXPECT_EQ(r.FontName, "DejaVu Sans");
    EXPECT_EQ(r.SungColour, 0x00FF00FFu);
    EXPECT_EQ(r.UnsungColour, 0x0000FF00u);
    EXPECT_TRUE(r.AutoPause);
    EXPECT_TRUE(r.TapMode);
    EXPECT_EQ(r.TapKey, 0x5A);

    // With the hooks installed, SaveRecorderOptions writes the recorder's values straight to the
    // settings file, which a new store then reads.
    InstallSettingsHooks();
    RecorderOptions().AutoPause = false;
    RecorderOptions().TapKey = 0x20;
    SaveRecorderOptions();
    tSettingsStore store;
    EXPECT_FALSE(store.ReadFlag("MiscSettings", "AutoPause", true));
    EXPECT_EQ(store.ReadInteger("MiscSettings", "RecordTapKey", 0), 0x20);
    // The saver and the global record are reset so that later tests do not write to this test's
    // folder or see its values.
    SetRecorderOptionsSaver(nullptr);
    Settings() = tSettingsClass();
}

// Each song's key is kept in the settings, under a name of its own, and
// outlives a save of the other settings; the audio latency reaches playback
// within its range.
TEST_F(SettingsFolders, SongKeysAndTheAudioLatency)
{
    InstallSettingsHooks();
    tVocoraData one, two;
    one.SetSongName("One");
    two.SetSongName("Two");
    EXPECT_NE(SongKeyName(one), SongKeyName(two));
    // A song with no stored key reads as 0.
    EXPECT_EQ(StoredSongKey(SongKeyName(one)), 0);
    StoreSongKey(SongKeyName(one), -3);
    StoreSongKey(SongKeyName(two), 2);
    SaveSettings();
    // Both keys are still there after the rest of the settings has been saved.
    EXPECT_EQ(StoredSongKey(SongKeyName(one)), -3);
    EXPECT_EQ(StoredSongKey(SongKeyName(two)), 2);
    // Storing 0 removes the song's value instead of writing 0.
    StoreSongKey(SongKeyName(two), 0);
    EXPECT_FALSE(tSettingsStore().HasValue("SongKeys", SongKeyName(two))) << "the song's own key is not stored";

    // The latency is clamped to -500..500 ms: -900 becomes -500, 700 becomes 500, and 120 passes
    // unchanged.
    for (const auto &[stored, applied] : {std::pair{120, 120}, std::pair{-900, -500}, std::pair{700, 500}}) {
        Settings().AudioLatency = stored;
        ApplySettings(Settings());
        EXPECT_EQ(PlaybackOptions().AudioLatencyMs, applied);
    }
    // The song-key hooks and the global record are cleared, and the defaults are applied again so
    // that playback options go back to their defaults.
    SetSongKeyStore(nullptr, nullptr);
    Settings() = tSettingsClass();
    ApplySettings(Settings());
}

TEST_F(SettingsFolders, LoadCorrectsOutOfRangeValuesAndDropsMissingRecentFiles)
{
    const std::string first = Touch("first.vrd");
    const std::string third = Touch("third.vrd");
    const std::string afterEnd = Touch("after-end.vrd");
    {
        tSettingsStore store;
        // Each value written here is out of range, missing or not a number, and the load must
        // correct it.
        store.WriteInteger("MiscSettings", "Early", 50);
        store.WriteInteger("MiscSettings", "BounceHeightinPercent", 0);
        store.WriteText("FileSelector", "FileSelPath", "");
        store.WriteText("Recent Loaded Files", "File 1", "  " + first + " ");
        store.WriteText("Recent Loaded Files", "File 2", (Home() + "/deleted.vrd").toStdString());
        store.WriteText("Recent Loaded Files", "File 3", third);
        store.WriteText("Recent Loaded Files", "File 4", "");
        // This file exists, but it comes after the empty File 4, so it is never read.
        store.WriteText("Recent Loaded Files", "File 5", afterEnd);
        store.WriteText("Timings Editor Font", "Font Name", std::string(40, 'N'));
        store.WriteInteger("Timings Editor Font", "Font Attributes", 0x3F);
        store.WriteText("MiscSettings", "Priority", "high");
    }
    tSettingsStore store;
    tSettingsClass s;
    LoadSettings(store, s);
    // An Early of 50 is raised to 100.
    EXPECT_EQ(s.Early, 100);
    EXPECT_EQ(s.BounceHeightinPercent, 80);
    EXPECT_EQ(s.FileSelPath, std::filesystem::current_path().string()) << "empty means the current folder";
    EXPECT_EQ(s.RecentFiles, (std::vector<std::string>{first, third}))
        << "trimmed, missing files dropped, reading stops at the first empty entry";
    // The 40-character font name is cut to 31 characters.
    EXPECT_EQ(s.TimingsEditorFont.Name, std::string(31, 'N'));
    // 0x3F is loaded as 0x0F, which matches keeping only the low four bits.
    EXPECT_EQ(s.TimingsEditorFont.Attributes, 0x0F);
    EXPECT_EQ(s.Priority, 3) << "not a number reads as the default";
    EXPECT_EQ(s.PlayMon, "Display0") << "the first monitor by default";

    // A negative height is replaced by the same 80 as zero, when loading again from the same open
    // store.
    store.WriteInteger("MiscSettings", "BounceHeightinPercent", -4);
    LoadSettings(store, s);
    EXPECT_EQ(s.BounceHeightinPercent, 80);
}

TEST_F(SettingsFolders, ResetKeepsTemplatesAndLoadsDefaults)
{
    tSettingsStore store;
    SaveSettings(store, NonDefaultSettings(Touch("x.vrd")));
    // A template of 914 bytes and a value of a section the record does not hold are added, to see
    // which of them a reset clears.
    store.WriteBinary("Templates", "Party", tSettingsBytes(914, 1));
    store.WriteInteger("VoiceRem", "ReverbLevel", 9);
    // The empty path gives a recent list holding one empty entry, which the reset must empty.
    tSettingsClass s = NonDefaultSettings("");
    ResetSettingsToDefaults(store, s);
    EXPECT_EQ(s.Early, 800);
    EXPECT_EQ(s.Language, "default");
    EXPECT_TRUE(s.RecentFiles.empty());
    EXPECT_EQ(PlayerOrderToText(s.Player2Order), kDefaultPlayer2Order);
    // The reset clears the VoiceRem value but keeps the Templates value with all its bytes.
    EXPECT_FALSE(store.HasValue("VoiceRem", "ReverbLevel"));
    EXPECT_EQ(store.ReadBinary("Templates", "Party").size(), 914);
}

TEST_F(SettingsFolders, FileTypesRegisteredForTheUserOncePerVersion)
{
    // A user's own association that must survive.
    QDir().mkpath(Home() + "/config");
    {
        // The user's file maps the song type to old.desktop and holds entries for other types in
        // two sections, to check what registration replaces and what it keeps.
        std::ofstream list((Home() + "/config/mimeapps.list").toStdString());
        list << "[Default Applications]\ntext/plain=editor.desktop;\n" << kSongMimeType << "=old.desktop;\n"
             << "[Added Associations]\nimage/png=viewer.desktop;\n";
    }
    tSettingsStore store;
    tSettingsClass s;
    LoadSettings(store, s);
    // Loading settings registers the file types on its own and records that under
    // TypesRegisteredKey().
    EXPECT_EQ(store.ReadText(TypesRegisteredKey(), "TypesRegistered", ""), "1");

    const QString apps = Home() + "/data/applications/";
    QFile play(apps + "vocora-play.desktop");
    ASSERT_TRUE(play.open(QIODevice::ReadOnly));
    const QString entry = QString::fromUtf8(play.readAll());
    EXPECT_TRUE(entry.contains("MimeType=application/x-vocora-song;"));
    EXPECT_TRUE(entry.contains(QString::fromStdString("Exec=\"" + GetProgramPath().string() + "\" %f /PLAY")));
    for (const char *file : {"vocora.desktop", "vocora-edit.desktop", "vocora-import.desktop", "vocora-show.desktop",
                             "vocora-batch.desktop"})
        EXPECT_TRUE(QFile::exists(apps + file)) << file;
    QFile import(apps + "vocora-import.desktop");
    ASSERT_TRUE(import.open(QIODevice::ReadOnly));
    EXPECT_TRUE(import.readAll().contains("MimeType=audio/midi;application/x-vocora-kok;"));
    EXPECT_TRUE(QFile::exists(Home() + "/data/mime/packages/vocora.xml"));

    QFile list(Home() + "/config/mimeapps.list");
    ASSERT_TRUE(list.open(QIODevice::ReadOnly));
    const QString defaults = QString::fromUtf8(list.readAll());
    EXPECT_TRUE(defaults.contains("text/plain=editor.desktop;"));
    EXPECT_TRUE(defaults.contains("application/x-vocora-song=vocora-play.desktop;"));
    // The song type's old default is replaced, not added beside the new one.
    EXPECT_FALSE(defaults.contains("old.desktop"));
    EXPECT_TRUE(defaults.contains("application/x-vocora-playlist=vocora-show.desktop;"));
    // The playlist default is added under [Default Applications], which comes before [Added
    // Associations].
    EXPECT_LT(defaults.indexOf("vocora-show"), defaults.indexOf("[Added Associations]"));
    EXPECT_TRUE(defaults.contains("image/png=viewer.desktop;"));

    // Registered for this version: the next start leaves the files alone.
    QFile::remove(apps + "vocora-play.desktop");
    // The TypesRegistered value is set, so a second load writes no desktop files and the removed
    // one is not created again.
    LoadSettings(store, s);
    EXPECT_FALSE(QFile::exists(apps + "vocora-play.desktop"));
}

TEST(FileTypes, ExecLineQuotesThePathByTheDesktopEntryRules)
{
    EXPECT_EQ(DesktopExecLine("/opt/my apps/vocora", "/EDIT"), "\"/opt/my apps/vocora\" %f /EDIT");
    EXPECT_EQ(DesktopExecLine("/o$d/\"q\"/b\\s/100%", "/PLAY"),
              "\"/o\\\\$d/\\\\\"q\\\\\"/b\\\\\\\\s/100%%\" %f /PLAY");
}

TEST_F(SettingsFolders, FailedRegistrationIsTriedAgainAtTheNextStart)
{
    // The data folder is a file: nothing can be written under it.
    Touch("data");
    tSettingsStore store;
    // Registration fails, so TypesRegistered is not written and the next start tries again.
    EXPECT_FALSE(RegisterFileTypes(store));
    EXPECT_FALSE(store.HasValue(TypesRegisteredKey(), "TypesRegistered"));
    // The program path is written even when registration fails.
    EXPECT_EQ(store.ReadText("ExternalControls", "VocoraEXE", ""), GetProgramPath().string());
}

TEST_F(SettingsFolders, TemplatesAreBinaryValuesOfTheStore)
{
    auto templates = MakeTemplateStore();
    const tTemplateBytes record(kTemplateRecordSize, 0x5A);
    templates->Write("Rock/Pop 100%", record);
    templates->Write("Ballad", {1, 2, 3});
    // Names are listed in name order, not in the order they were written: Ballad comes before
    // Rock/Pop.
    EXPECT_EQ(templates->Names(), (std::vector<std::string>{"Ballad", "Rock/Pop 100%"}));
    // A second store made afresh reads the same record, so the templates are kept in the settings
    // file, not in the store object.
    EXPECT_EQ(MakeTemplateStore()->Read("Rock/Pop 100%"), record) << "kept in the user's store";
    tSettingsStore store;
    EXPECT_EQ(store.ValueNames("Templates").size(), 2) << "a / in a name opens no other key";
    templates->Delete("Ballad");
    // A deleted template reads as no value, not as an empty byte list.
    EXPECT_FALSE(templates->Read("Ballad").has_value());
}

// A back end whose engine is installed is on by default; the engine is looked
// for where the loader looks, never loaded to find out.
TEST(BackEndDefaults, AnEngineCountsAsInstalledWhenTheLoaderWouldFindIt)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // A file with the library's name but no library inside: finding it must not depend on loading
    // it.
    std::ofstream(folder.filePath("libnot-a-real-engine.so.7").toStdString()) << "not a library";
    const QByteArray saved = qgetenv("LD_LIBRARY_PATH");
    // The first entry does not exist, so the search has to go on to the next folder in the list.
    qputenv("LD_LIBRARY_PATH", "/nowhere:" + folder.path().toUtf8());

    tBackEndDescriptor engine;
    engine.EngineLibraries = {"libnot-a-real-engine.so.7"};
    EXPECT_TRUE(BackEndEngineInstalled(engine)) << "found through LD_LIBRARY_PATH, although it would not load";
    engine.EngineLibraries = {"libc.so.6"};
    EXPECT_TRUE(BackEndEngineInstalled(engine)) << "found beside the C library";
    engine.EngineLibraries = {"libnothing-by-this-name.so.1"};
    EXPECT_FALSE(BackEndEngineInstalled(engine));

    // The old LD_LIBRARY_PATH is put back, or removed when it was not set before, so other tests
    // see it as it was.
    if (saved.isNull())
        qunsetenv("LD_LIBRARY_PATH");
    else
        qputenv("LD_LIBRARY_PATH", saved);
}
