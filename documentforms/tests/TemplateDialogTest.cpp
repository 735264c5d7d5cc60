/*
 * Drives the save and choose template dialogs against an in-memory template store set with
 * SetTemplateStore. AnswerWith installs a message service that logs each question and returns a
 * fixed button, so a test can check the wording and pick the outcome. Modal dialogs are driven
 * from QTimer::singleShot callbacks, which run once exec has started its event loop. Each test
 * resets the store at its end, and the save test resets the form services as well.
 */
#include "document/FormServices.h"
#include "document/TemplateManager.h"
#include "testsupport/MemoryTemplateStore.h"
#include "documentforms/ApplyTemplateDialog.h"
#include "documentforms/SaveTemplateDialog.h"
#include "platform/MessageBoxFlags.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

using namespace vocora;

namespace {

struct tAsked {
    QString Text;
    QString Caption;
    unsigned Flags;
};

// Installs a message box that records the question and gives `answer`.
std::shared_ptr<std::vector<tAsked>> AnswerWith(int answer)
{
    auto asked = std::make_shared<std::vector<tAsked>>();
    // Each call is logged with its text, caption and flags before the fixed answer is returned.
    SetFormServices({nullptr, [asked, answer](const QString &text, const QString &caption, unsigned flags, QWidget *) {
                         asked->push_back({text, caption, flags});
                         return answer;
                     }});
    return asked;
}

} // namespace

TEST(TemplateDialogs, SavingAsksBeforeOverwritingAndRefusesBadNames)
{
    auto store = std::make_shared<tMemoryTemplateStore>();
    // Filled with 0xEE so an overwrite is visible in the stored bytes.
    store->Values["Party"] = tTemplateBytes(kTemplateRecordSize, 0xEE);
    SetTemplateStore(store);
    tVocoraData song;
    song.AddPart();
    // 800 is 0x320, so after the overwrite the test expects stored byte 44 to hold 0x20, i.e. 32.
    song.PlayWidth = 800;

    TSaveTemplate dialog(song);
    EXPECT_EQ(dialog.windowTitle(), "Vocora - Save As Import Template To...");
    ASSERT_EQ(dialog.Templates->count(), 1);
    QTest::mouseClick(dialog.Templates->viewport(), Qt::LeftButton, {},
                      dialog.Templates->visualItemRect(dialog.Templates->item(0)).center());
    EXPECT_EQ(dialog.TName->text(), "Party") << "clicking a name copies it";

    // From here the message box answers Cancel, so the overwrite is refused and result() stays 0.
    auto asked = AnswerWith(IDCANCEL);
    dialog.B2Clicked();
    ASSERT_EQ(asked->size(), 1u);
    EXPECT_EQ((*asked)[0].Caption, "Overrwrite Template");
    EXPECT_EQ((*asked)[0].Flags, MB_OKCANCEL | MB_ICONQUESTION);
    EXPECT_EQ(store->Values["Party"], tTemplateBytes(kTemplateRecordSize, 0xEE)) << "Cancel keeps the old template";
    EXPECT_EQ(dialog.result(), 0);

    dialog.TName->setText("");
    dialog.B2Clicked();
    dialog.TName->setText(kDefaultTemplateName);
    dialog.B2Clicked();
    // The empty name and the default name each add one warning, making three questions in all.
    ASSERT_EQ(asked->size(), 3u);
    EXPECT_EQ((*asked)[1].Text, "You have not entered a name for this template.");
    EXPECT_EQ((*asked)[2].Text, "You can't overwrite this template, please enter a different name.");
    EXPECT_EQ((*asked)[2].Caption, "Save Template");

    asked = AnswerWith(IDOK);
    dialog.TName->setText("Party");
    dialog.B2Clicked();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(store->Values["Party"][44], 800 & 0xFF) << "overwritten after OK";

    TSaveTemplate again(song);
    // Selecting row 0 lets DeleteClicked pass its selection check.
    again.Templates->setCurrentRow(0);
    again.DeleteClicked();
    EXPECT_EQ((*asked).back().Text, "Delete this template? Are you sure?");
    EXPECT_TRUE(store->Values.empty());
    EXPECT_EQ(again.Templates->count(), 0);
    SetFormServices({});
    SetTemplateStore(nullptr);
}

TEST(TemplateDialogs, ChoosingPreselectsTheDefaultTemplate)
{
    auto store = std::make_shared<tMemoryTemplateStore>();
    store->Values["Duet"] = {1, 2};
    SetTemplateStore(store);

    TApplyTemplate withoutCancel("Choose a template", false);
    EXPECT_EQ(withoutCancel.windowTitle(), "Choose a template");
    EXPECT_FALSE(withoutCancel.Can->isVisibleTo(&withoutCancel));
    EXPECT_EQ(withoutCancel.ChosenName(), kDefaultTemplateName);

    // The callback runs inside ChooseTemplate's exec, when the dialog is the active modal widget.
    QTimer::singleShot(0, [] {
        auto *dialog = qobject_cast<TApplyTemplate *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Can->isVisible());
        // Row 0 is the default template, so row 1 is Duet.
        dialog->List->setCurrentRow(1);
        emit dialog->List->itemDoubleClicked(dialog->List->item(1));
    });
    bool cancelled = true;
    EXPECT_EQ(ChooseTemplate("Pick", true, &cancelled), "Duet");
    EXPECT_FALSE(cancelled);

    // Clicking Cancel rejects the dialog, and with allowCancel set that reports a cancel.
    QTimer::singleShot(0, [] { qobject_cast<TApplyTemplate *>(QApplication::activeModalWidget())->Can->click(); });
    ChooseTemplate("Pick", true, &cancelled);
    EXPECT_TRUE(cancelled);
    SetTemplateStore(nullptr);
}
