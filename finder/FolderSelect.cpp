/*
 * Lets the user pick a folder from a tree of the file system and hands its path back. The
 * constructor fills a folder-only tree, selects the starting folder through OpenAt and keeps OK
 * enabled only while the current node is an existing folder. SelectFolder centres the dialog, runs
 * it modally and copies the choice out on accept.
 */
#include "finder/FolderSelect.h"

#include "ui/ScreenMonitors.h"
#include "ui/TranslateForm.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace vocora {

TDirSelect::TDirSelect(const QString &title, const QString &folder, QWidget *parent) : tXPForm(parent)
{
    setObjectName("DirSelect");
    setWindowTitle("Vocora - " + title);
    resize(420, 460);
    auto *outer = new QVBoxLayout(this);
    Title = new QLabel(title, this);
    Title->setObjectName("Title");
    outer->addWidget(Title);

    model_ = new QFileSystemModel(this);
    // Folders and drive roots only, without the . and .. entries, so no file can be chosen.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    model_->setRootPath(QDir::rootPath());
    Tree = new QTreeView(this);
    Tree->setObjectName("Tree");
    Tree->setModel(model_);
    // Only the first column, the name, stays visible.
    for (int c = 1; c < model_->columnCount(); ++c)
        Tree->hideColumn(c);
    Tree->header()->hide();
    outer->addWidget(Tree, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Ok = new QPushButton("OK", this);
    Ok->setObjectName("Ok");
    Ok->setDefault(true);
    Cancel = new QPushButton("Cancel", this);
    Cancel->setObjectName("Cancel");
    buttons->addWidget(Ok);
    buttons->addWidget(Cancel);
    outer->addLayout(buttons);

    connect(Ok, &QPushButton::clicked, this, &tXPForm::accept);
    connect(Cancel, &QPushButton::clicked, this, &tXPForm::reject);
    connect(Tree->selectionModel(), &QItemSelectionModel::currentChanged, this, &TDirSelect::SelectionChanged);
    TranslateForm(this);
    // Set again after TranslateForm so the caller's title text is what shows.
    Title->setText(title);
    OpenAt(folder);
    // Run once by hand so OK reflects the starting selection before any change.
    SelectionChanged();
}

QString TDirSelect::SelectedFolder() const
{
    const QModelIndex index = Tree->currentIndex();
    return index.isValid() ? model_->filePath(index) : QString();
}

void TDirSelect::OpenAt(const QString &folder)
{
    QString path = folder;
    // Trailing slashes are trimmed but a lone root is kept: /music// becomes /music, and / stays
    // /.
    while (path.size() > 1 && path.endsWith('/'))
        path.chop(1);
    // An empty or missing folder leaves nothing selected, and OK then starts disabled.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return;
    const QModelIndex index = model_->index(path);
    Tree->setCurrentIndex(index);
    Tree->scrollTo(index);
    Tree->expand(index);
}

void TDirSelect::SelectionChanged()
{
    const QString folder = SelectedFolder();
    Ok->setEnabled(!folder.isEmpty() && QFileInfo(folder).isDir());
}

bool SelectFolder(const QString &title, QString &folder, int monitor, QWidget *parent)
{
    TDirSelect dialog(title, folder, parent);
    CentreOnSlot(&dialog, monitor);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    folder = dialog.SelectedFolder();
    return true;
}

} // namespace vocora
