#pragma once
// The monitor list on Qt's screens, centring windows on a monitor slot, and
// the small monitor-layout picture of the preferences (tMonWindowList with one
// tMonWindow per monitor).

#include "services/MonitorList.h"

#include <QWidget>

#include <vector>

namespace vocora {

// The screens as the monitor list wants them (name, geometry, manufacturer
// and model as the device string; the primary screen flagged).
std::vector<tMyMonitor> EnumerateScreens();
// Makes MonitorList() read Qt's screens.
void InstallScreenEnumerator();

// Moves the window, keeping its size, to the middle of the slot.
void CentreOnSlot(QWidget *window, int slot);
// Gives the window the slot's whole rectangle (a frameless window then
// covers that monitor, with or without a window manager).
void CoverSlot(QWidget *window, int slot);

// While a song plays, every dialog comes up in the middle of the control
// monitor (the one not showing the lyrics), read afresh. Answers whether it
// moved the window (false outside playback).
bool CentreOnControlMonitorWhilePlaying(QWidget *window);

// One monitor drawn small: a bevelled blue-grey screen with the short name at
// the top, "(Primary)" at the bottom for the first monitor, the size in the
// middle and a stand underneath.
class tMonWindow : public QWidget {
    Q_OBJECT
public:
    explicit tMonWindow(QWidget *parent = nullptr);
    void SetMonitor(const QString &shortName, const QSize &size, bool primary);
    QString ShortName() const { return shortName_; }
    QString SizeText() const;
    bool IsPrimary() const { return primary_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString shortName_;
    QSize size_;
    bool primary_ = false;
};

class tMonWindowList : public QWidget {
    Q_OBJECT
public:
    explicit tMonWindowList(QWidget *parent = nullptr);
    // One tMonWindow per monitor of MonitorList(), laid out to scale.
    void Rebuild();
    const std::vector<tMonWindow *> &Windows() const { return windows_; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void Layout();
    std::vector<tMonWindow *> windows_;
};

} // namespace vocora
