// The preferences dialog on a settings file of its own: every control's
// round trip through the file, Cancel, Reset, the back-end pages and the
// language question.
#include "app/PreferencesDialog.h"
#include "app/SettingsFile.h"
#include "editor/TimeSpinEdit.h"
#include "players/BackEndTable.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "ui/HelpButton.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <fstream>
#include <set>

using namespace vocora;
using vocora::test::tBoxAnswerer;

namespace {

// Reads the whole file as raw bytes so the Cancel test can compare byte for byte; a file that
// cannot be opened yields an empty string.
std::string FileBytes(const std::filesystem::path &file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each test gets a fresh temporary home, a settings store on its own ini file and a record that
// has already been loaded and saved once, so tests do not share state.
class Preferences : public testing::Test {
protected:
    void SetUp() override
    {
        // Points the XDG config and data locations into the temporary directory, so nothing the
        // program resolves through them touches the real user's files.
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        file_ = (home_.path() + "/Vocora.ini").toStdString();
        store_ = std::make_unique<tSettingsStore>(file_);
        // A user's file as a run leaves it: read once (which registers the
        // file types) and saved.
        LoadSettings(*store_, settings_);
        // Saving right after loading puts the file in the store's own layout, so later byte
        // comparisons and reloads start from a normal file.
        SaveSettings(*store_, settings_);
        // Every test starts with the default language, and TearDown sets it again, so a test that
        // changes it cannot affect the next one.
        SetProgramLanguage("default");
    }
    void TearDown() override
    {
        SetProgramLanguage("default");
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    // Builds the dialog's environment from four callbacks: an installed check driven by missing_,
    // a fixed pair of drive roots, a restart that is only counted, and a fourth that always
    // answers true.
    tPrefsEnvironment Environment()
    {
        return {[this](uint8_t id) { return !missing_.contains(id); },
                [] { return std::vector<std::string>{"D:\\", "E:\\"}; },
                [this] {
                    // Counting restart requests lets tests assert that Save asked for a restart
                    // only when the user answered OK.
                    ++restarts_;
                    return true;
                },
                [] { return true; }};
    }
    std::unique_ptr<TPrefsFm> Open()
    {
        // The dialog works on the fixture's store and on settings_ itself, so tests can see live
        // changes in settings_ before any save.
        return std::make_unique<TPrefsFm>(*store_, settings_, nullptr, Environment());
    }
    // Reading through a separate store gives what is on disk after a save, independent of what
    // store_ still holds.
    tSettingsClass Reloaded()
    {
        tSettingsStore fresh(file_);
        tSettingsClass s;
        LoadSettings(fresh, s);
        return s;
    }

    // The temporary directory and everything under it are removed when the fixture is destroyed.
    QTemporaryDir home_;
    std::filesystem::path file_;
    std::unique_ptr<tSettingsStore> store_;
    tSettingsClass settings_;
    // Back end ids listed here are reported as not installed by Environment().
    std::set<uint8_t> missing_;
    int restarts_ = 0;
};

// One row of the round-trip table: Control labels the trace, Change alters one widget, and Saved
// checks the reloaded record for that change.
struct tRoundTrip {
    const char *Control;
    std::function<void(TPrefsFm &)> Change;
    std::function<bool(const tSettingsClass &)> Saved;
};

} // namespace

// Every control: changed, saved, read back from the file.
TEST_F(Preferences, EveryControlReachesTheSettingsFile)
{
    // A real file at the Winamp path keeps the Winamp back end from being switched off as a
    // missing program, so its page's controls can round-trip.
    const std::string exe = (home_.path() + "/winamp").toStdString();
    std::ofstream(exe) << "#!/bin/sh\n";
    settings_.WinampEXE = exe;
    SaveSettings(*store_, settings_);

    // Every value is chosen to differ from what the file already holds, which the loop checks
    // before each change.
    const std::vector<tRoundTrip> table = {
        {"FontSize", [](TPrefsFm &f) { f.FontSize->setValue(33); },
         [](const tSettingsClass &s) { return s.TimingsEditorFont.Size == 33; }},
        {"DevMode2", [](TPrefsFm &f) { f.DevMode[2]->setChecked(true); },
         [](const tSettingsClass &s) { return s.GraphicsMode == 2; }},
        {"BCount", [](TPrefsFm &f) { f.BCount->setValue(12); }, [](const tSettingsClass &s) { return s.Bounce == 12; }},
        {"BounceHeight", [](TPrefsFm &f) { f.BounceHeight->setText("12.5"); },
         [](const tSettingsClass &s) { return s.BounceHeightinPercent == 125; }},
        {"TBounce", [](TPrefsFm &f) { f.TBounce->setChecked(false); },
         [](const tSettingsClass &s) { return !s.TrueBounce; }},
        {"TimeAvail", [](TPrefsFm &f) { f.TimeAvail->SetTime(3500); },
         [](const tSettingsClass &s) { return s.MinTimePlay == 3500; }},
        {"Lin", [](TPrefsFm &f) { f.Lin->SetTime(700); }, [](const tSettingsClass &s) { return s.LeadIN == 700; }},
        {"Lout", [](TPrefsFm &f) { f.Lout->SetTime(900); }, [](const tSettingsClass &s) { return s.LeadOut == 900; }},
        {"Sconscoff", [](TPrefsFm &f) { f.Sconscoff->SetTime(1500); },
         [](const tSettingsClass &s) { return s.ScrollTime == 1500; }},
        {"UNR", [](TPrefsFm &f) { f.UNR->setChecked(false); }, [](const tSettingsClass &s) { return !s.NiceWordwrap; }},
        {"r2ld", [](TPrefsFm &f) { f.r2ld->setChecked(true); }, [](const tSettingsClass &s) { return s.R2LReading; }},
        {"MultiByte", [](TPrefsFm &f) { f.MultiByte->setChecked(false); },
         [](const tSettingsClass &s) { return !s.UseMultibyte; }},
        {"AltDrawing", [](TPrefsFm &f) { f.AltDrawing->setChecked(true); },
         [](const tSettingsClass &s) { return s.AltDrawingMode; }},
        {"MultiLineOff", [](TPrefsFm &f) { f.MultiLineOff->setChecked(true); },
         [](const tSettingsClass &s) { return !s.MultiLineDisplay && !s.PreviewEnabled; }},
        {"MultiLineOld", [](TPrefsFm &f) { f.MultiLineOld->setChecked(true); },
         [](const tSettingsClass &s) { return s.MultiLineDisplay && s.PreviewEnabled; }},
        {"HorizAlign", [](TPrefsFm &f) { f.HorizAlign->setCurrentIndex(2); },
         [](const tSettingsClass &s) { return s.PrevAlign == 2; }},
        {"VertAlign", [](TPrefsFm &f) { f.VertAlign->setCurrentIndex(0); },
         [](const tSettingsClass &s) { return !s.PrevDefPos; }},
        {"BlendToBg", [](TPrefsFm &f) { f.BlendToBg->setChecked(true); }, [](const tSettingsClass &s) { return s.BlendBG; }},
        {"HalfFontSize", [](TPrefsFm &f) { f.HalfFontSize->setChecked(false); },
         [](const tSettingsClass &s) { return !s.HalfSize; }},
        {"MultiLineTop", [](TPrefsFm &f) { f.MultiLineTop->setChecked(false); },
         [](const tSettingsClass &s) { return !s.FLTL; }},
        {"PrevFade", [](TPrefsFm &f) { f.PrevFade->setChecked(false); },
         [](const tSettingsClass &s) { return !s.FadeinPreview; }},
        {"Pri", [](TPrefsFm &f) { f.Pri->setValue(42); }, [](const tSettingsClass &s) { return s.Priority == 42; }},
        {"LoPri", [](TPrefsFm &f) { f.LoPri->setChecked(false); }, [](const tSettingsClass &s) { return !s.Mode; }},
        {"UseDrive", [](TPrefsFm &f) { f.UseDrive->setCurrentIndex(1); },
         [](const tSettingsClass &s) { return s.DefaultCDROM == "E"; }},
        {"MCI", [](TPrefsFm &f) { f.PlayerPages[kPlayerMCI].Enabled->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerMCI).Enabled; }},
        {"MCICD", [](TPrefsFm &f) { f.PlayerPages[kPlayerMCI].PlayCDs->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerMCI).PlayCDs; }},
        {"CDR", [](TPrefsFm &f) { f.CDR->setChecked(false); }, [](const tSettingsClass &s) { return !s.CDReject; }},
        {"MCIPlayer", [](TPrefsFm &f) { f.PlayerPages[kPlayerMCI].Extensions->clear(); f.PlayerPages[kPlayerMCI].Extensions->addItems({".mid", ".kar"}); },
         [](const tSettingsClass &s) { return s.BackEnds.at(kPlayerMCI).Extensions == ".mid|.kar"; }},
        {"SoundFont", [](TPrefsFm &f) { f.SoundFont->setText("/usr/share/sounds/sf2/x.sf2"); },
         [](const tSettingsClass &s) { return s.SoundFont == "/usr/share/sounds/sf2/x.sf2"; }},
        {"WMP", [](TPrefsFm &f) { f.PlayerPages[kPlayerWMP].Enabled->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerWMP).Enabled; }},
        {"WMPCD", [](TPrefsFm &f) { f.PlayerPages[kPlayerWMP].PlayCDs->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerWMP).PlayCDs; }},
        {"WMPPlayer", [](TPrefsFm &f) { f.PlayerPages[kPlayerWMP].Extensions->addItem(".webm"); },
         [](const tSettingsClass &s) { return s.BackEnds.at(kPlayerWMP).Extensions.ends_with("|.webm"); }},
        {"wmpVersion", [](TPrefsFm &f) { f.wmpVersion->setCurrentIndex(1); },
         [](const tSettingsClass &s) { return s.WMPForce == 9; }},
        {"DShow", [](TPrefsFm &f) { f.PlayerPages[kPlayerDirectShow].Enabled->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerDirectShow).Enabled; }},
        {"DirectShowFormats", [](TPrefsFm &f) { f.PlayerPages[kPlayerDirectShow].Extensions->clear(); },
         [](const tSettingsClass &s) { return s.BackEnds.at(kPlayerDirectShow).Extensions.empty(); }},
        {"WA", [](TPrefsFm &f) { f.PlayerPages[kPlayerWinamp].Enabled->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerWinamp).Enabled; }},
        {"WinampPlayer", [](TPrefsFm &f) { f.PlayerPages[kPlayerWinamp].Extensions->addItem(".opus"); },
         [](const tSettingsClass &s) { return s.BackEnds.at(kPlayerWinamp).Extensions.ends_with("|.opus"); }},
        {"WATweek", [](TPrefsFm &f) { f.WATweek->setChecked(false); },
         [](const tSettingsClass &s) { return !s.VocoraDoesTimings; }},
        {"WEXE", [](TPrefsFm &f) { f.WEXE->setText("/opt/player/mpv"); },
         [](const tSettingsClass &s) { return s.WinampEXE == "/opt/player/mpv"; }},
        {"QT", [](TPrefsFm &f) { f.PlayerPages[kPlayerQuickTime].Enabled->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BackEnds.at(kPlayerQuickTime).Enabled; }},
        {"QuicktimePlayer", [](TPrefsFm &f) { f.PlayerPages[kPlayerQuickTime].Extensions->addItem(".mov2"); },
         [](const tSettingsClass &s) { return s.BackEnds.at(kPlayerQuickTime).Extensions.ends_with("|.mov2"); }},
        {"FullScreenPlayback", [](TPrefsFm &f) { f.FullScreenPlayback->setChecked(false); },
         [](const tSettingsClass &s) { return !s.FullScreen; }},
        {"BGBMP", [](TPrefsFm &f) { f.BGBMP->setText("/pictures/stage.png"); },
         [](const tSettingsClass &s) { return s.BgScreenFileName == "/pictures/stage.png"; }},
        {"BGTile", [](TPrefsFm &f) { f.BGTile->setChecked(true); },
         [](const tSettingsClass &s) { return s.ScreenStretchMode == 1; }},
        {"BGStr", [](TPrefsFm &f) { f.BGStr->setChecked(true); },
         [](const tSettingsClass &s) { return s.ScreenStretchMode == 2; }},
        {"MaintainBGAspect", [](TPrefsFm &f) { f.MaintainBGAspect->setChecked(false); },
         [](const tSettingsClass &s) { return !s.BgMaintainAspect; }},
        {"HideTask", [](TPrefsFm &f) { f.HideTask->setChecked(false); },
         [](const tSettingsClass &s) { return !s.HideTaskbar; }},
        {"SkipTimes", [](TPrefsFm &f) { f.SkipTimes->setChecked(true); },
         [](const tSettingsClass &s) { return s.SkipBlankLines; }},
        {"DW", [](TPrefsFm &f) { f.DW->setChecked(true); }, [](const tSettingsClass &s) { return s.DelayWait; }},
        {"RL", [](TPrefsFm &f) { f.RL->setChecked(false); },
         [](const tSettingsClass &s) { return !s.RemoveLyricsAtSongEnd; }},
        {"ShowFirsts", [](TPrefsFm &f) { f.ShowFirsts->setChecked(true); },
         [](const tSettingsClass &s) { return s.ShowFirstLine; }},
        {"UseWinFS", [](TPrefsFm &f) { f.UseWinFS->setChecked(true); }, [](const tSettingsClass &s) { return s.UseWinFS; }},
        {"framerate", [](TPrefsFm &f) { f.framerate->setChecked(true); },
         [](const tSettingsClass &s) { return s.Framerate; }},
        {"TitleMouse", [](TPrefsFm &f) { f.TitleMouse->setChecked(true); },
         [](const tSettingsClass &s) { return s.TitleClickWait; }},
        {"AudioLatency", [](TPrefsFm &f) { f.AudioLatency->setValue(180); },
         [](const tSettingsClass &s) { return s.AudioLatency == 180; }},
        {"ShrinkControls", [](TPrefsFm &f) { f.ShrinkControls->setChecked(true); },
         [](const tSettingsClass &s) { return s.ShrinkPlaybackControls; }},
        {"ECEnable", [](TPrefsFm &f) { f.ECEnable->setChecked(true); },
         [](const tSettingsClass &s) { return s.EnableControls; }},
        {"AutoLoad", [](TPrefsFm &f) { f.AutoLoad->setChecked(true); },
         [](const tSettingsClass &s) { return s.RemoteEnabled; }},
        {"Device", [](TPrefsFm &f) { f.Device->setCurrentText("COM2"); },
         [](const tSettingsClass &s) { return s.EnablePort == "COM2"; }},
        {"E1", [](TPrefsFm &f) { f.E[1]->setChecked(true); }, [](const tSettingsClass &s) { return s.Enable[1]; }},
        {"D2", [](TPrefsFm &f) { f.D[2]->setText("0A0D"); }, [](const tSettingsClass &s) { return s.SendData[2] == "0A0D"; }},
        {"LyricsEarly", [](TPrefsFm &f) { f.LyricsEarly->setValue(1200); },
         [](const tSettingsClass &s) { return s.Early == 1200; }},
        {"IMin", [](TPrefsFm &f) { f.IMin->setValue(10); }, [](const tSettingsClass &s) { return s.EndEarlyMin == 10; }},
        {"IMax", [](TPrefsFm &f) { f.IMax->setValue(900); }, [](const tSettingsClass &s) { return s.EndEarlyMax == 900; }},
        {"PixAdd", [](TPrefsFm &f) { f.PixAdd->setValue(31); }, [](const tSettingsClass &s) { return s.AddPixels == 31; }},
        {"Language", [](TPrefsFm &f) {
             // Picks the language row by the start of its shown text; saving it raises the restart
             // question answered below.
             for (int i = 0; i < f.Language->count(); ++i)
                 if (f.Language->item(i)->text().startsWith("Deutsch"))
                     f.Language->setCurrentRow(i);
         },
         [](const tSettingsClass &s) { return s.Language == "deutsch"; }},
    };
    // Cancel refuses the single restart, so restarts_ stays 0 and the program language does not
    // change during the run.
    tBoxAnswerer answerer({"Cancel"}); // the restart question after the language
    // Each row opens a fresh dialog and saves, so earlier changes build up in the file while each
    // row checks only its own field.
    for (const tRoundTrip &row : table) {
        SCOPED_TRACE(row.Control);
        const tSettingsClass before = Reloaded();
        // Failing here means the row would pass without the dialog doing anything, because the
        // value was already in the file.
        EXPECT_FALSE(row.Saved(before)) << "already so before the change";
        auto form = Open();
        row.Change(*form);
        // Saving must also accept the dialog, as the next line checks.
        form->SaveClick();
        EXPECT_EQ(form->result(), QDialog::Accepted);
        const tSettingsClass after = Reloaded();
        EXPECT_TRUE(row.Saved(after));
    }
    EXPECT_EQ(restarts_, 0);
    ASSERT_EQ(answerer.Seen.size(), 1u);
    EXPECT_TRUE(answerer.Seen[0].Text.startsWith("Language has been changed. Please restart Vocora"));
    // The new language is only written to the file; the texts in use stay on the default until the
    // program restarts.
    EXPECT_EQ(ProgramLanguage(), "default") << "the old texts stay until the next start";
}

TEST_F(Preferences, CancelLeavesTheFileByteForByteAndUndoesTheFontChanges)
{
    // Snapshots the file bytes and the record before the dialog is opened, so Cancel can be
    // checked against both.
    const std::string before = FileBytes(file_);
    const tSettingsClass saved = settings_;
    auto form = Open();
    // The font size and colour reach the record at once...
    form->FontSize->setValue(40);
    // The font size is written into settings_ at once and shown in the sample text's label.
    EXPECT_EQ(settings_.TimingsEditorFont.Size, 40);
    EXPECT_TRUE(form->NonHighlight->text().endsWith("40"));
    // The colour dialog is modal, so this timer runs inside its event loop, picks a colour and
    // accepts it, which lets click() below return.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<QColorDialog *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->setCurrentColor(QColor(1, 2, 3));
        dialog->accept();
    });
    form->Button12->click();
    EXPECT_EQ(settings_.AltColor, RGB(1, 2, 3));
    // ...the others only on saving.
    form->BCount->setValue(29);
    form->ECEnable->setChecked(true);
    form->PlayerPages[kPlayerMCI].Extensions->clear();
    form->MoveOrder(1);
    EXPECT_EQ(settings_.Bounce, saved.Bounce);
    // Cancel must reject the dialog and put back the font and colour that had already reached the
    // record.
    form->Button14->click();
    EXPECT_EQ(form->result(), QDialog::Rejected);
    EXPECT_EQ(settings_.TimingsEditorFont, saved.TimingsEditorFont);
    EXPECT_EQ(settings_.AltColor, saved.AltColor);
    // Destroying the store makes it write what it holds, so matching bytes prove Cancel left
    // nothing behind in the store either.
    store_.reset(); // a store that goes away writes what it holds
    EXPECT_EQ(FileBytes(file_), before);
}

TEST_F(Preferences, ResetAsksThenLoadsTheDefaults)
{
    // Values that differ from the defaults are saved first, so Reset's effect can be seen in the
    // controls and on disk.
    settings_.Bounce = 20;
    settings_.EnableControls = true;
    SaveSettings(*store_, settings_);
    auto form = Open();
    ASSERT_EQ(form->BCount->value(), 20);
    {
        // Cancel on the confirmation box must leave the controls as they were.
        tBoxAnswerer answerer({"Cancel"});
        form->Button5->click();
        ASSERT_EQ(answerer.Seen.size(), 1u);
        EXPECT_EQ(answerer.Seen[0].Text, "Reset preferences to defaults? Are you sure?");
        EXPECT_EQ(answerer.Seen[0].Caption, "Reset to Defaults");
    }
    EXPECT_EQ(form->BCount->value(), 20);
    {
        // Answering OK loads the defaults into the controls and writes them to the file without a
        // Save click, as the reload below checks.
        tBoxAnswerer answerer({"OK"});
        form->Button5->click();
    }
    EXPECT_EQ(form->BCount->value(), tSettingsClass().Bounce);
    EXPECT_FALSE(form->ECEnable->isChecked());
    EXPECT_EQ(Reloaded().Bounce, tSettingsClass().Bounce);
}

TEST_F(Preferences, BackEndOrderRowsMoveAndSave)
{
    auto form = Open();
    QStringList rows;
    for (int i = 0; i < form->PlayerOrder->count(); ++i)
        rows << form->PlayerOrder->item(i)->text();
    // The rows start in the default order, with MCI at row 3.
    EXPECT_EQ(rows, QStringList({"Nullsoft Winamp", "DirectShow", "Windows Media Player", "MCI Player",
                                 "Apple Quicktime"}));
    // A row's state follows its page's check box.
    form->PlayerPages[kPlayerMCI].Enabled->setChecked(false);
    // Each row keeps its state text under Qt::UserRole + 1, and that text follows its page's check
    // box.
    EXPECT_EQ(form->PlayerOrder->item(3)->data(Qt::UserRole + 1).toString(), "Disabled");
    EXPECT_EQ(form->PlayerOrder->item(0)->data(Qt::UserRole + 1).toString(), "Enabled");

    form->PlayerOrder->setCurrentRow(0);
    form->MoveUp->click(); // not from the first row
    EXPECT_EQ(form->WorkingOrder()[0], kPlayerWinamp);
    // MCI moves from row 3 to row 2 and stays selected; the move down from the last row does
    // nothing, so the saved order is Winamp, DirectShow, MCI, WMP, QuickTime.
    form->PlayerOrder->setCurrentRow(3);
    form->MoveUp->click();
    EXPECT_EQ(form->PlayerOrder->currentRow(), 2) << "the selection moves with the row";
    form->PlayerOrder->setCurrentRow(4);
    form->MoveDown->click(); // not from the last row
    form->SaveClick();
    EXPECT_EQ(store_->ReadText("MiscSettings", "Player2Order", ""), "15234");

    // A double click opens the back end's page.
    auto reopened = Open();
    // After the saved order is reloaded, MCI is at row 2, and double-clicking it opens page 8,
    // MCI's page.
    QListWidgetItem *mci = reopened->PlayerOrder->item(2);
    emit reopened->PlayerOrder->itemDoubleClicked(mci);
    EXPECT_EQ(reopened->CurrentPage(), 8);
}

TEST_F(Preferences, ABackEndThatIsNotInstalledIsShownOffWithItsNotice)
{
    // QuickTime and DirectShow are reported missing, and the Winamp path names no file, so those
    // three back ends should load switched off.
    missing_ = {kPlayerQuickTime, kPlayerDirectShow};
    ASSERT_TRUE(settings_.BackEnds[kPlayerQuickTime].Enabled);
    settings_.WinampEXE = "/nowhere/winamp";
    SaveSettings(*store_, settings_);
    auto form = Open();
    // The dialog must be shown for isVisible() to say anything about the notices.
    form->show();
    EXPECT_FALSE(form->PlayerPages[kPlayerQuickTime].Enabled->isChecked());
    EXPECT_FALSE(form->PlayerPages[kPlayerQuickTime].Extensions->isEnabled());
    EXPECT_FALSE(form->PlayerPages[kPlayerDirectShow].Enabled->isChecked());
    EXPECT_TRUE(form->PlayerPages[kPlayerWMP].Enabled->isChecked());
    EXPECT_FALSE(form->PlayerPages[kPlayerWinamp].Enabled->isChecked()) << "its program is missing";
    // Pages 11, 15 and 10 show their back end's notice; page 9 belongs to an installed back end
    // and shows none.
    form->SelectPage(11);
    EXPECT_TRUE(form->NoQuicktime->isVisible());
    auto *link = form->NoQuicktime->findChild<QLabel *>("NoQuicktimeLink");
    ASSERT_NE(link, nullptr);
    EXPECT_TRUE(link->isEnabled()) << "the notice stays usable on a page switched off";
    form->SelectPage(15);
    EXPECT_TRUE(form->DSError->isVisible());
    form->SelectPage(9);
    EXPECT_FALSE(form->NoMediaPlayer->isVisible());
    form->SelectPage(10);
    EXPECT_TRUE(form->NoExe->isVisible());
    form->SaveClick();
    // Saving writes the off state of the missing back end into the file.
    EXPECT_FALSE(Reloaded().BackEnds.at(kPlayerQuickTime).Enabled);
}

// A back end offers CD tracks only when it can play them; Winamp's remote
// control cannot, yet the flag a user's file holds for it survives a save.
TEST_F(Preferences, OnlyBackEndsThatPlayCDsOfferThem)
{
    // The Winamp flag is cleared in the file, so the final check shows that a flag its page hides
    // still survives a save.
    settings_.BackEnds[kPlayerWinamp].PlayCDs = false;
    SaveSettings(*store_, settings_);
    auto form = Open();
    form->show();
    const struct {
        int Page;
        uint8_t Id;
        bool Offers;
    } cases[] = {{8, kPlayerMCI, true},       {9, kPlayerWMP, true},        {10, kPlayerWinamp, false},
                 {11, kPlayerQuickTime, false}, {15, kPlayerDirectShow, false}};
    for (const auto &c : cases) {
        // A page counts as offering CD playback when it has a visible check box with that text;
        // selecting the page first makes visibility meaningful.
        form->SelectPage(c.Page);
        bool offered = false;
        for (QCheckBox *box : form->PlayerPages.at(c.Id).Page->findChildren<QCheckBox *>())
            offered = offered || (box->isVisible() && box->text() == "Play audio CDs with this player");
        EXPECT_EQ(offered, c.Offers) << PlayerName(c.Id);
    }
    form->SaveClick();
    EXPECT_FALSE(Reloaded().BackEnds.at(kPlayerWinamp).PlayCDs);
}

TEST_F(Preferences, TypedExtensionsAndNumbersOutOfRange)
{
    auto form = Open();
    form->show();
    tPlayerPage &mci = form->PlayerPages[kPlayerMCI];
    const int rows = mci.Extensions->count();
    // With no scripted answers the answerer records every box it sees, so an empty list below
    // proves the first add raised none.
    tBoxAnswerer answerer;
    mci.NewExtension->setText("kar2");
    mci.Add->click();
    ASSERT_EQ(mci.Extensions->count(), rows + 1);
    EXPECT_EQ(mci.Extensions->item(rows)->text(), ".kar2");
    EXPECT_TRUE(answerer.Seen.empty());
    // "." is refused as invalid and the repeated "kar2" as already in use, each with its own
    // message and no new row.
    for (const char *typed : {".", "kar2"}) {
        mci.NewExtension->setText(typed);
        mci.Add->click();
    }
    EXPECT_EQ(mci.Extensions->count(), rows + 1);
    ASSERT_EQ(answerer.Seen.size(), 2u);
    EXPECT_EQ(answerer.Seen[0].Text, "Error, this file extension is invalid.");
    EXPECT_EQ(answerer.Seen[1].Text, "Error, this file extension is already in use by this player...");
    EXPECT_EQ(answerer.Seen[1].Caption, "Error");

    // Typing past a range is refused; a bounce height that is no number
    // keeps the stored one.
    form->SelectPage(14);
    // Typed key by key, a value past the spin box's maximum is refused, so the value stays at 1000
    // or below.
    form->IMax->clear();
    QTest::keyClicks(form->IMax, "5000");
    EXPECT_LE(form->IMax->value(), 1000);
    // Setting 5 leaves the control at 100, its lowest allowed value.
    form->LyricsEarly->setValue(5);
    EXPECT_EQ(form->LyricsEarly->value(), 100);
    // An empty bounce height keeps the stored value instead of saving zero.
    form->BounceHeight->setText("");
    form->SaveClick();
    const tSettingsClass s = Reloaded();
    EXPECT_LE(s.EndEarlyMax, 1000);
    EXPECT_EQ(s.Early, 100);
    EXPECT_EQ(s.BounceHeightinPercent, settings_.BounceHeightinPercent);
    // The extension added last ends the saved list, after its '|' separator.
    EXPECT_EQ(s.BackEnds.at(kPlayerMCI).Extensions.substr(s.BackEnds.at(kPlayerMCI).Extensions.rfind('|')), "|.kar2");
}

TEST_F(Preferences, PagesFollowTheTreeAndTheControlsTheirSwitches)
{
    // The record is changed without saving; the dialog reads settings_ directly, so these values
    // decide its first state.
    settings_.BounceHeightinPercent = 80;
    settings_.MultiLineDisplay = true;
    settings_.PreviewEnabled = false;
    settings_.Priority = 3;
    auto form = Open();
    EXPECT_EQ(form->windowTitle(), "Vocora Preferences");
    EXPECT_EQ(form->size(), QSize(689, 527));
    EXPECT_EQ(form->CurrentPage(), 0);
    EXPECT_EQ(form->HelpTopic(), "prefs.html");
    EXPECT_EQ(form->BounceHeight->text(), "08.0");
    // Priority 3 is shown as a sleep of 2 milliseconds.
    EXPECT_EQ(form->PriNum->text(), "Sleep for: 2 milliseconds");
    EXPECT_TRUE(form->MultiLineNew->isChecked());
    // The New mode disables the alignment box and enables preview fading; choosing Old swaps both.
    EXPECT_FALSE(form->HorizAlign->isEnabled());
    EXPECT_TRUE(form->PrevFade->isEnabled());
    form->MultiLineOld->setChecked(true);
    EXPECT_TRUE(form->HorizAlign->isEnabled());
    EXPECT_FALSE(form->PrevFade->isEnabled());

    // Every node shows its page, "Media Players" open with its five children.
    QTreeWidgetItem *players = form->PrefSelect->topLevelItem(6);
    ASSERT_EQ(players->text(0), "Media Players");
    EXPECT_TRUE(players->isExpanded());
    EXPECT_EQ(players->childCount(), 5);
    form->PrefSelect->setCurrentItem(players->child(3));
    EXPECT_EQ(form->CurrentPage(), 10);
    EXPECT_EQ(form->HelpTopic(), "prefs7d.html");

    // Every page has its help page.
    for (const auto &entry : TPrefsFm::PageEntries()) {
        form->SelectPage(entry.Page);
        EXPECT_TRUE(form->HELP->isEnabled()) << entry.Name;
    }

    // The wrap example's second line changes with the UNR box, so the two texts show both ways of
    // breaking the line.
    form->UNR->setChecked(false);
    EXPECT_EQ(form->WrapExample2->text(), "mat");
    form->UNR->setChecked(true);
    EXPECT_EQ(form->WrapExample2->text(), "sit on the large mat");

    // CDR is enabled only while MCI is both switched on and set to play CDs.
    form->PlayerPages[kPlayerMCI].PlayCDs->setChecked(true);
    form->PlayerPages[kPlayerMCI].Enabled->setChecked(true);
    EXPECT_TRUE(form->CDR->isEnabled());
    form->PlayerPages[kPlayerMCI].PlayCDs->setChecked(false);
    EXPECT_FALSE(form->CDR->isEnabled());
    // Unchecking E[2] disables both fields of its row, and clearing LoPri disables Pri.
    form->E[2]->setChecked(false);
    EXPECT_FALSE(form->D[2]->isEnabled());
    EXPECT_FALSE(form->T[2]->isEnabled());
    form->LoPri->setChecked(false);
    EXPECT_FALSE(form->Pri->isEnabled());
}

TEST_F(Preferences, AnsweringOKToTheRestartQuestionRestarts)
{
    auto form = Open();
    for (int i = 0; i < form->Language->count(); ++i)
        if (form->Language->item(i)->text().startsWith("Deutsch"))
            form->Language->setCurrentRow(i);
    form->BCount->setValue(17);
    tBoxAnswerer answerer({"OK"});
    form->SaveClick();
    // Answering OK calls the restart callback once, and the language and the other changes are
    // already in the file by then.
    EXPECT_EQ(restarts_, 1);
    ASSERT_EQ(answerer.Seen.size(), 1u);
    EXPECT_EQ(answerer.Seen[0].Caption, "Vocora");
    EXPECT_EQ(Reloaded().Language, "deutsch");
    EXPECT_EQ(Reloaded().Bounce, 17) << "saved before the restart";
}
