#pragma once
// "Picture Editor" (TPictureEditor): one slide-show picture's name, file and
// fit mode, with a preview and "Save As". The picture is edited in place and
// only on OK.

#include <QDialog>

#include <functional>
#include <string>
#include "ui/XPForm.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace vocora {

class tPictureType;

class TPictureEditor : public tXPForm {
    Q_OBJECT
public:
    // `showModes`: the fit modes matter (full-screen slide show);
    // `embedding`: the song holds its pictures' bytes.
    TPictureEditor(bool showModes, bool embedding, tPictureType &picture, QWidget *parent = nullptr);

    // Whether the user changed anything (readable after OK).
    bool Changed() const { return changed_; }

    QLabel *Heading = nullptr;
    QLineEdit *PicName = nullptr;
    QLineEdit *FileName = nullptr;
    QPushButton *BrowseButton = nullptr;
    QPushButton *PreviewButton = nullptr;
    QPushButton *SaveAsButton = nullptr;
    QRadioButton *Mode0 = nullptr;
    QRadioButton *Mode1 = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The file dialogs; tests replace them. Both answer false on Cancel.
    std::function<bool(QWidget *parent, const QString &title, std::string &file)> ChoosePicture;
    std::function<bool(QWidget *parent, const QString &title, const QString &filter, const QString &suffix,
                       QString &file)>
        ChooseSaveFile;

    void BrowseClick();
    void PreviewClick();
    void SaveAsClick();
    void OkClick();

private:
    void SetFileBoxEnabled(bool enabled);
    std::string FileBytes() const;

    tPictureType &picture_;
    bool changed_ = false;
};

} // namespace vocora
