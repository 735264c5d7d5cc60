/*
 * A dialog that edits one entry of a sound-effect list in place: it shows the entry at the given
 * index in its fields, and only OK writes the file name and shortcut back into the caller's
 * vector. OK first checks the shortcut against the playback keys and the other entries. When the
 * shortcut clashes, it shows a message and keeps the dialog open. AddSoundEffect appends a blank
 * entry, opens the editor on it, and removes it again unless the dialog is accepted.
 */
#include "playback/SoundEffectEditor.h"

#include "players/SystemSound.h"
#include "playback/ExternalControl.h"
#include "playback/HotKey.h"
#include "ui/TranslateForm.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vocora {

TdlgSFEdit::TdlgSFEdit(std::vector<tSoundEffect> &effects, int index, QWidget *parent)
    : tXPForm(parent), effects_(effects), index_(index)
{
    setObjectName("dlgSFEdit");
    setWindowTitle("Sound Effect Editor");
    auto *layout = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    FileName = new QLineEdit(this);
    FileName->setObjectName("FileName");
    BrowseButton = new QPushButton("Browse...", this);
    BrowseButton->setObjectName("BrowseButton");
    // With auto-default off, pressing Return while Browse has focus does not open the file dialog.
    BrowseButton->setAutoDefault(false);
    fileRow->addWidget(FileName, 1);
    fileRow->addWidget(BrowseButton);
    auto *form = new QFormLayout;
    form->addRow(new QLabel("Sound Effect:", this), fileRow);
    Hotkey = new THotKey(this);
    Hotkey->setObjectName("Hotkey");
    form->addRow(new QLabel("Keyboard Shortcut:", this), Hotkey);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(BrowseButton, &QPushButton::clicked, this, &TdlgSFEdit::BrowseButtonClick);
    connect(OKButton, &QPushButton::clicked, this, &TdlgSFEdit::OKButtonClick);
    // Cancel rejects the dialog and leaves the vector untouched.
    connect(CancelButton, &QPushButton::clicked, this, &tXPForm::reject);

    // An index outside the vector leaves the fields empty.
    if (index_ >= 0 && index_ < static_cast<int>(effects_.size())) {
        const tSoundEffect &effect = effects_[static_cast<size_t>(index_)];
        // decodeName here and encodeName in OKButtonClick convert between the stored 8-bit file
        // name and Qt text using the same local file-name encoding.
        FileName->setText(QFile::decodeName(QByteArray::fromStdString(effect.Filename)));
        Hotkey->SetHotKey(effect.Shortkey);
    }
    TranslateForm(this);
}

void TdlgSFEdit::BrowseButtonClick()
{
    // The file dialog opens in the folder of the current file name.
    QFileDialog dialog(this, Tr("Select a sound effect..."),
                       QFileInfo(FileName->text()).path(), "WAVE Files (*.wav);;All Files (*)");
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix("wav");
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        FileName->setText(dialog.selectedFiles().first());
}

void TdlgSFEdit::OKButtonClick()
{
    const uint16_t shortcut = Hotkey->HotKey();
    // A clashing shortcut shows its notice and returns, leaving the dialog open and the entry
    // unchanged.
    if (const auto notice = ShortcutNotice(CheckSoundEffectShortcut(effects_, index_, shortcut))) {
        ShowMessageBox(QString::fromStdString(notice->Text), QString::fromStdString(notice->Caption), notice->Flags,
                       this);
        return;
    }
    if (index_ < 0 || index_ >= static_cast<int>(effects_.size()))
        return;
    tSoundEffect &effect = effects_[static_cast<size_t>(index_)];
    effect.Filename = QFile::encodeName(FileName->text()).toStdString();
    effect.Shortkey = shortcut;
    accept();
}

bool AddSoundEffect(std::vector<tSoundEffect> &effects, QWidget *parent)
{
    // The blank entry makes the editor's index valid, and the editor writes into it directly.
    effects.emplace_back();
    TdlgSFEdit editor(effects, static_cast<int>(effects.size()) - 1, parent);
    if (editor.exec() == QDialog::Accepted)
        return true;
    // Cancelling or closing the dialog removes the blank entry, so the list ends as it began.
    effects.pop_back();
    return false;
}

bool PlaySoundEffect(const tSoundEffect &effect)
{
    return PlaySoundAsync(effect.Filename);
}

} // namespace vocora
