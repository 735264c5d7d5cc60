/*
 * Builds TLEdit, a modal one-line entry with a prompt, a labelled edit box and Ok/Cancel buttons
 * wired to accept and reject. AskLine runs the dialog and copies the text out only when Ok closed
 * it.
 */
#include "editor/LineEditDialog.h"

#include "ui/TranslateForm.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vocora {

TLEdit::TLEdit(const QString &caption, const QString &prompt, const QString &label, const QString &text,
               QWidget *parent)
    : tSkinnedForm(parent)
{
    setObjectName("TLEdit");
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    Prompt = new QLabel(prompt, this);
    Prompt->setObjectName("Prompt");
    layout->addWidget(Prompt);
    auto *row = new QHBoxLayout;
    EditLabel = new QLabel(label, this);
    EditLabel->setObjectName("EditLabel");
    Edit = new QLineEdit(text, this);
    Edit->setObjectName("Edit");
    Edit->setMinimumWidth(260);
    // The starting text is selected, so typing replaces it at once.
    Edit->selectAll();
    // As the buddy, the box takes focus from the label's ampersand shortcut, if the label has one.
    EditLabel->setBuddy(Edit);
    row->addWidget(EditLabel);
    row->addWidget(Edit, 1);
    layout->addLayout(row);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton(Tr("&Ok"), this);
    OkButton->setObjectName("OkButton");
    // Default button, so Enter in the edit box accepts.
    OkButton->setDefault(true);
    CancelButton = new QPushButton(Tr("&Cancel"), this);
    CancelButton->setObjectName("CancelButton");
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &tSkinnedForm::accept);
    connect(CancelButton, &QPushButton::clicked, this, &tSkinnedForm::reject);
}

bool AskLine(const QString &caption, const QString &prompt, const QString &label, QString &text, QWidget *parent)
{
    TLEdit dialog(caption, prompt, label, text, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // On Cancel, `text` keeps the caller's value.
    text = dialog.Edit->text();
    return true;
}

} // namespace vocora
