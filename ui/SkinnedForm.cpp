/*
 * Provides two skins. The speech-bubble window is a region made of two rounded rectangles plus
 * joining steps, painted with one background image. tSkinnedForm is a frameless QDialog that draws
 * its own caption bar, border and gadgets. The free functions (metrics, gradient rows, layout,
 * hit-testing, image choice) depend only on their arguments; tSkinnedForm combines them. Its
 * contents margins reserve room for the caption bar and border, paintEvent draws them, and the
 * mouse handlers hit-test the layout to press gadgets or start native moves and resizes. hot_ and
 * pressed_ are shared between the mouse, leave and change handlers and the painting.
 */
#include "ui/SkinnedForm.h"

#include "ui/SkinImages.h"

#include <QApplication>
#include <QEvent>

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <utility>

namespace vocora {
namespace {

constexpr int kBubbleCorner = 40;

// cornerEllipse is the corner diameter, so the radius is half of it. Right and bottom are
// exclusive.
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
    // The region is built from the path's polygon, so curved corners become integer pixel steps.
    return QRegion(RoundedPath(left, top, right, bottom, cornerEllipse).toFillPolygon().toPolygon());
}

QRegion BubbleWindowShape()
{
    // The two rounded areas overlap, and the small rectangles of kBubbleJoins fill the gaps where
    // their outlines meet.
    QRegion shape = RoundedWindowShape(0, 0, 191, 139, kBubbleCorner);
    shape += RoundedWindowShape(80, 58, 479, 276, kBubbleCorner);
    for (const auto &j : kBubbleJoins)
        shape += FromCorners(j[0], j[1], j[2], j[3]);
    return shape;
}

void PaintBubbleWindow(QPainter &p)
{
    p.drawImage(0, 0, SkinImage("BUBBLE_WINDOW"));
}

void MinimiseApplication()
{
    // Minimises every visible top-level window, not only the one asking.
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->isWindow())
            window->showMinimized();
}

void tWindowDrag::Press(QWidget *window, const QMouseEvent *event)
{
    // Clearing the grip first means a non-left press, or a successful native move, leaves Move
    // doing nothing.
    grip_.reset();
    if (event->button() != Qt::LeftButton)
        return;
    QWindow *handle = window->windowHandle();
    if (handle && handle->startSystemMove())
        return;
    // The fallback keeps the cursor's offset from the frame's top-left: with the cursor at (500,
    // 300) and the frame at (450, 280) the grip is (50, 20), and moving the cursor to (600, 400)
    // puts the frame at (550, 380).
    grip_ = event->globalPosition().toPoint() - window->frameGeometry().topLeft();
}

void tWindowDrag::Move(QWidget *window, const QMouseEvent *event)
{
    if (grip_ && (event->buttons() & Qt::LeftButton))
        window->move(event->globalPosition().toPoint() - *grip_);
}

// ---- The skinned form.

namespace {

// The desktop metrics our caption bars are drawn with.
constexpr int kSizingFrame = 4, kDialogFrame = 3, kCaptionHeight = 22, kSmallCaptionHeight = 18;
constexpr int kGadgetWidth = 13, kGadgetHeight = 14, kGadgetGap = 2;
// kCornerBox bounds the arcs drawn at the caption's top corners. The window shape is rounded with
// kTopCorners and square from row kSquareFrom down, so only the top corners are round.
constexpr int kCornerBox = 17, kTopCorners = 15, kSquareFrom = 10;

struct tCaptionColours {
    QColor Light, Middle, Dark;
};
tCaptionColours ColoursOf(bool active)
{
    if (active)
        return {QColor(234, 243, 251), QColor(167, 193, 225), QColor(63, 88, 127)};
    return {QColor(254, 254, 254), QColor(160, 160, 160), QColor(80, 80, 80)};
}

} // namespace

tCaptionMetrics CaptionMetrics(tBorderStyle style)
{
    switch (style) {
    case tBorderStyle::Sizeable: return {kSizingFrame, kSizingFrame, kCaptionHeight, true, true};
    case tBorderStyle::Single: return {kDialogFrame, kDialogFrame, kCaptionHeight, true, true};
    case tBorderStyle::Dialog: return {kDialogFrame, kDialogFrame, kCaptionHeight, false, true};
    case tBorderStyle::ToolWindow: return {kDialogFrame, kDialogFrame, kSmallCaptionHeight, false, false};
    case tBorderStyle::SizeToolWindow: return {kSizingFrame, kSizingFrame, kSmallCaptionHeight, false, false};
    }
    // A value outside the enumerators gives value-initialised metrics.
    return {};
}

QColor CaptionRowColour(int y, int barHeight, bool active)
{
    const tCaptionColours c = ColoursOf(active);
    // p is the percentage of Dark mixed into Middle. With a 25-pixel bar, row 1 gives 0 (pure
    // Middle), row 13 gives 12×100/25−2 = 46 and row 24 gives 90. std::max keeps a zero bar height
    // from dividing by zero.
    const int p = std::clamp((y - 1) * 100 / std::max(1, barHeight) - 2, 0, 100);
    auto mix = [p](int dark, int middle) { return (p * dark + (100 - p) * middle) / 100; };
    return QColor(mix(c.Dark.red(), c.Middle.red()), mix(c.Dark.green(), c.Middle.green()),
                  mix(c.Dark.blue(), c.Middle.blue()));
}

QColor CaptionLightColour(bool active)
{
    return ColoursOf(active).Light;
}

tCaptionLayout LayoutCaption(int windowWidth, const tCaptionMetrics &metrics, bool showClose, bool showMinimise,
                             bool showMaximise, bool maximised)
{
    tCaptionLayout layout;
    const int bar = metrics.BarHeight();
    const QPoint nudge = maximised ? QPoint(-1, 1) : QPoint(0, 0);
    // Gadgets are placed right to left from the inner frame edge: close, then maximise, then
    // minimise, each 13 wide with 2 pixels between. With width 300 and FrameX 4 and all gadgets
    // shown, close sits at x 283, maximise at 268, minimise at 253 and the logo at 219.
    int x = windowWidth - metrics.FrameX;
    const int y = bar / 2 - kGadgetHeight / 2 + 1;
    const std::pair<int, bool> order[] = {{kGadgetClose, showClose},
                                          {kGadgetMaximise, showMaximise && metrics.MinMaxAllowed},
                                          {kGadgetMinimise, showMinimise && metrics.MinMaxAllowed}};
    for (auto [gadget, shown] : order) {
        if (!shown) {
            // Hidden gadgets are parked off the window, so hit-tests inside it miss them and
            // painting skips anything with a negative left.
            layout.Gadgets[gadget] = QRect(-100, -100, kGadgetWidth, kGadgetHeight);
            continue;
        }
        x -= kGadgetWidth;
        layout.Gadgets[gadget] = QRect(QPoint(x, y) + nudge, QSize(kGadgetWidth, kGadgetHeight));
        x -= kGadgetGap;
    }
    layout.Logo = QPoint(x - (maximised ? 33 : 32), bar / 2 - 8 + 1 + (maximised ? 1 : 0));
    // The title runs from 4 pixels past the frame (and past the icon square when there is one) to
    // 5 pixels left of the logo, at the logo's height.
    const int titleStart = metrics.FrameX + (metrics.Icon ? metrics.Caption + 2 : 0);
    layout.Title = QRect(QPoint(titleStart + 4, layout.Logo.y()), QPoint(layout.Logo.x() - 4 - 1, layout.Logo.y() + metrics.Caption - 1));
    return layout;
}

int GadgetAt(const tCaptionLayout &layout, QPoint point)
{
    // Close, minimise and maximise are tested in that order and the first hit wins. The 2-pixel
    // gaps keep the inclusive far edges from overlapping.
    for (int gadget : {kGadgetClose, kGadgetMinimise, kGadgetMaximise}) {
        const QRect &r = layout.Gadgets[gadget];
        // Edges included: the far edges too.
        if (point.x() >= r.left() && point.x() <= r.left() + r.width() && point.y() >= r.top() &&
            point.y() <= r.top() + r.height())
            return gadget;
    }
    return kNoGadget;
}

int GadgetImage(int gadget, bool active, bool hot, bool pressed, bool maximised)
{
    // The strip base is close 0, minimise 3 and maximise 6, or restore 9 on a maximised window.
    // The frame is 1 for an inactive window or a hover without a press, 2 for a press on the
    // hovered gadget, and 0 otherwise. A pressed restore on an active window gives 9 + 2 = 11.
    int first = 0;
    if (gadget == kGadgetMinimise)
        first = 3;
    else if (gadget == kGadgetMaximise)
        first = maximised ? 9 : 6;
    int frame = 0;
    if (!active || (hot && !pressed))
        frame = 1;
    else if (hot && pressed)
        frame = 2;
    return first + frame;
}

QString CaptionTitle(const QString &title, const QFont &font, int width)
{
    QString plain = title;
    // Every "&" is dropped, so "&&" vanishes entirely, and the text is then cut with an ellipsis
    // to fit the width.
    plain.remove('&');
    return QFontMetrics(font).elidedText(plain, Qt::ElideRight, width);
}

QRegion SkinnedFormShape(QSize windowSize)
{
    const int w = windowSize.width(), h = windowSize.height();
    // Shaping over size + 1 keeps the last column and row inside the region, and the added
    // rectangle squares off everything from row kSquareFrom down.
    return RoundedWindowShape(0, 0, w + 1, h + 1, kTopCorners) + QRegion(FromCorners(0, kSquareFrom, w + 1, h + 1));
}

tSkinnedForm::tSkinnedForm(QWidget *parent, Qt::WindowFlags flags) : QDialog(parent, flags | Qt::FramelessWindowHint)
{
    // A window asking for the maximise button is a sizeable one.
    minimiseIcon_ = flags.testFlag(Qt::WindowMinimizeButtonHint);
    maximiseIcon_ = flags.testFlag(Qt::WindowMaximizeButtonHint);
    if (maximiseIcon_)
        style_ = tBorderStyle::Sizeable;
    // Mouse tracking delivers moves without a button held, which the gadget hover and the resize
    // cursors need.
    setMouseTracking(true);
    ApplyMetrics();
}

void tSkinnedForm::SetBorderStyle(tBorderStyle style)
{
    style_ = style;
    ApplyMetrics();
}

void tSkinnedForm::SetBorderIcons(bool minimise, bool maximise)
{
    minimiseIcon_ = minimise;
    maximiseIcon_ = maximise;
    // Only repaints; the contents margins do not depend on the icons.
    update();
}

void tSkinnedForm::ApplyMetrics()
{
    const tCaptionMetrics m = CaptionMetrics(style_);
    // The margins keep children inside the drawn frame; GrowFixedWindowByMargins relies on them
    // when a fixed window is first shown.
    setContentsMargins(m.FrameX, m.BarHeight(), m.FrameX, m.FrameY);
    update();
}

bool tSkinnedForm::Active() const
{
    // An offscreen window is never active; draw it as the user would see it.
    return isActiveWindow() || QApplication::platformName() == "offscreen";
}

tCaptionLayout tSkinnedForm::CaptionLayout() const
{
    return LayoutCaption(width(), CaptionMetrics(style_), true, minimiseIcon_, maximiseIcon_, isMaximized());
}

Qt::Edges tSkinnedForm::EdgesAt(QPoint point) const
{
    // Only sizeable styles of a window that is not maximised report edges. Each edge is a band
    // FrameX or FrameY wide, and at a corner two edges combine.
    if (isMaximized() || (style_ != tBorderStyle::Sizeable && style_ != tBorderStyle::SizeToolWindow))
        return {};
    const tCaptionMetrics m = CaptionMetrics(style_);
    Qt::Edges edges;
    if (point.x() < m.FrameX)
        edges |= Qt::LeftEdge;
    if (point.x() >= width() - m.FrameX)
        edges |= Qt::RightEdge;
    if (point.y() < m.FrameY)
        edges |= Qt::TopEdge;
    if (point.y() >= height() - m.FrameY)
        edges |= Qt::BottomEdge;
    return edges;
}

void tSkinnedForm::PaintCaption(QPainter &p)
{
    const tCaptionMetrics m = CaptionMetrics(style_);
    const bool active = Active(), maximised = isMaximized();
    const int w = width(), bar = m.BarHeight();
    const tCaptionColours colours = ColoursOf(active);
    const tCaptionLayout layout = CaptionLayout();

    // The caption is drawn off screen and copied last, so it covers the top of the border drawn
    // onto the window.
    QImage caption(w, bar, QImage::Format_RGB32);
    caption.fill(colours.Middle);
    QPainter c(&caption);
    for (int y = 1; y < bar; ++y) {
        c.setPen(CaptionRowColour(y, bar, active));
        c.drawLine(1, y, w - 1, y);
    }
    c.setPen(Qt::black);
    // Arc angles are in sixteenths of a degree: the right corner gets a black quarter arc and then
    // a light 45° arc over its upper half.
    c.drawArc(QRect(w - kCornerBox, 0, kCornerBox, kCornerBox), 0, 90 * 16);
    c.drawLine(w - 1, kCornerBox / 2, w - 1, bar - 1);
    c.setPen(colours.Light);
    c.drawArc(QRect(0, 0, kCornerBox, kCornerBox), 90 * 16, 90 * 16);
    c.drawArc(QRect(w - kCornerBox, 0, kCornerBox, kCornerBox), 45 * 16, 45 * 16);
    c.drawLine(0, kCornerBox / 2, 0, bar - 1);
    c.drawLine(kCornerBox / 2, 0, w - kCornerBox / 2, 0);
    c.drawPoint(2, 2);
    c.drawPoint(w - 3, 2);

    if (m.Icon && !windowIcon().isNull()) {
        const QRect square(QPoint(m.FrameX + 1, m.FrameY), QPoint(m.FrameX + m.Caption - 1, m.FrameY + m.Caption - 2));
        windowIcon().paint(&c, square);
    }
    const tSkinImageLists &lists = SkinImageLists();
    // Gadgets and the logo are drawn only when the skin lists hold enough pictures; otherwise the
    // bar shows only the gradient and the title.
    if (lists.Gadgets.size() > 10 && !lists.Logos.empty()) {
        for (int gadget : {kGadgetClose, kGadgetMinimise, kGadgetMaximise}) {
            const QRect &r = layout.Gadgets[gadget];
            // Gadgets parked off the window by LayoutCaption are skipped here.
            if (r.left() < 0)
                continue;
            const int image = GadgetImage(gadget, active, hot_ == gadget, pressed_, maximised);
            c.drawPixmap(r.topLeft(), lists.Gadgets[image]);
        }
        c.drawPixmap(layout.Logo, lists.Logos[active ? 0 : 1]);
    }
    QFont font("Arial");
    font.setPointSize(10);
    c.setFont(font);
    const QString title = CaptionTitle(windowTitle(), font, layout.Title.width());
    c.setPen(active ? QColor(Qt::darkBlue) : QColor(Qt::black));
    // The dark text is overdrawn by light text one pixel up and to the left, giving an embossed
    // title.
    c.drawText(layout.Title, Qt::AlignCenter | Qt::TextSingleLine, title);
    c.setPen(colours.Light);
    c.drawText(layout.Title.translated(-1, -1), Qt::AlignCenter | Qt::TextSingleLine, title);
    c.end();

    if (!maximised) {
        // The side and bottom bands continue the caption's last gradient row, with a light left
        // edge and black bottom and right edges.
        const QColor last = CaptionRowColour(bar - 1, bar, active);
        const int h = height();
        p.fillRect(QRect(1, bar, m.FrameX - 1, h - bar), last);
        p.fillRect(QRect(w - m.FrameX, bar, m.FrameX - 1, h - bar), last);
        p.fillRect(QRect(1, h - m.FrameY, w - 2, m.FrameY - 1), last);
        p.setPen(colours.Light);
        p.drawLine(0, bar, 0, h - 1);
        p.setPen(Qt::black);
        p.drawLine(0, h - 1, w - 1, h - 1);
        p.drawLine(w - 1, bar, w - 1, h - 1);
    }
    p.drawImage(0, 0, caption);
}

void tSkinnedForm::paintEvent(QPaintEvent *event)
{
    QDialog::paintEvent(event);
    // Draws nothing over the base painting while minimised.
    if (isMinimized())
        return;
    QPainter p(this);
    PaintCaption(p);
}

void tSkinnedForm::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // The shape is rebuilt for every new size, except while minimised.
    if (!isMinimized())
        setMask(SkinnedFormShape(size()));
}

// A window of a fixed designed size keeps its client area: the caption bar
// and the border are added round it, as a window frame would be.
void GrowFixedWindowByMargins(QWidget *window)
{
    // Only fixed-size windows grow. A 400x300 Dialog window with a bar height b becomes 406 x (303
    // + b).
    if (window->minimumSize() != window->maximumSize())
        return;
    const QMargins m = window->contentsMargins();
    window->setFixedSize(window->size() + QSize(m.left() + m.right(), m.top() + m.bottom()));
}

void tSkinnedForm::showEvent(QShowEvent *event)
{
    // Only the first show grows the window, so showing it again does not grow it twice.
    if (!shown_) {
        shown_ = true;
        GrowFixedWindowByMargins(this);
    }
    QDialog::showEvent(event);
}

void tSkinnedForm::mousePressEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    // The checks run in order: other buttons or a minimised window go to the base handler, border
    // edges start a native resize, presses below the bar go to the base handler, a gadget is
    // marked pressed, and the rest of the bar starts a native move.
    if (event->button() != Qt::LeftButton || isMinimized())
        return QDialog::mousePressEvent(event);
    if (const Qt::Edges edges = EdgesAt(at); edges && windowHandle()) {
        windowHandle()->startSystemResize(edges);
        return;
    }
    if (at.y() >= CaptionMetrics(style_).BarHeight())
        return QDialog::mousePressEvent(event);
    hot_ = GadgetAt(CaptionLayout(), at);
    if (hot_ == kNoGadget) {
        if (windowHandle())
            windowHandle()->startSystemMove();
        return;
    }
    pressed_ = true;
    update();
}

void tSkinnedForm::mouseReleaseEvent(QMouseEvent *event)
{
    // A release only acts after a press on a gadget.
    if (event->button() != Qt::LeftButton || !pressed_)
        return QDialog::mouseReleaseEvent(event);
    pressed_ = false;
    const int gadget = GadgetAt(CaptionLayout(), event->position().toPoint());
    update();
    // The action is taken only when the release lands on hot_. hot_ follows the cursor during the
    // press, so that is the gadget under the cursor.
    if (gadget != hot_ || gadget == kNoGadget)
        return;
    if (gadget == kGadgetClose)
        close();
    else if (gadget == kGadgetMinimise)
        MinimiseApplication();
    else if (isMaximized())
        showNormal();
    else
        showMaximized();
}

void tSkinnedForm::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint at = event->position().toPoint();
    const int hot = GadgetAt(CaptionLayout(), at);
    // Only the caption band is repainted, and only when the hovered gadget changes.
    if (hot != hot_) {
        hot_ = hot;
        update(0, 0, width(), CaptionMetrics(style_).BarHeight());
    }
    const Qt::Edges edges = EdgesAt(at);
    // Gadgets show the hand cursor. Corners show diagonal cursors, and side or top and bottom
    // edges show horizontal or vertical ones.
    if (hot != kNoGadget)
        setCursor(Qt::PointingHandCursor);
    else if (edges == (Qt::LeftEdge | Qt::TopEdge) || edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::TopEdge) || edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges & (Qt::LeftEdge | Qt::RightEdge))
        setCursor(Qt::SizeHorCursor);
    else if (edges)
        setCursor(Qt::SizeVerCursor);
    else
        unsetCursor();
    QDialog::mouseMoveEvent(event);
}

void tSkinnedForm::leaveEvent(QEvent *event)
{
    QDialog::leaveEvent(event);
    // The hover is kept while pressed, so a release can still follow.
    if (!pressed_ && hot_ != kNoGadget) {
        hot_ = kNoGadget;
        update();
    }
}

void tSkinnedForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    switch (event->type()) {
    case QEvent::ActivationChange:
        // Activation changes the caption colours and ends any press in progress.
        pressed_ = false;
        hot_ = kNoGadget;
        update();
        break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowStateChange:
    case QEvent::WindowIconChange:
        update();
        break;
    default:
        break;
    }
}

} // namespace vocora
