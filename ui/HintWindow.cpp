/*
 * Shows each control's non-empty tool-tip in one shared frameless window instead of Qt's own
 * tool-tip. InstallHintWindow creates that window and an application-wide event filter. The filter
 * records the widget as Owner, calls ActivateHint, and hides the window on leave, clicks, keys,
 * wheel or deactivation. The window paints skin pieces or a plain rounded fallback. Where
 * LayeredAvailable holds, it fades in by elapsed time after a shorter wake-up pause. A single-shot
 * timer hides it after ten seconds.
 */
#include "ui/HintWindow.h"

#include "platform/DesktopWindows.h"
#include "ui/SkinImages.h"

#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QScreen>
#include <QToolTip>

#include <algorithm>

namespace vocora {

namespace {

// Where the pieces are missing: the size of the ends and a pale yellow.
constexpr int kEndWidth = 12;
constexpr int kPieceHeight = 33;
constexpr int kTextLeft = 12;
constexpr int kTextTop = 9;
constexpr int kCornerDiameter = 20;
constexpr int kFadeStepMs = 10;
constexpr int kShowForMs = 10000;
constexpr int kLayeredHintPauseMs = 300;

QImage LoadPiece(const char *name)
{
    return SkinImage(name);
}

} // namespace

bool LayeredAvailable()
{
    static const bool available = [] {
        const QString platform = QGuiApplication::platformName();
        if (platform.startsWith("wayland"))
            return true;
        // Wayland always composites; on X11 see-through windows need a running compositing
        // manager. The answer is cached for the run.
        return platform == "xcb" && CompositingManagerRunning();
    }();
    return available;
}

void MakeLayered(QWidget *window)
{
    // The opacity of a top-level window sits on its native window.
    if (LayeredAvailable())
        window->winId();
}

void SetWindowAlpha(QWidget *window, int alpha)
{
    if (LayeredAvailable())
        window->setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
}

int FadeInAlpha(qint64 elapsedMs)
{
    // Opacity equals the elapsed milliseconds, clamped: 0 ms gives 1 rather than fully hidden, 100
    // ms gives 100, and 255 ms or more gives full opacity.
    return static_cast<int>(std::clamp<qint64>(elapsedMs, 1, 255));
}

QString HintText(const QString &text)
{
    if (text.isEmpty())
        return text;
    return text.front().toUpper() + text.mid(1);
}

TCustomHintWindow::TCustomHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint)
{
    setObjectName("HintWindow");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Loading stops at the first piece that is missing.
    left_ = LoadPiece("HINTLEFT");
    if (!left_.isNull())
        mid_ = LoadPiece("HINTMID");
    if (!mid_.isNull())
        right_ = LoadPiece("HINTRIGHT");
    background_ = left_.isNull() ? QColor(255, 255, 225) : left_.pixelColor(0, 0);
    setFont(QToolTip::font());
    if (LayeredAvailable())
        MakeLayered(this);
    fade_.setInterval(kFadeStepMs);
    connect(&fade_, &QTimer::timeout, this, &TCustomHintWindow::FadeStep);
    hideTimer_.setSingleShot(true);
    connect(&hideTimer_, &QTimer::timeout, this, &TCustomHintWindow::HideHint);
}

QSize TCustomHintWindow::HintSize(const QString &text) const
{
    const QRect bounds = fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft | Qt::AlignTop, text);
    const int leftWidth = left_.isNull() ? kEndWidth : left_.width();
    const int rightWidth = right_.isNull() ? kEndWidth : right_.width();
    const int height = left_.isNull() ? kPieceHeight : left_.height();
    // A text of several lines makes the hint taller by its extra lines.
    return {bounds.width() + leftWidth + rightWidth + 3,
            std::max(height, bounds.height() + height - fontMetrics().height())};
}

void TCustomHintWindow::ActivateHint(const QPoint &globalPos, const QString &text)
{
    text_ = HintText(text);
    const QSize size = HintSize(text_);
    QRect frame(globalPos, size);
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // Right and bottom are pulled in first and left and top last, so a hint larger than the
        // area keeps its top-left corner on screen.
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    setGeometry(frame);
    QPainterPath shape;
    shape.addRoundedRect(QRectF(0, 0, size.width(), size.height()), kCornerDiameter / 2.0, kCornerDiameter / 2.0);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
    shown_.start();
    if (LayeredAvailable()) {
        // Opacity drops to 1 before show, so the window does not appear fully opaque before the
        // first fade step.
        SetWindowAlpha(this, FadeInAlpha(0));
        fade_.start();
    }
    show();
    raise();
    update();
    // Restarting on each activation gives a new hint its full ten seconds.
    hideTimer_.start(kShowForMs);
}

void TCustomHintWindow::HideHint()
{
    fade_.stop();
    hideTimer_.stop();
    // Once Owner is cleared, a later Leave from the old widget no longer matches in the filter.
    Owner = nullptr;
    hide();
}

void TCustomHintWindow::FadeStep()
{
    const int alpha = FadeInAlpha(shown_.elapsed());
    SetWindowAlpha(this, alpha);
    if (alpha >= 255)
        fade_.stop();
}

void TCustomHintWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    if (HasPieces()) {
        p.fillRect(rect(), background_);
        p.drawImage(QRect(0, 0, left_.width(), h), left_);
        // The middle piece stretches over whatever width the ends leave, never a negative width.
        p.drawImage(QRect(left_.width(), 0, std::max(0, w - left_.width() - right_.width()), h), mid_);
        p.drawImage(QRect(w - right_.width(), 0, right_.width(), h), right_);
    } else {
        // Without the pieces: a plain rounded hint of the same shape.
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), background_);
        p.setPen(QPen(QColor(0, 0, 128), 1));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1, h - 1), kCornerDiameter / 2.0, kCornerDiameter / 2.0);
    }
    p.setPen(QColor(0, 0, 128)); // navy
    p.setFont(font());
    p.drawText(QRect(kTextLeft, kTextTop, w - kTextLeft, h - kTextTop), Qt::AlignLeft | Qt::AlignTop, text_);
}

namespace {

TCustomHintWindow *&HintWindowSlot()
{
    static TCustomHintWindow *window = nullptr;
    return window;
}

// The shorter hint pause where hints fade in.
class tHintPauseStyle : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                  QStyleHintReturn *returnData) const override
    {
        if (hint == SH_ToolTip_WakeUpDelay)
            return kLayeredHintPauseMs;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// Takes the tool-tip events of controls that have a hint and shows it in the
// hint window; hides it when the mouse leaves, clicks or a key is pressed.
// Views that make their hints from their items keep Qt's own tool-tips.
class tHintFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        TCustomHintWindow *hint = HintWindowSlot();
        if (!hint)
            return false;
        switch (event->type()) {
        case QEvent::ToolTip: {
            auto *widget = qobject_cast<QWidget *>(watched);
            // Widgets without a tool-tip of their own are passed on, so item views keep Qt's
            // per-item tool-tips.
            if (!widget || widget->toolTip().isEmpty())
                return false;
            const auto *help = static_cast<QHelpEvent *>(event);
            hint->Owner = widget;
            // The hint appears 20 pixels below the cursor. Returning true consumes the event, so
            // Qt shows no second tip.
            hint->ActivateHint(help->globalPos() + QPoint(0, 20), widget->toolTip());
            QToolTip::hideText();
            return true;
        }
        case QEvent::Leave:
            // Only the owner's Leave hides the hint.
            if (watched == hint->Owner)
                hint->HideHint();
            break;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
        case QEvent::Wheel:
        case QEvent::WindowDeactivate:
            if (hint->isVisible())
                hint->HideHint();
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

void InstallHintWindow()
{
    // A second call does nothing, and so does a call before the application object exists.
    if (HintWindowSlot() || !qApp)
        return;
    HintWindowSlot() = new TCustomHintWindow;
    qApp->installEventFilter(new tHintFilter(qApp));
    if (LayeredAvailable())
        QApplication::setStyle(new tHintPauseStyle(QApplication::style()->name()));
}

TCustomHintWindow *ApplicationHintWindow()
{
    return HintWindowSlot();
}

} // namespace vocora
