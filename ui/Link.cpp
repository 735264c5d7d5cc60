/*
 * Shows an underlined, plain-text blue label that opens its address through the desktop on a left
 * click released over it, once IsOpenableLink approves the address. The colour turns to the active
 * colour on hover and back on leave.
 */
#include "ui/Link.h"

#include "ui/HelpDisplay.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace vocora {

namespace {
const QColor kLinkColour(0, 0, 255);
}

tLink::tLink(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    ShowColour(kLinkColour);
}

tLink::tLink(const QString &url, const QString &caption, QWidget *parent) : tLink(parent)
{
    url_ = url;
    setText(caption);
}

void tLink::SetActiveColor(const QColor &colour)
{
    activeColour_ = colour;
    // Applied at once only when the pointer is already over the label; otherwise on the next
    // enter.
    if (underMouse())
        ShowColour(colour);
}

QUrl tLink::Target() const
{
    // Without a set address, the label's own text is used.
    const QString address = url_.trimmed().isEmpty() ? text().trimmed() : url_.trimmed();
    if (address.isEmpty())
        return {};
    // "www.example.com" is a web address, "name@example.com" a mail address.
    QUrl url = address.contains('@') && !address.contains(':') && !address.contains('/')
                   ? QUrl("mailto:" + address)
                   : QUrl::fromUserInput(address);
    // A refused address comes back as an empty QUrl, so Open returns false.
    return IsOpenableLink(url, HelpFolder()) ? url : QUrl();
}

bool tLink::Open() const
{
    const QUrl url = Target();
    return url.isValid() && QDesktopServices::openUrl(url);
}

void tLink::enterEvent(QEnterEvent *event)
{
    ShowColour(activeColour_);
    QLabel::enterEvent(event);
}

void tLink::leaveEvent(QEvent *event)
{
    ShowColour(kLinkColour);
    QLabel::leaveEvent(event);
}

void tLink::mouseReleaseEvent(QMouseEvent *event)
{
    // Only a release inside the label opens, so dragging off it cancels.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        Open();
    QLabel::mouseReleaseEvent(event);
}

void tLink::ShowColour(const QColor &colour)
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

} // namespace vocora
