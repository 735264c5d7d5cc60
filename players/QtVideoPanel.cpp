/*
 * Shows a back end's video in a Qt widget. TVideoPanel owns a TVideoPanelWidget, and both share a
 * tFrameBox through shared_ptr. Present stores a copy of each frame in the box under its lock and
 * queues an update, and the widget paints the stored frame when Qt repaints it. The box's Widget
 * pointer, set and cleared under the lock, tells Present whether there is a widget to update. On
 * the xcb platform a child native window can also be made for engines that draw into a window id.
 */
#include "players/QtVideoPanel.h"

#include "services/Translation.h"

#include <QGuiApplication>
#include <QMetaObject>
#include <QPainter>

namespace vocora {

TVideoPanelWidget::TVideoPanelWidget(std::shared_ptr<tFrameBox> box) : Box_(std::move(box))
{
    // The widget fills its whole rectangle itself before drawing, so Qt need not clear it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    resize(0, 0);
    // Registered under the lock, so Present sees the pointer only while holding it.
    std::lock_guard lock(Box_->Lock);
    Box_->Widget = this;
}

TVideoPanelWidget::~TVideoPanelWidget()
{
    std::lock_guard lock(Box_->Lock);
    // Cleared before the widget goes away, so a later Present queues no update to it.
    Box_->Widget = nullptr;
}

void TVideoPanelWidget::SetBackground(const QColor &colour)
{
    Background_ = colour;
    update();
}

void TVideoPanelWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background_);
    std::lock_guard lock(Box_->Lock);
    // Only the background shows until a frame with a valid destination arrives; the frame is then
    // scaled smoothly into that rectangle.
    if (!Box_->Frame.isNull() && Box_->Destination.isValid()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(Box_->Destination, Box_->Frame);
    }
}

void TVideoPanelWidget::resizeEvent(QResizeEvent *)
{
    if (Resized)
        Resized();
}

TVideoPanel::TVideoPanel() : Box_(std::make_shared<tFrameBox>()), Widget_(new TVideoPanelWidget(Box_))
{
    Widget_->Resized = [this] {
        if (OnResize)
            OnResize();
    };
}

TVideoPanel::~TVideoPanel()
{
    delete Widget_.data();
}

void TVideoPanel::Present(const mci::tVideoFrame &frame, const tMyRect &destination)
{
    // QImage::Format_RGB32 is B, G, R, X in memory on little-endian machines, as the frame is.
    const QImage image =
        QImage(frame.Pixels.data(), frame.Width, frame.Height, frame.Width * 4, QImage::Format_RGB32).copy();
    std::lock_guard lock(Box_->Lock);
    Box_->Frame = image;
    Box_->Destination = QRect(destination.Left, destination.Top, destination.Width(), destination.Height());
    if (Box_->Widget)
        QMetaObject::invokeMethod(Box_->Widget, qOverload<>(&QWidget::update), Qt::QueuedConnection);
}

void TVideoPanel::SetParent(tVideoParent *parent)
{
    if (!Widget_)
        return;
    // Only a Qt parent can host the widget; any other kind, or null, unparents and hides it.
    auto *qtParent = dynamic_cast<TVideoParent *>(parent);
    Widget_->setParent(qtParent ? qtParent->Widget.data() : nullptr);
    if (qtParent && qtParent->Widget)
        Widget_->show();
    else
        Widget_->hide();
}

void TVideoPanel::SetColour(tColour colour)
{
    if (Widget_)
        Widget_->SetBackground(QColor(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF)));
}

void TVideoPanel::SetBounds(const tMyRect &bounds)
{
    if (Widget_)
        Widget_->setGeometry(bounds.Left, bounds.Top, std::max(0, bounds.Width()), std::max(0, bounds.Height()));
}

tMyRect TVideoPanel::ClientRect() const
{
    if (!Widget_)
        return {};
    return {0, 0, Widget_->width(), Widget_->height()};
}

void TVideoPanel::Repaint()
{
    if (Widget_)
        Widget_->repaint();
}

void TVideoPanel::SetHiddenCursor()
{
    if (Widget_)
        Widget_->setCursor(Qt::BlankCursor);
    if (Native_)
        Native_->setCursor(Qt::BlankCursor);
}

int64_t TVideoPanel::NativeWindow()
{
    // A window id is returned only on the xcb platform; elsewhere the answer is 0.
    if (!Widget_ || QGuiApplication::platformName() != QLatin1String("xcb"))
        return 0;
    if (!Native_) {
        // A window of its own, which the engine's window goes into; the
        // panel itself stays an ordinary widget.
        Native_ = new QWidget(Widget_);
        // Keeps the panel and its ancestors non-native while this child gets its own window.
        Native_->setAttribute(Qt::WA_DontCreateNativeAncestors);
        Native_->setAttribute(Qt::WA_NativeWindow);
        Native_->setGeometry(Widget_->rect());
        // Copies the panel's cursor, so a cursor hidden earlier stays hidden over the engine's
        // window.
        Native_->setCursor(Widget_->cursor());
        Native_->show();
    }
    return int64_t(Native_->winId());
}

void TVideoPanel::SetNativeBounds(const tMyRect &bounds)
{
    if (Native_)
        Native_->setGeometry(bounds.Left, bounds.Top, std::max(1, bounds.Width()), std::max(1, bounds.Height()));
}

tVideoPanelFactory QtVideoPanelFactory()
{
    return [] { return std::make_unique<TVideoPanel>(); };
}

std::unique_ptr<tMyMediaPlayer> MakeWindowPlayer(tPlayerSettings &settings)
{
    // The chooser keeps a pointer to `settings`, so the caller's object must outlive the returned
    // player; it starts as a copy of the current settings.
    settings = CurrentPlayerSettings();
    return std::make_unique<tMyMediaPlayer>(tPlayerEnvironment{&settings, Translate, QtVideoPanelFactory()});
}

} // namespace vocora
