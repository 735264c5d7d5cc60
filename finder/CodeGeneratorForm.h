#pragma once
// The file sorter and list generator's window: the folder, the catalogue
// file and the code's parts, then Start renames the songs and writes the
// catalogue, saying how many songs were renamed and which kept their names.

#include "finder/CodeGenerator.h"

#include <QDialog>
#include "ui/SkinnedForm.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;

namespace vocora {

class TFG : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TFG(QWidget *parent = nullptr);

    QLineEdit *Input = nullptr;
    QPushButton *InputBrowse = nullptr;
    QCheckBox *SubScan = nullptr;
    QLineEdit *OutFile = nullptr;
    QPushButton *OutBrowse = nullptr;
    QLineEdit *Prefix = nullptr;
    QSpinBox *StartNum = nullptr;
    QLineEdit *EndFix = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Status = nullptr;
    QPushButton *Button2 = nullptr; // Start
    QPushButton *Button3 = nullptr; // Close
    QPushButton *HelpButton = nullptr;

    void Button2Clicked();
    // The final message: what was done, and what was not and why.
    static QString ReportText(const tCodeResult &result, const QString &catalogueError);

private:
    void OutBrowseClicked();
    void InputBrowseClicked();
};

} // namespace vocora
