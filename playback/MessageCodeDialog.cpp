/*
 * The message generator dialog: typed text is converted to the 8-bit code page, passed through
 * EncodeMessageText and shown in a read-only box, which the Copy button puts on the clipboard. The
 * constructor builds the widgets, routes every text change to Edit1Change and calls it once, so
 * the second box is filled before anything is typed.
 */
#include "playback/MessageCodeDialog.h"

#include "platform/CodePage.h"
#include "playback/PortMessageIO.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vocora {

TMG::TMG(QWidget *parent) : tSkinnedForm(parent)
{
    setObjectName("MG");
    setWindowTitle("Vocora - Message Generator");
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Enter your message to encode here", this));
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    layout->addWidget(Edit1);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    Edit2->setReadOnly(true);
    layout->addWidget(Edit2);
    auto *buttons = new QHBoxLayout;
    CopyButton = new QPushButton("Copy to Clipboard", this);
    CopyButton->setObjectName("CopyButton");
    CloseButton = new QPushButton("&Close", this);
    CloseButton->setObjectName("CloseButton");
    buttons->addStretch();
    buttons->addWidget(CopyButton);
    buttons->addWidget(CloseButton);
    layout->addLayout(buttons);
    connect(Edit1, &QLineEdit::textChanged, this, &TMG::Edit1Change);
    connect(CopyButton, &QPushButton::clicked, this, &TMG::CopyButtonClick);
    // Close ends the dialog through accept, so a caller running it modally sees it as accepted.
    connect(CloseButton, &QPushButton::clicked, this, &tSkinnedForm::accept);
    TranslateForm(this);
    Edit1Change();
}

void TMG::Edit1Change()
{
    // Characters outside the 8-bit code page become "?", as they would in
    // an 8-bit text box.
    Edit2->setText(QString::fromStdString(EncodeMessageText(Utf16ToCp1252(Edit1->text().toStdU16String()))));
    // The whole result stays highlighted as it is rebuilt after each keystroke.
    Edit2->selectAll();
}

void TMG::CopyButtonClick()
{
    // The selection is renewed so the box shows what was copied; the clipboard gets the full text
    // whatever had been selected before.
    Edit2->selectAll();
    QApplication::clipboard()->setText(Edit2->text());
}

} // namespace vocora
