#pragma once
// Saving the current song's look as an import template, and deleting
// templates, under the names already stored.

#include "ui/XPForm.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace vocora {

class tVocoraData;

class TSaveTemplate : public tXPForm {
    Q_OBJECT
public:
    TSaveTemplate(tVocoraData &song, QWidget *parent = nullptr);

    QLabel *Label = nullptr;
    QListWidget *Templates = nullptr;
    QLineEdit *TName = nullptr;
    QPushButton *B2 = nullptr; // OK
    QPushButton *B3 = nullptr; // Cancel
    QPushButton *Delete = nullptr;

    void B2Clicked();
    void DeleteClicked();

private:
    void FillList();
    tVocoraData &song_;
};

} // namespace vocora
