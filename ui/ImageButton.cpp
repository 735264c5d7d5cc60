/*
 * Draws a clickable widget from a skin strip cut into equal frames, painting an aligned caption
 * and a focus rectangle over it. The frame comes from the mouse state, or is pressed while Space
 * or Enter is held. Mouse events funnel into TrackMouse, which recomputes mouseState_, repaints
 * and emits MouseOver or MouseOut on each change. Clicked fires on a left release inside after a
 * press here, or on release of a key pressed here. The setters store a value and repaint.
 */
#include "ui/ImageButton.h"

#include "ui/SkinImages.h"

#include "resources/SkinArtwork.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace vocora {

int ImageButtonMouseState(bool leftButtonDown, bool inside)
{
    // Pressing outside and hovering both give 1. Only held and inside gives 2, and neither gives
    // 0.
    return (leftButtonDown ? 1 : 0) + (inside ? 1 : 0);
}

QPoint ImageButtonCaptionPosition(QSize client, QSize text, tHorizAlign horiz, tVertAlign vert, int horizMargin,
                                  int vertMargin)
{
    // With Centre, a 40 by 14 caption in a 100 by 20 button goes at (30, 3). Right with a margin
    // of 4 puts x at 56.
    int x = client.width() / 2 - text.width() / 2;
    if (horiz == tHorizAlign::Left)
        x = horizMargin;
    else if (horiz == tHorizAlign::Right)
        x = client.width() - text.width() - horizMargin;
    int y = client.height() / 2 - text.height() / 2;
    if (vert == tVertAlign::Top)
        y = vertMargin;
    else if (vert == tVertAlign::Bottom)
        y = client.height() - text.height() - vertMargin;
    return {x, y};
}

tImageButton::tImageButton(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    SetTransparent(false);
}

void tImageButton::SetResourceName(const QString &name)
{
    resourceName_ = name;
    frames_.clear();
    frameSize_ = {};
    const QImage strip = SkinImage(name);
    if (!strip.isNull()) {
        // Integer division: if kStripFrames were 3, a 151-pixel strip would give 50-pixel frames
        // and drop the last column.
        const int width = strip.width() / kStripFrames;
        for (int frame = 0; frame < kStripFrames; ++frame)
            frames_.push_back(KeyedFrame(strip, frame, width));
        frameSize_ = QSize(width, strip.height());
    }
    ApplyAutoSize();
    updateGeometry();
    update();
}

void tImageButton::SetCaption(const QString &caption)
{
    caption_ = caption;
    update();
}

void tImageButton::SetAutoSize(bool on)
{
    autoSize_ = on;
    ApplyAutoSize();
}

void tImageButton::ApplyAutoSize()
{
    // Without frames the button keeps its size, even with auto size on.
    if (autoSize_ && frameSize_.isValid())
        setFixedSize(frameSize_);
}

void tImageButton::SetTransparent(bool on)
{
    // A transparent button lets its parent show round the frame; an opaque
    // one fills its rectangle with its own background first.
    transparent_ = on;
    setAutoFillBackground(!on);
    update();
}

void tImageButton::SetMouseOverFontColor(const QColor &colour)
{
    mouseOverColour_ = colour;
    update();
}

void tImageButton::SetPressedFontColor(const QColor &colour)
{
    pressedColour_ = colour;
    update();
}

void tImageButton::SetHorizAlign(tHorizAlign align)
{
    horizAlign_ = align;
    update();
}

void tImageButton::SetVertAlign(tVertAlign align)
{
    vertAlign_ = align;
    update();
}

void tImageButton::SetHorizMargin(int pixels)
{
    horizMargin_ = pixels;
    update();
}

void tImageButton::SetVertMargin(int pixels)
{
    vertMargin_ = pixels;
    update();
}

QSize tImageButton::sizeHint() const
{
    return frameSize_.isValid() ? frameSize_ : QSize(48, 16);
}

void tImageButton::TrackMouse(QPoint position, bool leftDown)
{
    // Any change of state emits a signal, so pressing or releasing inside emits MouseOver again.
    const bool inside = position.x() >= 0 && position.y() >= 0 && position.x() < width() && position.y() < height();
    const int state = ImageButtonMouseState(leftDown, inside);
    if (state == mouseState_)
        return;
    mouseState_ = state;
    update();
    if (inside)
        emit MouseOver();
    else
        emit MouseOut();
}

void tImageButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    leftHeld_ = true;
    setFocus(Qt::MouseFocusReason);
    TrackMouse(event->position().toPoint(), true);
}

void tImageButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    // mouseState_ is 2 only when the press began here and the pointer is still inside, so dragging
    // out and releasing gives no click.
    const bool click = leftHeld_ && mouseState_ == 2;
    leftHeld_ = false;
    TrackMouse(event->position().toPoint(), false);
    if (click)
        emit Clicked();
}

void tImageButton::mouseMoveEvent(QMouseEvent *event)
{
    TrackMouse(event->position().toPoint(), leftHeld_ && (event->buttons() & Qt::LeftButton));
}

void tImageButton::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
    // While the left button is held, mouse moves track the pointer instead, so the pressed look
    // returns when the pointer comes back.
    if (!leftHeld_)
        TrackMouse(QPoint(-1, -1), false);
}

void tImageButton::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::keyPressEvent(event);
    // Auto-repeats are ignored, so holding the key clicks once, on release.
    if (!event->isAutoRepeat()) {
        keyPressed_ = true;
        update();
    }
}

void tImageButton::keyReleaseEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)
        return QWidget::keyReleaseEvent(event);
    // A release without a press seen here does nothing.
    if (event->isAutoRepeat() || !keyPressed_)
        return;
    keyPressed_ = false;
    update();
    emit Clicked();
}

void tImageButton::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void tImageButton::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    // Losing focus while the key is held cancels the pending click.
    keyPressed_ = false;
    update();
}

void tImageButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int frame = PaintedFrame();
    if (frame < FrameCount())
        p.drawPixmap(0, 0, frames_[frame]);
    QColor colour = palette().color(QPalette::WindowText);
    if (mouseState_ == 1 && mouseOverColour_.isValid())
        colour = mouseOverColour_;
    // The pressed colour wins over mouse-over. Either falls back to the palette's text colour when
    // unset.
    if ((mouseState_ == 2 || keyPressed_) && pressedColour_.isValid())
        colour = pressedColour_;
    const QFontMetrics metrics(font());
    const QSize text(metrics.horizontalAdvance(caption_), metrics.height());
    const QPoint at = ImageButtonCaptionPosition(size(), text, horizAlign_, vertAlign_, horizMargin_, vertMargin_);
    if (!caption_.isEmpty()) {
        p.setPen(colour);
        p.drawText(QRect(at, text), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, caption_);
    }
    if (hasFocus()) {
        QPen dots(colour, 1, Qt::DotLine);
        p.setPen(dots);
        p.setBrush(Qt::NoBrush);
        // Surrounds the caption with one more pixel on each side, or the whole button without a
        // caption. The rectangle is clipped to the widget and shrunk by one so the pen stays
        // inside.
        const QRect around = caption_.isEmpty() ? rect() : QRect(at, text).adjusted(-1, 0, 1, 0);
        p.drawRect(around.intersected(rect()).adjusted(0, 0, -1, -1));
    }
}

} // namespace vocora
