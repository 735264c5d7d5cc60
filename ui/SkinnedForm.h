#pragma once
// What the program's own window shapes share: the rounded outline of a
// frameless form, the speech-bubble outline with its picture (BUBBLE_WINDOW,
// our artwork), moving a frameless window by dragging it; and the skinned
// form, whose caption bar, gadgets and border the form paints itself.

#include <QColor>
#include <QDialog>
#include <QFont>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <optional>

class QMouseEvent;
class QPainter;
class QWidget;

namespace vocora {

// The bubble picture's size; the bubble outline lies inside it.
inline constexpr QSize kBubbleWindowSize(480, 278);
// Where the logo stands in the bubble's small upper bubble.
inline constexpr QPoint kBubbleLogoPlace(22, 20);

// The rectangle from (left, top) to (right, bottom), right and bottom outside,
// with elliptic corners of the given diameter.
QRegion RoundedWindowShape(int left, int top, int right, int bottom, int cornerEllipse);

// Two speech bubbles: (0, 0)-(191, 139) and (80, 58)-(479, 276) with 40-pixel
// corners, joined by a few single-pixel steps.
QRegion BubbleWindowShape();

// The BUBBLE_WINDOW picture painted at (0, 0).
void PaintBubbleWindow(QPainter &painter);

// Grows a window of a fixed size by its contents margins, so that the
// designed client area stays whole inside a frame the window draws itself.
void GrowFixedWindowByMargins(QWidget *window);

// Minimises every window of the program, as the gadgets and the system
// minimise command of our forms do.
void MinimiseApplication();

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

// ---- The skinned form's caption bar.

enum class tBorderStyle { Sizeable, Single, Dialog, ToolWindow, SizeToolWindow };

struct tCaptionMetrics {
    int FrameX = 0, FrameY = 0, Caption = 0;
    bool Icon = false;
    bool MinMaxAllowed = true;
    int BarHeight() const { return FrameY + Caption; }
};
tCaptionMetrics CaptionMetrics(tBorderStyle style);

// Row y of the caption bar (1 <= y < barHeight): a blend of the dark and the
// middle colour, darker towards the bottom.
QColor CaptionRowColour(int y, int barHeight, bool active);
QColor CaptionLightColour(bool active);

// The hot-gadget numbers.
inline constexpr int kGadgetClose = 0, kGadgetMinimise = 1, kGadgetMaximise = 2, kNoGadget = -1;

struct tCaptionLayout {
    QRect Gadgets[3]; // by gadget number; a hidden one lies at (-100, -100)
    QPoint Logo;
    QRect Title;
};
// The gadgets from the right edge leftwards (close, maximise, minimise, each
// 13 pixels and a 2-pixel gap), the logo left of them, the title between
// the icon and the logo.
tCaptionLayout LayoutCaption(int windowWidth, const tCaptionMetrics &metrics, bool showClose, bool showMinimise,
                             bool showMaximise, bool maximised);
// The gadget under `point` (edges included), or kNoGadget.
int GadgetAt(const tCaptionLayout &layout, QPoint point);
// The gadget's picture in the gadget list.
int GadgetImage(int gadget, bool active, bool hot, bool pressed, bool maximised);
// The title as the caption bar shows it: on one line, without accelerator
// marks, cut with an ellipsis where it does not fit `width` in `font`.
QString CaptionTitle(const QString &title, const QFont &font, int width);
// The window shape: only the top corners rounded.
QRegion SkinnedFormShape(QSize windowSize);

// A window whose caption bar, gadgets and border are ours: drawn in the
// caption colours, moved by a drag on the caption through the window
// manager, resized at its edges when sizeable.
class tSkinnedForm : public QDialog {
    Q_OBJECT
public:
    explicit tSkinnedForm(QWidget *parent = nullptr, Qt::WindowFlags flags = {});

    void SetBorderStyle(tBorderStyle style);
    tBorderStyle BorderStyle() const { return style_; }
    void SetBorderIcons(bool minimise, bool maximise);
    tCaptionLayout CaptionLayout() const;
    int HotGadget() const { return hot_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void ApplyMetrics();
    bool Active() const;
    Qt::Edges EdgesAt(QPoint point) const;
    void PaintCaption(QPainter &p);

    tBorderStyle style_ = tBorderStyle::Dialog;
    bool minimiseIcon_ = false, maximiseIcon_ = false;
    int hot_ = kNoGadget;
    bool pressed_ = false;
    bool shown_ = false;
};

} // namespace vocora
