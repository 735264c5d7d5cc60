/*
 * Connects Qt's screens to the shared MonitorList and draws the small monitor picture used in the
 * preferences. EnumerateScreens turns each QScreen into a tMyMonitor, and InstallScreenEnumerator
 * registers it so MonitorList reads screens through it. The positioning helpers move or size
 * windows to a slot's rectangle. tMonWindowList keeps one tMonWindow child per listed monitor and
 * places them with MonitorPictureLayout each time it is rebuilt or resized.
 */
#include "ui/ScreenMonitors.h"

#include "services/ProgramInfo.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace vocora {

std::vector<tMyMonitor> EnumerateScreens()
{
    std::vector<tMyMonitor> monitors;
    const QScreen *primary = QGuiApplication::primaryScreen();
    for (const QScreen *screen : QGuiApplication::screens()) {
        const QRect g = screen->geometry();
        tMyMonitor m;
        m.DeviceName = screen->name().toStdString();
        // Right and bottom are exclusive: a 1920x1080 screen at the origin gives {0, 0, 1920,
        // 1080}, unlike QRect::right(), which would give 1919.
        m.Bounds = {g.left(), g.top(), g.left() + g.width(), g.top() + g.height()};
        // Trimming drops the joining space when the manufacturer or the model is empty; when both
        // are empty the result is an empty string.
        m.DeviceString = (screen->manufacturer() + " " + screen->model()).trimmed().toStdString();
        m.Primary = screen == primary;
        monitors.push_back(std::move(m));
    }
    return monitors;
}

void InstallScreenEnumerator()
{
    MonitorList().SetEnumerator(EnumerateScreens);
}

void CentreOnSlot(QWidget *window, int slot)
{
    const tMonPoint p = CentredPosition(MonitorList().Slot(slot), window->width(), window->height());
    window->move(p.X, p.Y);
}

void CoverSlot(QWidget *window, int slot)
{
    // A slot with zero width or height leaves the window's geometry unchanged.
    const tMyRect r = MonitorList().Slot(slot);
    if (r.Width() > 0 && r.Height() > 0)
        window->setGeometry(r.Left, r.Top, r.Width(), r.Height());
}

bool CentreOnControlMonitorWhilePlaying(QWidget *window)
{
    if (!ProgramStatus().InPlaybackMode)
        return false;
    // The slots are read afresh, so monitors plugged in or removed since the last read are taken
    // into account.
    MonitorList().RefreshSlots();
    CentreOnSlot(window, kControlSlot);
    return true;
}

tMonWindow::tMonWindow(QWidget *parent) : QWidget(parent) {}

void tMonWindow::SetMonitor(const QString &shortName, const QSize &size, bool primary)
{
    shortName_ = shortName;
    size_ = size;
    primary_ = primary;
    update();
}

QString tMonWindow::SizeText() const
{
    return QString("%1x%2").arg(size_.width()).arg(size_.height());
}

void tMonWindow::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width();
    const int h = height();
    // The stand takes the lowest sixth: neck, foot and its shadow line.
    const int standHeight = std::max(6, h / 6);
    const QRect screen(0, 0, w, h - standHeight);
    p.fillRect(screen, QColor(0x40, 0x40, 0x40));
    const QRect glass = screen.adjusted(3, 3, -3, -3);
    p.fillRect(glass, QColor(0x5A, 0x78, 0x9C));
    p.setPen(QColor(0xE0, 0xE8, 0xF0));
    p.drawLine(screen.topLeft(), screen.topRight());
    p.drawLine(screen.topLeft(), screen.bottomLeft());
    p.setPen(QColor(0x10, 0x10, 0x10));
    p.drawLine(screen.bottomLeft(), screen.bottomRight());
    p.drawLine(screen.topRight(), screen.bottomRight());
    // The neck is centred and half the stand tall. The foot spans the middle half of the width
    // below it, and the single light line on the last row is the shadow.
    const int neckWidth = std::max(4, w / 6);
    p.fillRect(QRect(w / 2 - neckWidth / 2, screen.bottom() + 1, neckWidth, standHeight / 2), QColor(0x50, 0x50, 0x50));
    p.fillRect(QRect(w / 4, screen.bottom() + 1 + standHeight / 2, w / 2, standHeight / 2 - 1), QColor(0x30, 0x30, 0x30));
    p.fillRect(QRect(w / 4 + 2, h - 1, w / 2 - 4, 1), QColor(0x90, 0x90, 0x90));

    p.setPen(Qt::white);
    const QRect text = glass.adjusted(2, 1, -2, -1);
    p.drawText(text, Qt::AlignTop | Qt::AlignHCenter, shortName_);
    p.drawText(text, Qt::AlignCenter, SizeText());
    if (primary_)
        p.drawText(text, Qt::AlignBottom | Qt::AlignHCenter, QString::fromStdString(MonitorList().Translate("(Primary)")));
}

tMonWindowList::tMonWindowList(QWidget *parent) : QWidget(parent) {}

void tMonWindowList::Rebuild()
{
    const tMonitorList &list = MonitorList();
    // Existing windows are reused, and the list only grows or shrinks at its end. New children are
    // shown explicitly, because a child added to a widget that is already shown stays hidden
    // otherwise.
    while (static_cast<int>(windows_.size()) < list.Count()) {
        windows_.push_back(new tMonWindow(this));
        windows_.back()->show();
    }
    while (static_cast<int>(windows_.size()) > list.Count()) {
        // Deleting the child also removes it from this widget.
        delete windows_.back();
        windows_.pop_back();
    }
    for (int i = 0; i < list.Count(); ++i) {
        const tMyRect r = list.MonitorRect(i);
        windows_[static_cast<size_t>(i)]->SetMonitor(QString::fromStdString(list.ShortName(i)),
                                                     QSize(r.Width(), r.Height()), i == 0);
    }
    Layout();
}

void tMonWindowList::Layout()
{
    const tMonitorList &list = MonitorList();
    const tMyRect primary = list.MonitorRect(0);
    // The monitors are scaled against monitor 0's size to fit this widget's current size.
    const std::vector<tMyRect> placed =
        MonitorPictureLayout(list.Monitors(), primary.Width(), primary.Height(), width(), height());
    // Stops at the shorter of the two vectors, so windows without a placed rectangle keep their
    // last geometry.
    for (size_t i = 0; i < windows_.size() && i < placed.size(); ++i)
        windows_[i]->setGeometry(placed[i].Left, placed[i].Top, placed[i].Width(), placed[i].Height());
}

void tMonWindowList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The picture is laid out again to the new size.
    Layout();
}

} // namespace vocora
