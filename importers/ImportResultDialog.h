#pragma once
// The "import was successful" dialog of the importers, with its box to stop
// showing it for files of that type.

#include "importers/ImportTypes.h"

#include <QDialog>

#include <string>
#include "ui/SkinnedForm.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace vocora {

class tSettingsStore;

class TImpSuc : public tSkinnedForm {
    Q_OBJECT
public:
    TImpSuc(const QString &text, QWidget *parent = nullptr);

    QLabel *IconLabel;
    QLabel *HeadingLabel;
    QLabel *MessageLabel;
    QCheckBox *DontShowBox;
    QPushButton *OKButton;

private:
    void FormCreate(const QString &text);
};

// "MiscSettings" value that turns the dialog on or off for `kind`.
std::string ImportResultSetting(tImportKind kind);

// Shows the dialog when its setting is on (the default) and stores the
// setting from the box afterwards.
void ShowImportResultDialog(tImportKind kind, const QString &text, QWidget *parent, tSettingsStore &settings);

} // namespace vocora
