#pragma once
// The lyrics overlay ("Vocora Karaoke Playback"): a frameless, stay-on-top
// window as large as the playback monitor that floats the lyric pixels over a
// video drawn in a window of its own. The playback window shapes it to the
// lyrics and paints it from its back buffer; it never paints a background of
// its own, so it never flashes.

#include "ui/XPForm.h"

#include <QRegion>

#include <functional>

class QLabel;
class QPainter;

namespace vocora {

class TLyricsoverlayForm : public tXPForm {
    Q_OBJECT
public:
    explicit TLyricsoverlayForm(QWidget *parent = nullptr);

    // Clicks on the window or on FC.
    std::function<void()> OnClick;
    std::function<void(QKeyEvent *)> OnKey;
    // Paints the rectangle (window coordinates) from the playback window's
    // back buffer. Without it the window shows its background colour.
    std::function<void(QPainter &, const QRect &)> OnRepaint;

    // Makes the region the window's shape. False, and nothing done, when the
    // window has that shape already. An empty region leaves a single pixel
    // (a window without a shape would hide the whole video).
    bool SetLyricsRegion(const QRegion &region);
    const QRegion &LyricsRegion() const { return region_; }

    // The frame-rate panel, hidden at first.
    QLabel *FC = nullptr;

    // Reads the monitors afresh and covers the playback monitor.
    void PlaceOnPlaybackMonitor();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRegion region_;
    bool shaped_ = false;
};

} // namespace vocora
