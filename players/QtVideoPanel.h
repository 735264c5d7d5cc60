#pragma once
// The video panel of the window layer: a black, borderless child widget that
// shows the frames a media device presents, scaled into their destination,
// on the panel's background colour.

#include "players/MyMediaPlayer.h"
#include "players/VideoPanel.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <mutex>

namespace vocora {

// A parent control for the players: the widget the panel goes into.
class TVideoParent : public tVideoParent {
public:
    explicit TVideoParent(QWidget *widget) : Widget(widget) {}
    QPointer<QWidget> Widget;
};

class TVideoPanelWidget;

// The last frame, shared by the panel (written from the device's video
// thread) and its widget (painted on the window thread). The widget may be
// destroyed with its parent window while frames still arrive; it leaves the
// box under the lock, so a frame never reaches a widget that is gone.
struct tFrameBox {
    std::mutex Lock;
    QImage Frame;
    QRect Destination;
    TVideoPanelWidget *Widget = nullptr;
};

class TVideoPanelWidget : public QWidget {
    Q_OBJECT
public:
    explicit TVideoPanelWidget(std::shared_ptr<tFrameBox> box);
    ~TVideoPanelWidget() override;
    void SetBackground(const QColor &colour);
    std::function<void()> Resized;

protected:
    void paintEvent(QPaintEvent *) override;
    void resizeEvent(QResizeEvent *) override;

private:
    std::shared_ptr<tFrameBox> Box_;
    QColor Background_ = Qt::black;
};

// The tVideoPanel the players use. The widget may die with its parent window;
// the panel then goes on without one.
class TVideoPanel : public tVideoPanel {
public:
    TVideoPanel();
    ~TVideoPanel() override;

    void Present(const mci::tVideoFrame &frame, const tMyRect &destination) override;
    void SetParent(tVideoParent *parent) override;
    void SetColour(tColour colour) override;
    void SetBounds(const tMyRect &bounds) override;
    tMyRect ClientRect() const override;
    void Repaint() override;
    void SetHiddenCursor() override;
    int64_t NativeWindow() override;
    void SetNativeBounds(const tMyRect &bounds) override;

    QWidget *Widget() const { return Widget_; }

private:
    std::shared_ptr<tFrameBox> Box_;
    QPointer<TVideoPanelWidget> Widget_;
    QPointer<QWidget> Native_; // the window an engine draws into, made on demand
};

// For tPlayerEnvironment::PanelFactory.
tVideoPanelFactory QtVideoPanelFactory();

// The player chooser of one of the program's windows: the user's player
// settings copied into `settings` (which outlives the chooser), texts
// translated, video on Qt panels.
std::unique_ptr<tMyMediaPlayer> MakeWindowPlayer(tPlayerSettings &settings);

} // namespace vocora
