#include "playback/LyricsOverlayForm.h"

#include "services/MonitorList.h"
#include "ui/ScreenMonitors.h"
#include "ui/TranslateForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>

namespace vocora {

TLyricsoverlayForm::TLyricsoverlayForm(QWidget *parent)
    : tXPForm(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
    setObjectName("LyricsoverlayForm");
    setWindowTitle("Vocora Karaoke Playback");
    // Every pixel comes from the playback window's buffer: no erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // It comes up over the video without taking the focus; a click still
    // gives it the keys.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::ClickFocus);

    FC = new QLabel(this);
    FC->setObjectName("FC");
    FC->setAlignment(Qt::AlignCenter);
    FC->setStyleSheet("QLabel { color: white; background: black; border: 1px solid blue; font-weight: bold; }");
    FC->hide();
    TranslateForm(this);
}

bool TLyricsoverlayForm::SetLyricsRegion(const QRegion &region)
{
    const QRegion shape = region.isEmpty() ? QRegion(0, 0, 1, 1) : region;
    if (shaped_ && shape == region_)
        return false;
    region_ = shape;
    shaped_ = true;
    setMask(region_);
    return true;
}

void TLyricsoverlayForm::PlaceOnPlaybackMonitor()
{
    MonitorList().RefreshSlots();
    CoverSlot(this, kPlaybackSlot);
}

void TLyricsoverlayForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        PlaceOnPlaybackMonitor();
}

void TLyricsoverlayForm::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    for (const QRect &r : event->region()) {
        if (OnRepaint)
            OnRepaint(p, r);
        else
            p.fillRect(r, palette().window());
    }
}

void TLyricsoverlayForm::mousePressEvent(QMouseEvent *event)
{
    // Presses on FC reach here too: a label passes them to its parent.
    if (event->button() == Qt::LeftButton && OnClick)
        OnClick();
}

void TLyricsoverlayForm::keyPressEvent(QKeyEvent *event)
{
    if (OnKey)
        OnKey(event);
    else
        QWidget::keyPressEvent(event); // Esc does not end it as it would a dialog
}

} // namespace vocora
