/*
 * Exercises two forms. The message generator turns typed text into message hex. The sound-effect
 * editor is tested through its shortcut key field, its clash checks and the cancel path of Add.
 */
#include "playback/HotKey.h"
#include "playback/SoundEffectEditor.h"
#include "playback/MessageCodeDialog.h"
#include "playback/ExternalControl.h"
#include "testsupport/BoxAnswerer.h"

#include <QClipboard>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace vocora;
using vocora::test::tBoxAnswerer;

TEST(MessageGenerator, EncodesEachCharacterThenCarriageReturnLineFeed)
{
    TMG form;
    EXPECT_EQ(form.windowTitle(), "Vocora - Message Generator");
    // Empty input still yields the line-end pair.
    EXPECT_EQ(form.Edit2->text(), "0A0D") << "computed once at creation";
    QTest::keyClicks(form.Edit1, "AB");
    EXPECT_EQ(form.Edit2->text(), "41420A0D");
    // The whole result is selected after each change.
    EXPECT_EQ(form.Edit2->selectedText(), "41420A0D");
    form.Edit1->setText(QString::fromUtf8("\u00e9\u20ac\u4e00"));
    EXPECT_EQ(form.Edit2->text(), "E9803F0A0D") << "Windows-1252 codes; no code gives ?";
    form.CopyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), "E9803F0A0D");
}

TEST(SoundEffectEditor, ShortcutsFromKeysAndBack)
{
    // Each key and modifier set maps to a shortcut code and back to a name; Shift pressed alone
    // gives 0 and empty text.
    struct Case {
        int Key;
        Qt::KeyboardModifiers Mods;
        uint16_t Shortcut;
        const char *Text;
    } cases[] = {
        {Qt::Key_Space, Qt::NoModifier, 32, "Space"},
        {Qt::Key_Space, Qt::ShiftModifier, 32 + kShortcutShift, "Shift+Space"},
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 'A' + kShortcutCtrl + kShortcutAlt, "Ctrl+Alt+A"},
        {Qt::Key_F5, Qt::NoModifier, 116, "F5"},
        {Qt::Key_Down, Qt::NoModifier, 40, "Down"},
        {Qt::Key_Shift, Qt::ShiftModifier, 0, ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(ShortcutFromKey(c.Key, c.Mods), c.Shortcut) << c.Text;
        EXPECT_EQ(ShortcutText(c.Shortcut), c.Text);
    }
}

TEST(SoundEffectEditor, SpaceIsRefusedShiftSpaceAcceptedAndAddRemovesOnCancel)
{
    std::vector<tSoundEffect> effects = {{"/fx/horn.wav", 'H'}, {"/fx/bell.wav", 'B'}};
    TdlgSFEdit editor(effects, 1);
    editor.show();
    EXPECT_EQ(editor.FileName->text(), "/fx/bell.wav");
    {
        tBoxAnswerer boxes;
        // Space clashes with a playback key and H with entry 0's shortcut, so both OK clicks show
        // an error and return.
        QTest::keyClick(editor.Hotkey, Qt::Key_Space);
        editor.OKButton->click();
        QTest::keyClick(editor.Hotkey, Qt::Key_H);
        editor.OKButton->click();
        ASSERT_EQ(boxes.Seen.size(), 2u);
        EXPECT_EQ(boxes.Seen[0].Text, "This shortcut is already used to control Vocora during playback");
        EXPECT_EQ(boxes.Seen[0].Caption, "Error");
        EXPECT_EQ(boxes.Seen[1].Text, "This keyboard shortcut is already in use");
    }
    EXPECT_TRUE(editor.isVisible()) << "stays open";
    EXPECT_EQ(effects[1].Shortkey, 'B');
    // Shift+Space is a different code from Space, so it passes, and OK writes both fields into
    // entry 1.
    QTest::keyClick(editor.Hotkey, Qt::Key_Space, Qt::ShiftModifier);
    editor.FileName->setText("/fx/cheer.wav");
    editor.OKButton->click();
    EXPECT_EQ(editor.result(), QDialog::Accepted);
    EXPECT_EQ(effects[1], (tSoundEffect{"/fx/cheer.wav", uint16_t(32 + kShortcutShift)}));

    // AddSoundEffect blocks in exec, so the Cancel click is queued to run once the modal editor is
    // showing.
    QTimer::singleShot(0, [] { qobject_cast<TdlgSFEdit *>(QApplication::activeModalWidget())->CancelButton->click(); });
    EXPECT_FALSE(AddSoundEffect(effects, nullptr));
    EXPECT_EQ(effects.size(), 2u) << "the new entry goes again on Cancel";
}
