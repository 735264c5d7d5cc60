#pragma once
// The folder chooser: a tree of folders opened at a given folder; OK only
// while the selected node is a folder that exists.

#include <QDialog>
#include "ui/XPForm.h"

class QFileSystemModel;
class QLabel;
class QPushButton;
class QTreeView;

namespace vocora {

class TDirSelect : public tXPForm {
    Q_OBJECT
public:
    TDirSelect(const QString &title, const QString &folder, QWidget *parent = nullptr);

    QLabel *Title = nullptr;
    QTreeView *Tree = nullptr;
    QPushButton *Ok = nullptr;
    QPushButton *Cancel = nullptr;

    QString SelectedFolder() const;
    // Selects `folder` in the tree (when it exists).
    void OpenAt(const QString &folder);

private:
    void SelectionChanged();
    QFileSystemModel *model_ = nullptr;
};

// Answers true and the chosen folder in `folder` when the user pressed OK.
// The dialog is centred on the monitor slot (1 playback, 2 control).
bool SelectFolder(const QString &title, QString &folder, int monitor, QWidget *parent = nullptr);

} // namespace vocora
