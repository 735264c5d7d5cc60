/*
 * A dialog that stretches a picture over its whole client area and reads the colour under the
 * pointer. The static creators build the window and load the picture as 24-bit. Loaded then titles
 * the window and sizes it to fit the screen. When loading fails, Failed throws, and the local
 * unique_ptr destroys the half-built window. Mouse moves recolour a small swatch that follows the
 * pointer, and a press stores the colour in Colour and accepts. Both actions map client points to
 * picture pixels through PicturePixelAt.
 */
#include "editor/ColourPicker.h"

#include "document/GraphicsImporter.h"
#include "editor/PicturePreviewWindow.h"
#include "ui/BitmapImage.h"
#include "ui/TranslateForm.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace vocora {

namespace {
constexpr int kSwatchSide = 29;
constexpr int kSwatchGap = 30;
constexpr int kLowClient = 100;
constexpr int kMinFileWidth = 100, kMinFileHeight = 50;
} // namespace

QPoint SwatchPosition(int x, int y, QSize client, QSize swatch)
{
    // Example: client 400 × 300, swatch 29 × 29, pointer (380, 20). Since 410 ≥ 371, left becomes
    // 380 - 29 - 30 = 321. Top would be 20 - 59 = -39, so it moves below to 50.
    int left = x + kSwatchGap;
    if (x + kSwatchGap >= client.width() - swatch.width())
        left = x - swatch.width() - kSwatchGap;
    int top = 0;
    if (client.height() >= kLowClient) {
        top = y - swatch.height() - kSwatchGap;
        if (top < 0)
            top = y + kSwatchGap;
    }
    return {left, top};
}

QPoint PicturePixelAt(int x, int y, QSize client, QSize picture)
{
    // An empty client maps every point to pixel 0, 0, avoiding a division by zero.
    if (client.width() <= 0 || client.height() <= 0)
        return {0, 0};
    // The products are 64-bit to avoid overflow. For x in 0..width - 1 the result stays within the
    // picture: x = 399 over a 400-wide client and a 1600-wide picture gives 1596.
    return {static_cast<int>(int64_t{x} * picture.width() / client.width()),
            static_cast<int>(int64_t{y} * picture.height() / client.height())};
}

TColorPicker::TColorPicker(QWidget *owner) : tSkinnedForm(owner)
{
    setObjectName("ColorPicker");
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                   Qt::WindowCloseButtonHint);
    SetBorderStyle(tBorderStyle::Sizeable);
    SetBorderIcons(false, true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // The picture covers the Image widget completely, so it is marked opaque and its background is
    // not cleared first.
    Image = new QWidget(this);
    Image->setObjectName("Image");
    Image->setMouseTracking(true);
    Image->setCursor(Qt::CrossCursor);
    Image->setAttribute(Qt::WA_OpaquePaintEvent);
    Image->installEventFilter(this);
    column->addWidget(Image);
    // The swatch is a child of Image, so its position is in Image coordinates, the same ones the
    // mouse events use.
    SelColor = new QFrame(Image);
    SelColor->setObjectName("SelColor");
    SelColor->setFrameShape(QFrame::Box);
    SelColor->setFixedSize(kSwatchSide, kSwatchSide);
    SelColor->setAutoFillBackground(true);
    SelColor->move(0, 0);
    // picture_ starts as a 2 × 2 bitmap; the creators replace it.
    picture_ = tBitmap(2, 2);
    setWindowTitle(Tr("Colour Picker") + " - " + Tr("Click on desired colour"));
}

TColorPicker::~TColorPicker() = default;

std::unique_ptr<TColorPicker> TColorPicker::CreateFromFile(const std::string &fileName, QWidget *owner)
{
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<TColorPicker> picker(new TColorPicker(owner));
    tBitmap picture;
    // Failed throws before picture_ is assigned. The window is then destroyed when picker goes out
    // of scope.
    if (!LoadPictureFile(std::filesystem::path(fileName), picture, tPixelFormat::pf24bit))
        picker->Failed();
    picker->picture_ = std::move(picture);
    // Only a picture read from a file gets the extra 100 × 50 minimum size.
    picker->Loaded(true);
    return picker;
}

std::unique_ptr<TColorPicker> TColorPicker::CreateFromStream(const std::string &fileName, const tStream &stream,
                                                             QWidget *owner)
{
    std::unique_ptr<TColorPicker> picker(new TColorPicker(owner));
    tBitmap picture;
    if (!LoadPictureStream(stream, fileName, picture, tPixelFormat::pf24bit))
        picker->Failed();
    picker->picture_ = std::move(picture);
    picker->Loaded(false);
    return picker;
}

void TColorPicker::Failed()
{
    setWindowTitle(windowTitle() + " - " + Tr("Error loading"));
    throw tColourPickerError((Tr("No suitable graphics plugin was found to load this file") + "...").toStdString());
}

void TColorPicker::Loaded(bool fromFile)
{
    setWindowTitle(windowTitle() + " - " + QString::number(picture_.Width()) + "x" +
                   QString::number(picture_.Height()));
    // The screen size falls back from the parent's screen, to the primary screen, to 1024 × 768.
    const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QSize available = screen ? screen->availableSize() : QSize(1024, 768);
    const tPreviewSize size =
        PicturePreviewClientSize(picture_.Width(), picture_.Height(), available.width(), available.height());
    resize(size.Width, size.Height);
    int minWidth = size.MinWidth, minHeight = size.MinHeight;
    if (fromFile) {
        minWidth = std::max(minWidth, kMinFileWidth);
        minHeight = std::max(minHeight, kMinFileHeight);
    }
    setMinimumSize(minWidth, minHeight);
    TranslateForm(this);
}

tColour TColorPicker::ColourAt(QPoint at) const
{
    const QPoint p = PicturePixelAt(at.x(), at.y(), Image->size(), QSize(picture_.Width(), picture_.Height()));
    return picture_.Pixel(p.x(), p.y());
}

void TColorPicker::ImageMouseMove(QPoint at)
{
    QPalette palette = SelColor->palette();
    palette.setColor(QPalette::Window, ToQColor(ColourAt(at)));
    SelColor->setPalette(palette);
    SelColor->move(SwatchPosition(at.x(), at.y(), Image->size(), SelColor->size()));
}

void TColorPicker::ImageMouseDown(QPoint at)
{
    Colour = ColourAt(at);
    accept();
}

bool TColorPicker::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Image)
        return tSkinnedForm::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::Paint: {
        QPainter painter(Image);
        // Without smoothing, enlarged pixels stay sharp, matching the single pixel that ColourAt
        // picks.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(Image->rect(), BitmapImage(picture_));
        return true;
    }
    case QEvent::Resize:
        // The swatch goes back to the top-left corner only when the size really changes.
        if (Image->size() != lastClient_) {
            lastClient_ = Image->size();
            SelColor->move(0, 0);
        }
        break;
    case QEvent::MouseMove:
        // Moves arrive without a button held because mouse tracking is on.
        ImageMouseMove(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    case QEvent::MouseButtonPress:
        ImageMouseDown(static_cast<QMouseEvent *>(event)->position().toPoint());
        return true;
    default: break;
    }
    return tSkinnedForm::eventFilter(watched, event);
}

} // namespace vocora
