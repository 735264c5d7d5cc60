/*
 * Builds Qt open dialogs for pictures and GIF animations, turns the importer's
 * "description|patterns" filters into Qt's form, and renders previews with the same loader the
 * program uses. MakeOpenDialog is the common builder: it makes a non-native dialog with one filter
 * string and preselects the start file when the path names an existing file. The picture dialog
 * adds a label to the dialog's grid layout and refreshes it on each currentChanged signal. The
 * Select functions run a dialog modally and turn the chosen names back into file-system byte
 * strings with QFile::encodeName.
 */
#include "document/PictureDialogs.h"

#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>

namespace vocora {

namespace {

constexpr QSize kPreviewBox{200, 150};

// Without a translation function the text is used as it stands.
QString Tr(tTranslateFn translate, const char *text)
{
    return QString::fromStdString(translate ? translate(text) : std::string(text));
}

std::unique_ptr<QFileDialog> MakeOpenDialog(QWidget *parent, const QString &title, const std::string &path,
                                            const std::string &filter, QFileDialog::FileMode mode)
{
    auto dialog = std::make_unique<QFileDialog>(parent, title);
    // The preview label is inserted into the Qt dialog's own layout, which only the non-native
    // dialog provides.
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(mode);
    dialog->setNameFilter(QtFilter(filter));
    const QString start = QFile::decodeName(path.c_str());
    // Only an existing file sets the starting folder and the selection; otherwise Qt's default
    // directory is kept.
    if (!path.empty() && QFileInfo(start).isFile()) {
        dialog->setDirectory(QFileInfo(start).absolutePath());
        dialog->selectFile(start);
    }
    return dialog;
}

} // namespace

QString QtFilter(const std::string &filter)
{
    const QStringList parts = QString::fromStdString(filter).split('|');
    QStringList filters;
    // Pairs are read two at a time, and a trailing description without patterns is dropped. For
    // example, "Bitmaps (*.bmp;*.dib)|*.bmp;*.dib" loses its repeated suffix and becomes "Bitmaps
    // (*.bmp *.dib)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(';', ' ');
        // Descriptions that already name their patterns keep them once.
        QString description = parts[i];
        const QString suffix = " (" + parts[i + 1] + ")";
        if (description.endsWith(suffix))
            description.chop(suffix.size());
        filters << description + " (" + patterns + ")";
    }
    return filters.join(";;");
}

QImage PicturePreview(const QString &path, QSize box)
{
    // GIFs are skipped before decoding; the dialog title tells the user they are not previewed.
    if (QFileInfo(path).suffix().compare("gif", Qt::CaseInsensitive) == 0)
        return {};
    tBitmap bitmap;
    if (!LoadPictureFile(QFile::encodeName(path).toStdString(), bitmap, tPixelFormat::pf24bit))
        return {};
    // This image wraps the bitmap's pixel memory and steps rows by the bitmap's stride, so it is
    // valid only while bitmap lives.
    const QImage image(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                       QImage::Format_BGR888);
    return image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation); // a deep copy
}

std::unique_ptr<QFileDialog> MakePictureDialog(QWidget *parent, const QString &title, const std::string &path,
                                               tTranslateFn translate)
{
    auto dialog = MakeOpenDialog(parent, title + " (GIF " + Tr(translate, "images not shown in preview") + ")", path,
                                 GraphicsFileFilter(translate), QFileDialog::ExistingFile);
    // The label is a child of the dialog, so the dialog deletes it.
    auto *preview = new QLabel(dialog.get());
    preview->setObjectName("Preview");
    preview->setFixedSize(kPreviewBox);
    preview->setAlignment(Qt::AlignCenter);
    preview->setFrameShape(QFrame::StyledPanel);
    if (auto *grid = qobject_cast<QGridLayout *>(dialog->layout()))
        grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
    // With preview as the context object, the connection ends when the label is destroyed. A null
    // image gives an empty pixmap, which clears the preview.
    QObject::connect(dialog.get(), &QFileDialog::currentChanged, preview, [preview](const QString &file) {
        preview->setPixmap(QPixmap::fromImage(PicturePreview(file, kPreviewBox)));
    });
    return dialog;
}

std::unique_ptr<QFileDialog> MakeAnimationDialog(QWidget *parent, const QString &title, const std::string &path,
                                                 tTranslateFn translate)
{
    return MakeOpenDialog(parent, title, path, AnimationFileFilter(translate), QFileDialog::ExistingFile);
}

namespace {
bool RunForOneFile(QFileDialog &dialog, std::string &path)
{
    // On Cancel or an empty selection, path is left unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = QFile::encodeName(dialog.selectedFiles().front()).toStdString();
    return true;
}
} // namespace

bool SelectPictureFile(QWidget *parent, const QString &title, std::string &path, tTranslateFn translate)
{
    // The temporary dialog lives until the end of the full expression, so it outlives exec.
    return RunForOneFile(*MakePictureDialog(parent, title, path, translate), path);
}

bool SelectAnimationFile(QWidget *parent, const QString &title, std::string &path, tTranslateFn translate)
{
    return RunForOneFile(*MakeAnimationDialog(parent, title, path, translate), path);
}

bool SelectPictureFiles(QWidget *parent, const QString &title, std::vector<std::string> &list, tTranslateFn translate)
{
    auto dialog = MakeOpenDialog(parent, title, {}, GraphicsFileFilter(translate), QFileDialog::ExistingFiles);
    if (dialog->exec() != QDialog::Accepted)
        return false;
    // The list is replaced only on OK; on Cancel it keeps its previous contents.
    list.clear();
    for (const QString &file : dialog->selectedFiles())
        list.push_back(QFile::encodeName(file).toStdString());
    return true;
}

} // namespace vocora
