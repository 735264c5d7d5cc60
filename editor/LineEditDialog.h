#pragma once
// A one-line entry: a window caption, a prompt, a label before the box and
// the text to start with; "&Ok" and "&Cancel".

#include <QDialog>
#include "ui/SkinnedForm.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vocora {

class TLEdit : public tSkinnedForm {
    Q_OBJECT
public:
    TLEdit(const QString &caption, const QString &prompt, const QString &label, const QString &text,
           QWidget *parent = nullptr);

    QLabel *Prompt = nullptr;
    QLabel *EditLabel = nullptr;
    QLineEdit *Edit = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;
};

// Shows TLEdit modally; true when "&Ok" was pressed, `text` then holds the entry.
bool AskLine(const QString &caption, const QString &prompt, const QString &label, QString &text,
             QWidget *parent = nullptr);

} // namespace vocora
