#pragma once
// The animated logo: a strip of frames played by the clock, optionally a
// link that opens a web address when clicked.

#include <QImage>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>

class QTimer;
class QToolButton;

namespace vocora {

enum class tFrameRateMode { frmNormal, frmVocora, frmCustom };

// The logo's own pace: frames 0-9 at 80 ms each, frame 10 held for 1.68 s,
// frames 11-17, then frame 18 held; the whole cycle takes 3.6 s. Answers the
// frame before it is taken modulo the strip's frame count.
int VocoraLogoFrame(int64_t ticks);

// The frame shown at `ticks` milliseconds (0 <= result < frames); `custom`
// is asked in frmCustom mode when it is set.
using tFrameCalculation = std::function<int(int64_t ticks, int frames)>;
int AnimatorFrame(tFrameRateMode mode, int64_t ticks, int frames, int frameRate, const tFrameCalculation &custom = {});

class tBitmapAnimator : public QWidget {
    Q_OBJECT
public:
    explicit tBitmapAnimator(QWidget *parent = nullptr);

    void SetFrames(int frames);
    int Frames() const { return frames_; }
    void SetFrameRate(int framesPerSecond);
    int FrameRate() const { return frameRate_; }
    void SetBitmapResourceName(const QString &name);
    void SetAutoSize(bool on);
    void SetFrameRateMode(tFrameRateMode mode) { mode_ = mode; }
    void SetFrameCalculation(tFrameCalculation calculation) { custom_ = std::move(calculation); }
    // A click opens this address; an empty one makes the logo a plain picture.
    void SetClickUrl(const QString &url);
    QString ClickUrl() const { return url_; }

    int PicWidth() const;
    int PicHeight() const;
    // The frame painted at `ticks` milliseconds; -1 when nothing can be played.
    int FrameAt(int64_t ticks) const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void RestartTimer();
    void ApplyAutoSize();
    bool Linked() const { return !url_.isEmpty(); }

    QImage strip_;
    int frames_ = 0, frameRate_ = 0;
    bool autoSize_ = false;
    tFrameRateMode mode_ = tFrameRateMode::frmNormal;
    tFrameCalculation custom_;
    QString url_;
    QTimer *timer_ = nullptr;
    QToolButton *link_ = nullptr;
};

// The program's logo at `place` on `parent`: the logo animation at its own
// pace, linked to the maker's web site.
tBitmapAnimator *AddVocoraLogo(QWidget *parent, QPoint place);

} // namespace vocora
