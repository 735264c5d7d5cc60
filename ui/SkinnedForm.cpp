#include "ui/SkinnedForm.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>

namespace vocora {
namespace {

constexpr int kBubbleCorner = 40;
const QColor kBubbleColour = QColor::fromRgb(0xA7BFD6); // 14074023 as 0x00BBGGRR
const QColor kBubbleRim(60, 80, 120);

QPainterPath RoundedPath(int left, int top, int right, int bottom, int cornerEllipse)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(left, top, right - left, bottom - top), cornerEllipse / 2.0, cornerEllipse / 2.0);
    return path;
}

QRect FromCorners(int left, int top, int right, int bottom)
{
    return QRect(left, top, right - left, bottom - top);
}

// The steps that join the two bubbles.
const int kBubbleJoins[][4] = {{190, 51, 191, 58}, {191, 53, 192, 58}, {192, 54, 193, 58}, {193, 55, 194, 58},
                               {194, 56, 196, 58}, {196, 57, 198, 58}, {63, 124, 100, 139}, {68, 124, 100, 140},
                               {72, 124, 100, 141}, {74, 124, 100, 142}, {75, 124, 100, 143}, {76, 124, 100, 144},
                               {77, 124, 100, 146}, {78, 124, 100, 149}, {79, 124, 100, 153}};

} // namespace

QRegion RoundedWindowShape(int left, int top, int right, int bottom, int cornerEllipse)
{
    return QRegion(RoundedPath(left, top, right, bottom, cornerEllipse).toFillPolygon().toPolygon());
}

QRegion BubbleWindowShape()
{
    QRegion shape = RoundedWindowShape(0, 0, 191, 139, kBubbleCorner);
    shape += RoundedWindowShape(80, 58, 479, 276, kBubbleCorner);
    for (const auto &j : kBubbleJoins)
        shape += FromCorners(j[0], j[1], j[2], j[3]);
    return shape;
}

void PaintBubbleWindow(QPainter &p)
{
    const QRect all(QPoint(0, 0), kBubbleWindowSize);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(all, kBubbleColour);
    QLinearGradient sheen(0, 0, 0, all.height());
    sheen.setColorAt(0, QColor(255, 255, 255, 110));
    sheen.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(all, sheen);
    // The rim: the outline of the shape, half of the pen inside it.
    QPainterPath outline = RoundedPath(0, 0, 191, 139, kBubbleCorner).united(RoundedPath(80, 58, 479, 276, kBubbleCorner));
    for (const auto &j : kBubbleJoins) {
        QPainterPath step;
        step.addRect(FromCorners(j[0], j[1], j[2], j[3]));
        outline = outline.united(step);
    }
    p.setPen(QPen(kBubbleRim, 3));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline.simplified());
    p.restore();
}

void tWindowDrag::Press(QWidget *window, const QMouseEvent *event)
{
    grip_.reset();
    if (event->button() != Qt::LeftButton)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    grip_ = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
}

void tWindowDrag::Move(QWidget *window, const QMouseEvent *event)
{
    if (grip_ && (event->buttons() & Qt::LeftButton))
        window->move(event->globalPosition().toPoint() - *grip_);
}

} // namespace vocora
