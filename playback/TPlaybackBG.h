#pragma once
// The black screen behind the karaoke window: it covers the playback monitor
// and shows either our own artwork (a quiet gradient and a slowly pulsing
// logo) or the user's picture, centred, tiled or stretched.

#include "platform/Bitmap.h"

#include <QImage>
#include <QTimer>
#include <QWidget>

#include <string>

namespace vocora {

class tSettingsClass;

// How the picture fills the screen (MiscSettings\ScreenStretchMode).
enum : int { kBgCentre = 0, kBgTile = 1, kBgStretch = 2 };

struct tPlaybackBGOptions {
    std::string FileName;     // MiscSettings\BgScreenFileName; empty: the artwork
    int StretchMode = kBgCentre;
    bool MaintainAspect = true; // MiscSettings\BgMaintainAspect, for stretching
};
tPlaybackBGOptions PlaybackBGOptions(const tSettingsClass &settings);

// The picture as the screen shows it, width x height on black; false (and an
// empty bitmap) when the file does not load as a picture.
bool ComposeBackgroundScreen(const tPlaybackBGOptions &options, int32_t width, int32_t height, tBitmap &screen);

class TPlaybackBG : public QWidget {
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
