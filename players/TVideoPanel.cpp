/*
 * Puts a Qt widget behind the tVideoPanel interface. Present copies each frame into the widget
 * under its lock and queues a repaint, and paintEvent later draws the latest frame over the
 * background on the window thread. Every panel call checks the QPointer first, so once the widget
 * has died with its parent window the panel does nothing.
 */
#include "players/TVideoPanel.h"

#include <QMetaObject>
#include <QPainter>

namespace vocora {

TVideoPanelWidget::TVideoPanelWidget()
{
    // paintEvent fills the whole rect with the background before drawing, so Qt need not erase it
    // first; the panel starts at zero size until SetBounds places it.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
    resize(0, 0);
}

void TVideoPanelWidget::SetFrame(const QImage &image, const QRect &destination)
{
    {
        std::lock_guard lock(Lock_);
        Frame_ = image;
        Destination_ = destination;
    }
    // The call may come from the device's video thread; the queued connection runs update on the
    // widget's own thread.
    QMetaObject::invokeMethod(this, qOverload<>(&QWidget::update), Qt::QueuedConnection);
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
    std::lock_guard lock(Lock_);
    if (!Frame_.isNull() && Destination_.isValid()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(Destination_, Frame_);
    }
}

void TVideoPanelWidget::resizeEvent(QResizeEvent *)
{
    if (Resized)
        Resized();
}

TVideoPanel::TVideoPanel() : Widget_(new TVideoPanelWidget)
{
    Widget_->Resized = [this] {
        if (OnResize)
            OnResize();
    };
}

TVideoPanel::~TVideoPanel()
{
    // A widget already destroyed with its parent leaves the QPointer null, and deleting null does
    // nothing.
    delete Widget_.data();
}

void TVideoPanel::Present(const mci::tVideoFrame &frame, const mci::tMciRect &destination)
{
    // This QImage only wraps the frame's pixels; copy() below gives the widget a buffer of its own
    // that outlives the frame.
    const QImage image(frame.Pixels.data(), frame.Width, frame.Height, frame.Width * 4, QImage::Format_RGB32);
    // QImage::Format_RGB32 is B, G, R, X in memory on little-endian machines, as the frame is.
    if (QPointer<TVideoPanelWidget> w = Widget_)
        w->SetFrame(image.copy(), QRect(destination.Left, destination.Top, destination.Width(), destination.Height()));
}

void TVideoPanel::SetParent(tVideoParent *parent)
{
    if (!Widget_)
        return;
    auto *qtParent = dynamic_cast<TVideoParent *>(parent);
    // A parent that is not a TVideoParent, or whose widget is gone, leaves the panel without a
    // parent and hidden.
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

void TVideoPanel::SetBounds(const tRect &bounds)
{
    if (Widget_)
        Widget_->setGeometry(bounds.Left, bounds.Top, std::max(0, bounds.Width()), std::max(0, bounds.Height()));
}

tRect TVideoPanel::ClientRect() const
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
}

tVideoPanelFactory QtVideoPanelFactory()
{
    return [] { return std::make_unique<TVideoPanel>(); };
}

} // namespace vocora
