#pragma once
// The black screen behind the karaoke window: it covers the playback monitor
// and shows either our own artwork (a quiet gradient and a slowly pulsing
// logo) or the user's picture, centred, tiled or stretched.

#include "platform/Bitmap.h"
#include "playback/PlaybackOptions.h"
#include "ui/XPForm.h"

#include <QImage>
#include <QTimer>

#include <string>

namespace vocora {


// The picture as the screen shows it, width x height on black; false (and an
// empty bitmap) when the file does not load as a picture.
bool ComposeBackgroundScreen(const tPlaybackBGOptions &options, int32_t width, int32_t height, tBitmap &screen);

class TPlaybackBG : public tXPForm {
    Q_OBJECT
public:
    explicit TPlaybackBG(const tPlaybackBGOptions &options, QWidget *parent = nullptr);

    bool ShowsArtwork() const { return picture_.isNull(); }
    // The logo's animation step (0 .. kLogoSteps - 1).
    int LogoStep() const { return logoStep_; }
    static constexpr int kLogoSteps = 48;

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();
    void LogoTimerTick();
    void PaintArtwork(class QPainter &painter);

    tPlaybackBGOptions options_;
    tBitmap screen_;
    QImage picture_;
    QTimer logoTimer_;
    int logoStep_ = 0;
};

} // namespace vocora
