/*
 * Runs a live preview in a framed panel. Render restarts a run through the Start callback, paints
 * it, resets the clock and starts the frame timer. Each tick stops the timer, advances Preview by
 * the time elapsed, repaints at once and starts the timer again. Showing, hiding and SetPaused
 * decide whether the timer runs, and tPreviewsPaused pauses every panel under a window for as long
 * as it lives.
 */
#include "editor/PreviewPanel.h"

#include "ui/BitmapImage.h"

#include <QPainter>
#include <QTimer>

namespace vocora {

namespace {

constexpr int kPanelInset = 1; // pixels of frame on each side

} // namespace

TPreviewPanel::TPreviewPanel(QWidget *parent)
    : QFrame(parent)
{
    setObjectName("PreviewPanel");
    setFrameShape(QFrame::Box);
    setLineWidth(kPanelInset);
    // The bitmap plus a pixel of frame on each side: 400 + 2 = 402 by 160 + 2 = 162.
    setFixedSize(kPreviewWidth + 2 * kPanelInset, kPreviewHeight + 2 * kPanelInset);
    PreviewTimer = new QTimer(this);
    PreviewTimer->setObjectName("PreviewTimer");
    PreviewTimer->setInterval(kPreviewFrameMs);
    connect(PreviewTimer, &QTimer::timeout, this, &TPreviewPanel::PreviewTimerTimer);
}

void TPreviewPanel::Render()
{
    PreviewTimer->stop();
    // Without Start nothing is rebuilt, and StartTimer then leaves the timer stopped.
    if (Start)
        Start(Preview, width() - 2 * kPanelInset, height() - 2 * kPanelInset);
    update();
    StartTimer();
}

void TPreviewPanel::StartTimer()
{
    clock_.start();
    if (isVisible() && !paused_ && Start)
        PreviewTimer->start();
}

void TPreviewPanel::SetPaused(bool paused)
{
    paused_ = paused;
    if (paused)
        PreviewTimer->stop();
    else if (isVisible())
        Render();
}

bool TPreviewPanel::Running() const
{
    return PreviewTimer->isActive();
}

void TPreviewPanel::PreviewTimerTimer()
{
    // No frame starts while one is drawn, however long it takes.
    PreviewTimer->stop();
    // The clock's elapsed milliseconds since the run began. A true result from Frame starts the
    // run and the clock over, so the preview loops.
    if (Preview.Frame(static_cast<int32_t>(clock_.elapsed()))) {
        Preview.Restart();
        clock_.start();
    }
    // repaint draws at once, unlike update, so the frame is on screen before the timer is started
    // again.
    repaint();
    if (isVisible() && !paused_)
        PreviewTimer->start();
}

void TPreviewPanel::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    if (Preview.Bitmap.IsEmpty())
        return;
    QPainter painter(this);
    painter.drawImage(kPanelInset, kPanelInset, BitmapImage(Preview.Bitmap));
}

void TPreviewPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    Render();
}

void TPreviewPanel::hideEvent(QHideEvent *event)
{
    PreviewTimer->stop();
    QFrame::hideEvent(event);
}

tPreviewsPaused::tPreviewsPaused(QWidget *window)
    : window_(window)
{
    // findChildren searches the whole widget tree, so panels on every page are paused, shown or
    // not.
    for (TPreviewPanel *panel : window_->findChildren<TPreviewPanel *>())
        panel->SetPaused(true);
}

tPreviewsPaused::~tPreviewsPaused()
{
    // Unpausing calls Render for each visible panel, so each starts its run afresh.
    for (TPreviewPanel *panel : window_->findChildren<TPreviewPanel *>())
        panel->SetPaused(false);
}

} // namespace vocora
