#pragma once
// Choosing a template: the stored names with "Vocora Default Template" first
// and preselected; a double click or OK confirms.

#include "ui/XPForm.h"

#include <string>

class QLabel;
class QListWidget;
class QPushButton;

namespace vocora {

class TApplyTemplate : public tXPForm {
    Q_OBJECT
public:
    TApplyTemplate(const QString &title, bool allowCancel, QWidget *parent = nullptr);

    QLabel *Label = nullptr;
    QListWidget *List = nullptr;
    QPushButton *TheOK = nullptr;
    QPushButton *Can = nullptr;

    // The selected name, or the default template's when none is selected.
    std::string ChosenName() const;
};

// Shows TApplyTemplate modally. `cancelled` (when given) tells whether the
// user cancelled; without `allowCancel` there is no Cancel button.
std::string ChooseTemplate(const QString &title, bool allowCancel, bool *cancelled = nullptr,
                           QWidget *parent = nullptr);

} // namespace vocora
