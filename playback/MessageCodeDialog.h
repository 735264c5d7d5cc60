#pragma once
// The message generator: turns typed text into the hexadecimal message of an
// external-control event (each character's 8-bit code, then CR LF's "0A0D").

#include <QDialog>
#include "ui/SkinnedForm.h"

class QLineEdit;
class QPushButton;

namespace vocora {

class TMG : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TMG(QWidget *parent = nullptr);

    QLineEdit *Edit1 = nullptr; // the text to encode
    QLineEdit *Edit2 = nullptr; // the message, read-only
    QPushButton *CopyButton = nullptr;
    QPushButton *CloseButton = nullptr;

    void Edit1Change();
    void CopyButtonClick();
};

} // namespace vocora
