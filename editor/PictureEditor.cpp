/*
 * Edits one slide-show picture's name, file and fit mode in a dialog, and writes them into the
 * caller's picture only from OkClick. A disabled file box means the song's embedded bytes are the
 * picture; an enabled one means the named file is read on OK. Preview, Save As and OK each check
 * that state to pick between the file on disk and the stored stream. The file dialogs are function
 * objects set in the constructor, and changed_ records any edit the user made.
 */
#include "editor/PictureEditor.h"

#include "document/GraphicsImporter.h"
#include "document/PictureDialogs.h"
#include "editor/PicturePreviewWindow.h"
#include "editor/SlideShowRules.h"
#include "services/Translation.h"
#include "ui/HeadingLabel.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <filesystem>
#include <system_error>

namespace vocora {

namespace {

// Adapts Translate to the std::string translator that SelectPictureFile and SavePictureFilter
// take.
std::string TrText(std::string_view text) { return Translate(text); }

QString QtText(const std::string &utf8) { return QString::fromStdString(utf8); }

} // namespace

TPictureEditor::TPictureEditor(bool showModes, bool embedding, tPictureType &picture, QWidget *parent)
    : tXPForm(parent), picture_(picture)
{
    setObjectName("TPictureEditor");
    setWindowTitle("Picture Editor");
    auto *layout = new QVBoxLayout(this);
    Heading = MakeHeadingLabel("Slide Show Picture Editor", this);
    Heading->setObjectName("Heading");
    layout->addWidget(Heading);

    auto *grid = new QGridLayout;
    auto *nameLabel = new QLabel("Picture Name:", this);
    PicName = new QLineEdit(this);
    PicName->setObjectName("PicName");
    PicName->setMaxLength(static_cast<int>(kMaxPictureName));
    nameLabel->setBuddy(PicName);
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(PicName, 0, 1, 1, 2);
    auto *fileLabel = new QLabel("Filename:", this);
    FileName = new QLineEdit(this);
    FileName->setObjectName("FileName");
    FileName->setMaxLength(static_cast<int>(kMaxPictureFile));
    FileName->setMinimumWidth(320);
    fileLabel->setBuddy(FileName);
    BrowseButton = new QPushButton("Browse", this);
    BrowseButton->setObjectName("Browse");
    BrowseButton->setToolTip("Click to browse for a picture");
    grid->addWidget(fileLabel, 1, 0);
    grid->addWidget(FileName, 1, 1);
    grid->addWidget(BrowseButton, 1, 2);
    layout->addLayout(grid);

    auto *modes = new QHBoxLayout;
    Mode0 = new QRadioButton("Stretch to fill screen", this);
    Mode0->setObjectName("Mode0");
    Mode1 = new QRadioButton("Tile to fill screen", this);
    Mode1->setObjectName("Mode1");
    modes->addWidget(Mode0);
    modes->addWidget(Mode1);
    modes->addStretch();
    layout->addLayout(modes);

    auto *buttons = new QHBoxLayout;
    PreviewButton = new QPushButton("Preview", this);
    PreviewButton->setObjectName("Preview");
    SaveAsButton = new QPushButton("Save As", this);
    SaveAsButton->setObjectName("SaveAs");
    SaveAsButton->setToolTip("Click to save the picture to disk");
    OkButton = new QPushButton("&OK", this);
    OkButton->setObjectName("OkButton");
    OkButton->setToolTip("Click to keep your changes");
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    CancelButton->setToolTip("Click to cancel the changes");
    buttons->addWidget(PreviewButton);
    buttons->addWidget(SaveAsButton);
    buttons->addStretch();
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    TranslateForm(this);

    // The texts are set before the textEdited connections below; textEdited fires only on user
    // edits, so loading them leaves changed_ false.
    PicName->setText(QtText(PictureNameText(picture)));
    FileName->setText(QtText(PictureFileText(picture)));
    Mode0->setVisible(showModes);
    Mode1->setVisible(showModes);
    // With the pictures embedded, bytes the song already holds are the
    // picture: its file name is only a label then.
    SetFileBoxEnabled(!(embedding && !picture.Stream.empty()));
    (picture.FitMode == 1 ? Mode1 : Mode0)->setChecked(true);

    connect(PicName, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    connect(FileName, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    connect(Mode0, &QRadioButton::clicked, this, [this] { changed_ = true; });
    connect(Mode1, &QRadioButton::clicked, this, [this] { changed_ = true; });
    connect(BrowseButton, &QPushButton::clicked, this, &TPictureEditor::BrowseClick);
    connect(PreviewButton, &QPushButton::clicked, this, &TPictureEditor::PreviewClick);
    connect(SaveAsButton, &QPushButton::clicked, this, &TPictureEditor::SaveAsClick);
    connect(OkButton, &QPushButton::clicked, this, &TPictureEditor::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &tXPForm::reject);

    ChoosePicture = [](QWidget *owner, const QString &title, std::string &file) {
        return SelectPictureFile(owner, title, file, TrText);
    };
    ChooseSaveFile = [](QWidget *owner, const QString &title, const QString &filter, const QString &suffix,
                        QString &file) {
        QFileDialog dialog(owner, title);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilter(QtFilter(filter.toStdString()));
        dialog.setDefaultSuffix(suffix);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        file = dialog.selectedFiles().front();
        return true;
    };
}

void TPictureEditor::SetFileBoxEnabled(bool enabled)
{
    FileName->setEnabled(enabled);
}

// Converts the box text to the local 8-bit file name encoding, the form the file and picture
// helpers are given here.
std::string TPictureEditor::FileBytes() const { return QFile::encodeName(FileName->text()).toStdString(); }

void TPictureEditor::BrowseClick()
{
    std::string file = FileBytes();
    if (!ChoosePicture(this, Tr("Select a picture to load"), file))
        return;
    // Re-enables the box after a chosen file, so OK reads that file in place of any embedded
    // bytes.
    SetFileBoxEnabled(true);
    FileName->setText(QFile::decodeName(file.c_str()));
    changed_ = true;
}

void TPictureEditor::PreviewClick()
{
    try {
        // An enabled box previews the named file; a disabled one decodes the stored stream, with
        // the file name passed along.
        auto window = FileName->isEnabled() ? TPicPreviewWindow::CreateFromFile(FileBytes(), this)
                                            : TPicPreviewWindow::CreateFromStream(FileBytes(), picture_.Stream, this);
        window->exec();
    } catch (const tPicturePreviewError &error) {
        ShowMessageBox(QtText(error.what()), Tr("Error previewing picture"), MB_ICONWARNING, this);
    }
}

void TPictureEditor::SaveAsClick()
{
    // The extension keeps its dot, so ".png" becomes the default suffix "png" after mid(1); a name
    // without an extension gives no default suffix.
    const std::string extension = std::filesystem::path(FileBytes()).extension().string();
    QString target;
    if (!ChooseSaveFile(this, Tr("Save picture to"), QtText(SavePictureFilter(FileBytes(), TrText)),
                        QtText(extension).mid(1), target))
        return;
    const std::filesystem::path path = QFile::encodeName(target).toStdString();
    if (FileName->isEnabled()) {
        // Read whole first: the picture may be saved over its own file.
        tStream bytes;
        if (!ReadPictureFileBytes(FileBytes(), bytes) || !WritePictureFile(path, bytes).empty())
            ShowMessageBox(Tr("An error occured saving the picture"), Tr("Error"), MB_ICONWARNING, this);
        return;
    }
    // With the box disabled the stored stream is written out as it is, and the writer's error text
    // is added to the message.
    if (const std::string error = WritePictureFile(path, picture_.Stream); !error.empty())
        ShowMessageBox(Tr("An error occured saving the picture") + ": " + QtText(error), Tr("Error"),
                       MB_ICONWARNING, this);
}

void TPictureEditor::OkClick()
{
    // Only an enabled box reads a file; with it disabled the stored stream stays as it is and only
    // the name, file and mode below change.
    if (FileName->isEnabled()) {
        const std::string file = FileBytes();
        std::error_code ec;
        // An empty name or a path that is not a regular file keeps the dialog open without
        // touching the picture.
        if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
            ShowMessageBox(Tr("Error loading picture, file was not found") + ".", Tr("Error"), MB_ICONWARNING, this);
            return;
        }
        tStream bytes;
        std::string error;
        if (!ReadPictureFileBytes(file, bytes, &error)) {
            // The picture keeps the bytes it had and still takes the new name and file.
            ShowMessageBox(Tr("An error occured loading the picture") + ": " + QtText(error), Tr("Error"),
                           MB_ICONWARNING, this);
        } else {
            // A picture that cannot be shown is refused before it reaches the song.
            tBitmap probe;
            // A decode failure also keeps the dialog open, so the name, file and mode below are
            // not stored either.
            if (!LoadPictureStream(bytes, file, probe, tPixelFormat::pf24bit)) {
                ShowMessageBox(Tr("No suitable graphics plugin was found to load this file") + "...", Tr("Error"),
                               MB_ICONWARNING, this);
                return;
            }
            picture_.Stream = std::move(bytes);
        }
    }
    picture_.PictureName.Set(PictureNameBytes(PicName->text().toStdString()));
    picture_.PictureFile.Set(PictureFileBytes(FileBytes()));
    // Stretch stores 0; anything else stores 1.
    picture_.FitMode = Mode0->isChecked() ? 0 : 1;
    accept();
}

} // namespace vocora
