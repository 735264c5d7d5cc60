#pragma once
// The panel of a live preview on the song editor's appearance pages: it asks
// its page to start a run from the song (sized to the panel less a pixel of
// frame on each side), then a 40 ms timer draws the next frame and copies it
// in. The timer runs only while the panel is shown and not paused.

#include "editor/AppearancePreview.h"

#include <QElapsedTimer>
#include <QFrame>

#include <functional>

class QTimer;

namespace vocora {

// The bitmap a preview draws (the panel adds a pixel of frame on each side).
inline constexpr int kPreviewWidth = 400, kPreviewHeight = 160;

class TPreviewPanel : public QFrame {
    Q_OBJECT
public:
    explicit TPreviewPanel(QWidget *parent);

    tAppearancePreview Preview;
    QTimer *PreviewTimer = nullptr;
    // Starts a run of Preview for a bitmap of width x height.
    std::function<void(tAppearancePreview &, int width, int height)> Start;

    // Renders the preview afresh (every change on the page calls it).
    void Render();
    // The editor's full previews pause every panel.
    void SetPaused(bool paused);
    bool Running() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void PreviewTimerTimer();
    void StartTimer();

    QElapsedTimer clock_;
    bool paused_ = false;
};

// Pauses every preview panel of a window for as long as it lives (the
// editor's full previews).
class tPreviewsPaused {
public:
    explicit tPreviewsPaused(QWidget *window);
    ~tPreviewsPaused();
    tPreviewsPaused(const tPreviewsPaused &) = delete;
    tPreviewsPaused &operator=(const tPreviewsPaused &) = delete;

private:
    QWidget *window_;
};

} // namespace vocora
