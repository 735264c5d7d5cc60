#pragma once
// The video panel of the window layer: a black, borderless child widget that
// shows the frames a media device presents, scaled into their destination,
// on the panel's background colour.

#include "players/VideoPanel.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <mutex>

namespace vocora {

// A parent control for the players: the widget the panel goes into.
class TVideoParent : public tVideoParent {
public:
    explicit TVideoParent(QWidget *widget) : Widget(widget) {}
    QPointer<QWidget> Widget;
};

class TVideoPanelWidget : public QWidget {
    Q_OBJECT
public:
    TVideoPanelWidget();
    void SetFrame(const QImage &image, const QRect &destination);
    void SetBackground(const QColor &colour);
    std::function<void()> Resized;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    std::mutex Lock_; // frames arrive from the device's video thread
    QImage Frame_;
    QRect Destination_;
    QColor Background_ = Qt::black;
};

// The tVideoPanel the players use. The widget may die with its parent window;
// the panel then goes on without one.
class TVideoPanel : public tVideoPanel {
public:
    TVideoPanel();
    ~TVideoPanel() override;

    void Present(const mci::tVideoFrame &frame, const mci::tMciRect &destination) override;
    void SetParent(tVideoParent *parent) override;
    void SetColour(tColour colour) override;
    void SetBounds(const tRect &bounds) override;
    tRect ClientRect() const override;
    void Repaint() override;
    void SetHiddenCursor() override;

    QWidget *Widget() const { return Widget_; }

private:
    QPointer<TVideoPanelWidget> Widget_;
};

// For tPlayerEnvironment::PanelFactory.
tVideoPanelFactory QtVideoPanelFactory();

} // namespace vocora
