// The tip of the day and the windows' German texts and screenshots.
#include "app/PreferencesDialog.h"
#include "app/SettingsFile.h"
#include "app/TipOfTheDay.h"
#include "app/tests/SettingsHome.h"
#include "editor/SongEditor.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/AboutBox.h"
#include "ui/Link.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>

using namespace vocora;

namespace {

// The fixture reuses tSettingsHome, whose store_ and settings_ each test here reads and writes.
class TipOfTheDay : public tSettingsHome {};

} // namespace

TEST_F(TipOfTheDay, NextTipWrapsAndTheIndexSurvivesTheRun)
{
    ASSERT_EQ(TipTexts().size(), 28u);
    // Starting two before the end of the 28 tips: the first click shows index 27, and the second
    // wraps to index 0.
    settings_.TipsIndex = 26;
    {
        Ttip tip(*store_, settings_);
        EXPECT_EQ(tip.windowTitle(), "Vocora - Tip of the Day");
        // Each tip is shown framed as "..." + text + ".".
        EXPECT_EQ(tip.TipTxt->text().toStdString(), "..." + TipTexts()[26] + ".");
        tip.Ok->click();
        EXPECT_EQ(tip.TipTxt->text().toStdString(), "..." + TipTexts()[27] + ".");
        tip.Ok->click(); // after the last tip: the first
        EXPECT_EQ(tip.TipTxt->text().toStdString(), "...you can use more than one monitor with Vocora.");
        // After the wrap Tag holds 1, the index to show next, and that is what the reload below
        // finds in the store.
        EXPECT_EQ(tip.Tag(), 1);
    }
    // Loading into a fresh object proves the index reached the store once the dialog was
    // destroyed, not just settings_.
    tSettingsClass reloaded;
    LoadSettings(*store_, reloaded);
    EXPECT_EQ(reloaded.TipsIndex, 1);
}

TEST_F(TipOfTheDay, AStoredIndexOutsideTheListStartsAgain)
{
    // TipToShow(index, count): an index at or past count starts again at 0; -1 gives count - 1,
    // here 27; an index in range stays as it is.
    EXPECT_EQ(TipToShow(40, 28), 0);
    EXPECT_EQ(TipToShow(28, 28), 0);
    EXPECT_EQ(TipToShow(-1, 28), 27);
    EXPECT_EQ(TipToShow(5, 28), 5);
    // 99 is outside the 28 tips, so the dialog opens on the first tip.
    settings_.TipsIndex = 99; // a longer list of an earlier translation
    Ttip tip(*store_, settings_);
    EXPECT_EQ(tip.TipTxt->text().toStdString(), "..." + TipTexts()[0] + ".");
}

TEST_F(TipOfTheDay, UntickingShowTipsStopsTheTipAtTheNextStart)
{
    ASSERT_TRUE(settings_.TipsEnabled);
    {
        Ttip tip(*store_, settings_);
        EXPECT_TRUE(tip.te->isChecked());
        // Unticking and then pressing Cancel still gives Accepted, and the cleared flag is written
        // to the store.
        tip.te->setChecked(false);
        tip.Cancel->click();
        EXPECT_EQ(tip.result(), QDialog::Accepted);
    }
    tSettingsClass reloaded;
    LoadSettings(*store_, reloaded);
    EXPECT_FALSE(reloaded.TipsEnabled);
}

namespace {

// Every text a window shows in English: captions, hints, items and titles.
QStringList ShownTexts(QWidget *form)
{
    // The list starts with the window title, then gathers each child widget's tooltip plus the
    // text that fits its kind.
    QStringList texts{form->windowTitle()};
    const QList<QWidget *> widgets = form->findChildren<QWidget *>();
    for (QWidget *w : widgets) {
        texts << w->toolTip();
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            texts << b->text();
        else if (auto *l = qobject_cast<QLabel *>(w); l && !qobject_cast<tLink *>(w) && !l->text().startsWith("<a") &&
                                                       w->objectName() != "PriNum") // PriNum: built from two texts; links show addresses
            texts << l->text();
        else if (auto *g = qobject_cast<QGroupBox *>(w))
            texts << g->title();
        else if (auto *c = qobject_cast<QComboBox *>(w); c && w->objectName() != "Device" && w->objectName() != "KarCtrl" &&
                                                          w->objectName() != "KarPlay")
            for (int i = 0; i < c->count(); ++i)
                texts << c->itemText(i);
        else if (auto *t = qobject_cast<QTabWidget *>(w))
            for (int i = 0; i < t->count(); ++i)
                texts << t->tabText(i);
        // For trees other than Libraries, the header texts and column 0 of every item are
        // collected.
        if (auto *tree = qobject_cast<QTreeWidget *>(w); tree && w->objectName() != "Libraries") {
            for (int i = 0; i < tree->headerItem()->columnCount(); ++i)
                texts << tree->headerItem()->text(i);
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                texts << (*it)->text(0);
        } else if (tree) { // the libraries: what each is used for
            // Libraries contributes only column 1 of each item.
            for (QTreeWidgetItemIterator it(tree); *it; ++it)
                texts << (*it)->text(1);
        }
        // Only the lists named Tips and Intro have their items collected.
        if (auto *list = qobject_cast<QListWidget *>(w); list && (w->objectName() == "Tips" || w->objectName() == "Intro"))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
    }
    return texts;
}

} // namespace

// Every text of the new windows has a German entry.
TEST_F(TipOfTheDay, EveryTextOfTheseWindowsHasAGermanEntry)
{
    tTranslator german;
    // Loads the German texts from the source tree's languages folder.
    german.Configure(std::filesystem::path(VOCORA_SOURCE_DIR) / "languages", "deutsch");
    ASSERT_TRUE(german.LoadLanguage());
    // Names, numbers and words German shares.
    const QSet<QString> same = {"...", "DirectShow", "Windows Media Player", "Nullsoft Winamp", "Apple Quicktime",
                                "OK", "Version", "Version:", "Vocora", "Help", "Test"};
    // The four callbacks return false or an empty list here; the text check does not depend on
    // them.
    TPrefsFm prefs(*store_, settings_, nullptr,
                   {[](uint8_t) { return false; }, [] { return std::vector<std::string>{}; }, [] { return false; },
                    [] { return false; }});
    Ttip tip(*store_, settings_);
    TAboutfm about;
    for (QWidget *form : {static_cast<QWidget *>(&prefs), static_cast<QWidget *>(&tip),
                          static_cast<QWidget *>(&about)})
        for (const QString &text : ShownTexts(form)) {
            // Skipped: blank texts, shared words, texts starting with a digit or ".", short "v"
            // texts under eight characters such as "v1.2.3", and "Size " texts.
            if (text.trimmed().isEmpty() || same.contains(text.trimmed()) || text.front().isDigit() ||
                text.startsWith("v") && text.size() < 8 || text.startsWith("Size ") || text.startsWith("."))
                continue;
            // Texts without a single letter need no translation.
            if (std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }))
                continue;
            // An untranslated text comes back unchanged, so equality marks a missing German entry;
            // the message names the window and the text.
            EXPECT_NE(german.Translate(text.toStdString()), text.toStdString())
                << form->objectName().toStdString() << ": " << text.toStdString();
        }
}

// Screenshots of every preferences page, the tip and the about box, English
// and German, for a person to look at: VOCORA_SCREENSHOTS names the folder.
TEST_F(TipOfTheDay, Screenshots)
{
    const QByteArray folder = qgetenv("VOCORA_SCREENSHOTS");
    // Screenshots are written only when the variable names a folder.
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SCREENSHOTS to a folder to write them";
    std::filesystem::create_directories(folder.toStdString());
    for (const char *language : {"default", "deutsch"}) {
        // The language is switched for the whole program, which is why it is set back to default
        // after the loop.
        SetProgramLanguage(language);
        LoadLanguage();
        const QString prefix = QString(folder) + "/" + language + "-";
        TPrefsFm prefs(*store_, settings_, nullptr,
                       {[](uint8_t id) { return id != kPlayerQuickTime; },
                        [] { return std::vector<std::string>{"D:\\"}; }, [] { return false; }, [] { return false; }});
        prefs.show();
        for (const auto &entry : TPrefsFm::PageEntries()) {
            prefs.SelectPage(entry.Page);
            QApplication::processEvents();
            // Page numbers are padded to two digits: page 3 is saved as prefs03.png.
            prefs.grab().save(prefix + QString("prefs%1.png").arg(entry.Page, 2, 10, QChar('0')));
        }
        Ttip tip(*store_, settings_);
        tip.show();
        QApplication::processEvents();
        tip.grab().save(prefix + "tip.png");
        TAboutfm about;
        about.show();
        for (int i = 0; i < about.Pages->count(); ++i) {
            about.Pages->setCurrentIndex(i);
            QApplication::processEvents();
            about.grab().save(prefix + QString("about%1.png").arg(i));
        }
    }
    SetProgramLanguage("default");
    LoadLanguage();
}

// The song editor's Help > About... opens the same about box.
TEST(AboutBoxFromTheEditor, HelpAboutOpensIt)
{
    TSongEdit editor;
    ASSERT_TRUE(editor.AboutItem->isEnabled());
    QString opened;
    // A zero timer fires inside the modal loop that trigger starts, so it can read the open
    // dialog's title and close it; otherwise trigger would not return.
    QTimer::singleShot(0, [&opened] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            opened = modal->windowTitle();
            modal->close();
        }
    });
    editor.AboutItem->trigger();
    EXPECT_EQ(opened, "Vocora - About");
}
