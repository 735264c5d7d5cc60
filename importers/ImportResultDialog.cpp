/*
 * Shows the import-success dialog and keeps its on/off state per import kind in "MiscSettings".
 * ShowImportResultDialog reads the kind's flag, which counts as on when unset, beeps, shows
 * TImpSuc modally and stores the opposite of its box afterwards, so ticking the box turns the
 * dialog off for that kind alone.
 */
#include "importers/ImportResultDialog.h"

#include "ui/TranslateForm.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace vocora {
namespace {

} // namespace

TImpSuc::TImpSuc(const QString &text, QWidget *parent) : tSkinnedForm(parent)
{
    FormCreate(text);
}

void TImpSuc::FormCreate(const QString &text)
{
    setWindowTitle("Vocora - " + Tr("Import Sucessful"));
    IconLabel = new QLabel(this);
    // The icon takes the style's message box icon size, so it matches standard message boxes.
    const int size = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    IconLabel->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, this).pixmap(size, size));
    HeadingLabel = new QLabel(Tr("File import was sucessful!!!"), this);
    QFont bold = HeadingLabel->font();
    bold.setBold(true);
    HeadingLabel->setFont(bold);
    MessageLabel = new QLabel(text, this);
    MessageLabel->setWordWrap(true);
    // The minimum width makes long messages wrap in a readable column instead of a narrow one.
    MessageLabel->setMinimumWidth(360);
    DontShowBox = new QCheckBox(Tr("Don't show this message for files of this type in future"), this);
    OKButton = new QPushButton(Tr("&OK"), this);
    OKButton->setDefault(true);
    // OK closes the dialog; however it is closed, the box's state is read after exec returns.
    connect(OKButton, &QPushButton::clicked, this, &tSkinnedForm::accept);

    auto *texts = new QVBoxLayout;
    texts->addWidget(HeadingLabel);
    texts->addWidget(MessageLabel);
    auto *top = new QHBoxLayout;
    top->addWidget(IconLabel, 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(DontShowBox, 1);
    bottom->addWidget(OKButton);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(bottom);
}

// Each kind has its own setting name; Kok, and any value outside the enum, fall through to the KOK
// name.
std::string ImportResultSetting(tImportKind kind)
{
    switch (kind) {
    case tImportKind::Midi:
        return "ShowKARImportResult";
    case tImportKind::Lrc:
        return "ShowLRCImportResult";
    case tImportKind::Kok:
        break;
    }
    return "ShowKOKImportResult";
}

void ShowImportResultDialog(tImportKind kind, const QString &text, QWidget *parent, tSettingsStore &settings)
{
    const std::string value = ImportResultSetting(kind);
    // With the setting off nothing is shown, and no beep is made.
    if (!settings.ReadFlag("MiscSettings", value, true))
        return;
    QApplication::beep();
    TImpSuc dialog(text, parent);
    dialog.exec();
    // Written after every showing, so leaving the box unticked keeps the dialog on.
    settings.WriteFlag("MiscSettings", value, !dialog.DontShowBox->isChecked());
}

} // namespace vocora
