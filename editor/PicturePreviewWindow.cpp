/*
 * Shows a slide-show picture in a resizable dialog, decoded from a file or from stored bytes. The
 * two factories build the window and pass the load result to TakePicture. TakePicture copies the
 * bitmap, sets the caption and sizes the window with PicturePreviewClientSize, or throws
 * tPicturePreviewError when there is nothing to show. A caller therefore either gets a ready
 * window to exec or catches that error. The window stretches the picture over its whole client
 * area and centres itself on its owner when shown.
 */
#include "editor/PicturePreviewWindow.h"

#include "document/GraphicsImporter.h"
#include "ui/TranslateForm.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <filesystem>
#include <system_error>

namespace vocora {

namespace {

constexpr int kSmallestWidth = 140;
constexpr int kSmallestHeight = 40;

QString UndecodableText()
{
    return Tr("No suitable graphics plugin was found to load this file") + "...";
}

QSize ScreenSize(QWidget *owner)
{
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    // Without any screen a 1024x768 screen is assumed.
    return screen ? screen->geometry().size() : QSize(1024, 768);
}

} // namespace

tPreviewSize PicturePreviewClientSize(int pictureWidth, int pictureHeight, int screenWidth, int screenHeight)
{
    // A side of no pixels would never grow: count it as one.
    int width = std::max(pictureWidth, 1), height = std::max(pictureHeight, 1);
    // Doubles both sides until both reach the minimum, keeping the aspect ratio: 100x30 becomes
    // 200x60, and the result is {200, 60, 100, 30}.
    while (width < kSmallestWidth || height < kSmallestHeight) {
        width *= 2;
        height *= 2;
    }
    // Then halves both sides until the picture fits the screen: 4000x3000 on 1920x1080 goes to
    // 2000x1500, then 1000x750, with a minimum of 500x375.
    while ((width > screenWidth || height > screenHeight) && (width > 1 || height > 1)) {
        width /= 2;
        height /= 2;
    }
    return {width, height, width / 2, height / 2};
}

TPicPreviewWindow::TPicPreviewWindow(QWidget *owner)
    : tSkinnedForm(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                         Qt::WindowCloseButtonHint),
      picture_(2, 2, QImage::Format_RGB32)
{
    setObjectName("PicPreviewWindow");
    setSizeGripEnabled(true);
    // The picture covers every pixel: nothing to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    picture_.fill(Qt::black);
}

std::unique_ptr<TPicPreviewWindow> TPicPreviewWindow::CreateFromFile(const std::string &fileName, QWidget *owner)
{
    std::unique_ptr<TPicPreviewWindow> window(new TPicPreviewWindow(owner));
    const QString caption = Tr("Preview Picture") + " \"" +
                            QFileInfo(QFile::decodeName(fileName.c_str())).fileName() + "\"";
    std::error_code error;
    const std::filesystem::path path(fileName);
    // TakePicture throws on a false load, so for a missing or empty file the decode below is never
    // reached.
    if (fileName.empty() || !std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) == 0)
        window->TakePicture(false, {}, caption, Tr("The file was empty or not found"));
    tBitmap bitmap;
    const bool loaded = LoadPictureFile(path, bitmap, tPixelFormat::pf24bit);
    window->TakePicture(loaded, bitmap, caption, UndecodableText());
    return window;
}

std::unique_ptr<TPicPreviewWindow> TPicPreviewWindow::CreateFromStream(const std::string &fileName,
                                                                       const tStream &stream, QWidget *owner)
{
    std::unique_ptr<TPicPreviewWindow> window(new TPicPreviewWindow(owner));
    const QString caption = Tr("Preview Picture");
    if (stream.empty())
        window->TakePicture(false, {}, caption, Tr("The file was empty or not found"));
    tBitmap bitmap;
    const bool loaded = LoadPictureStream(stream, fileName, bitmap, tPixelFormat::pf24bit);
    window->TakePicture(loaded, bitmap, caption, UndecodableText());
    return window;
}

void TPicPreviewWindow::TakePicture(bool loaded, const tBitmap &bitmap, const QString &caption,
                                    const QString &message)
{
    if (!loaded || bitmap.IsEmpty()) {
        setWindowTitle(caption + " - " + Tr("Error loading"));
        throw tPicturePreviewError(message.toStdString());
    }
    // The image is built over the bitmap's rows as 24-bit BGR with the bitmap's stride; copy()
    // gives picture_ its own pixels so it stays valid after the bitmap is gone.
    picture_ = QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                      QImage::Format_BGR888)
                   .copy();
    setWindowTitle(caption + " - " + QString::number(bitmap.Width()) + "x" + QString::number(bitmap.Height()));
    const QSize screen = ScreenSize(parentWidget());
    const tPreviewSize size =
        PicturePreviewClientSize(bitmap.Width(), bitmap.Height(), screen.width(), screen.height());
    resize(size.Width, size.Height);
    setMinimumSize(size.MinWidth, size.MinHeight);
}

void TPicPreviewWindow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The picture is scaled to the whole client rectangle, so resizing the window stretches it.
    painter.drawImage(rect(), picture_);
}

void TPicPreviewWindow::showEvent(QShowEvent *event)
{
    tSkinnedForm::showEvent(event);
    if (QWidget *owner = parentWidget()) {
        QRect frame = frameGeometry();
        // Centred after the base show, on the owner's top-level window frame, not on the owner
        // widget itself.
        frame.moveCenter(owner->window()->frameGeometry().center());
        move(frame.topLeft());
    }
}

} // namespace vocora
