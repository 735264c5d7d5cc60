#pragma once
// What the program's own window shapes share: the rounded outline of a
// frameless form, the speech-bubble outline with its picture (BUBBLE_WINDOW,
// our artwork), and moving a frameless window by dragging it.

#include <QPoint>
#include <QRegion>
#include <QSize>

#include <optional>

class QMouseEvent;
class QPainter;
class QWidget;

namespace vocora {

// The bubble picture's size; the bubble outline lies inside it.
inline constexpr QSize kBubbleWindowSize(480, 278);

// The rectangle from (left, top) to (right, bottom), right and bottom outside,
// with elliptic corners of the given diameter.
QRegion RoundedWindowShape(int left, int top, int right, int bottom, int cornerEllipse);

// Two speech bubbles: (0, 0)-(191, 139) and (80, 58)-(479, 276) with 40-pixel
// corners, joined by a few single-pixel steps.
QRegion BubbleWindowShape();

// The BUBBLE_WINDOW picture: pale blue with a light sheen from the top and
// a darker rim along the bubble outline, painted at (0, 0).
void PaintBubbleWindow(QPainter &painter);

// Moves a frameless window while the left button is held: through the window
// system when it offers that, else by following the mouse.
class tWindowDrag {
public:
    void Press(QWidget *window, const QMouseEvent *event);
    void Move(QWidget *window, const QMouseEvent *event);
    void Release() { grip_.reset(); }

private:
    std::optional<QPoint> grip_; // the mouse's offset from the window's corner
};

} // namespace vocora
