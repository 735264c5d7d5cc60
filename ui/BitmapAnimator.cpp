/*
 * Plays a horizontal strip of equal-width frames as a widget. A timer only schedules repaints at
 * the frame rate; each paint asks AnimatorFrame which frame the wall clock falls on, so the frame
 * shown follows the time, not how many timeouts have fired. The strip comes from SkinImage, and a
 * missing one becomes a 1x1 black image. A non-empty click address shows a clear tool button over
 * the whole widget that opens it, plus a one-pixel outline that auto-size allows for with two
 * extra pixels each way.
 */
#include "ui/BitmapAnimator.h"

#include "ui/SkinImages.h"
#include "ui/TranslateForm.h"

#include "resources/SkinArtwork.h"
#include "services/ProgramInfo.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QPainter>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

namespace vocora {
namespace {

constexpr int kLogoStepMs = 80;
constexpr int kLogoSteps = 45;

} // namespace

int VocoraLogoFrame(int64_t ticks)
{
    // The cycle is 45 steps of 80 ms. For example, ticks 1000 gives step 12, which falls in 10..30
    // and answers frame 10. Ticks 2960 gives step 37, which answers 37 - 20 = 17.
    const int s = static_cast<int>((ticks / kLogoStepMs) % kLogoSteps);
    if (s < 10)
        return s;
    if (s <= 30)
        return 10;
    if (s <= 37)
        return s - 20;
    return 18;
}

int AnimatorFrame(tFrameRateMode mode, int64_t ticks, int frames, int frameRate, const tFrameCalculation &custom)
{
    if (frames <= 0 || frameRate <= 0)
        return -1;
    // Normal pace: a frame lasts 1000 / frameRate ms, held to at least 1 so rates above 1000 do
    // not divide by zero. At 24 fps a frame lasts 41 ms, so tick 1000 is frame 24 before wrapping.
    int64_t frame = ticks / std::max(1, 1000 / frameRate);
    if (mode == tFrameRateMode::frmVocora)
        frame = VocoraLogoFrame(ticks);
    else if (mode == tFrameRateMode::frmCustom && custom)
        frame = custom(ticks, frames);
    // A negative remainder, from negative ticks or a custom answer, is moved up by frames. For
    // example, -1 with 19 frames becomes 18.
    const int64_t wrapped = frame % frames;
    return static_cast<int>(wrapped < 0 ? wrapped + frames : wrapped);
}

tBitmapAnimator::tBitmapAnimator(QWidget *parent) : QWidget(parent)
{
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
    link_ = new QToolButton(this);
    link_->setAutoRaise(true);
    // Clear in every state, whatever the style sheet of the window it sits on
    // says of tool buttons.
    link_->setStyleSheet("QToolButton, QToolButton:hover, QToolButton:pressed, QToolButton:disabled"
                         " { border: none; background: transparent; }");
    link_->hide();
    // url_ is read at click time, so a later SetClickUrl needs no new connection.
    connect(link_, &QToolButton::clicked, this, [this] { QDesktopServices::openUrl(QUrl(url_)); });
}

int tBitmapAnimator::PicWidth() const
{
    if (strip_.isNull())
        return 1;
    // With no positive frame count the whole strip is a single picture.
    return frames_ <= 0 ? strip_.width() : strip_.width() / frames_;
}

int tBitmapAnimator::PicHeight() const
{
    return strip_.isNull() ? 1 : strip_.height();
}

void tBitmapAnimator::SetFrames(int frames)
{
    frames_ = frames;
    ApplyAutoSize();
    update();
}

void tBitmapAnimator::SetFrameRate(int framesPerSecond)
{
    frameRate_ = framesPerSecond;
    RestartTimer();
}

void tBitmapAnimator::SetBitmapResourceName(const QString &name)
{
    const QImage image = SkinImage(name);
    // After this strip_ is never null, so FrameAt can play it and paintEvent's pixel(0, 0) has a
    // pixel to read.
    strip_ = image.isNull() ? QImage(1, 1, QImage::Format_RGB32) : image;
    if (image.isNull())
        strip_.fill(Qt::black);
    RestartTimer();
    ApplyAutoSize();
    update();
}

void tBitmapAnimator::SetAutoSize(bool on)
{
    autoSize_ = on;
    ApplyAutoSize();
}

void tBitmapAnimator::SetClickUrl(const QString &url)
{
    url_ = url;
    link_->setVisible(Linked());
    link_->setCursor(cursor());
    ApplyAutoSize();
    update();
}

void tBitmapAnimator::RestartTimer()
{
    timer_->stop();
    // A rate of zero or less leaves the timer stopped. The interval is whole milliseconds, so 24
    // fps repaints every 41 ms.
    if (frameRate_ > 0)
        timer_->start(1000 / frameRate_);
}

void tBitmapAnimator::ApplyAutoSize()
{
    if (!autoSize_)
        return;
    // One pixel on each side for the outline paintEvent draws round a linked logo.
    const int frame = Linked() ? 2 : 0;
    setFixedSize(PicWidth() + frame, PicHeight() + frame);
}

void tBitmapAnimator::resizeEvent(QResizeEvent *)
{
    // The link button covers the whole widget, so any click inside lands on it.
    link_->setGeometry(rect());
}

int tBitmapAnimator::FrameAt(int64_t ticks) const
{
    if (strip_.isNull())
        return -1;
    return AnimatorFrame(mode_, ticks, frames_, frameRate_, custom_);
}

void tBitmapAnimator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int offset = Linked() ? 1 : 0;
    if (Linked()) {
        // The outline takes the colour of the strip's top-left pixel.
        p.setPen(QColor(strip_.pixel(0, 0)));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
    const int frame = FrameAt(QDateTime::currentMSecsSinceEpoch());
    // -1 comes from a null strip or from a frame count or rate that is not positive; the widget
    // then shows only an outline in the text colour.
    if (frame < 0) {
        p.setPen(palette().color(QPalette::WindowText));
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        return;
    }
    // Frame n is the PicWidth-wide slice starting at n * PicWidth, drawn inside the outline when
    // linked.
    p.drawImage(offset, offset, strip_, frame * PicWidth(), 0, PicWidth(), PicHeight());
}

tBitmapAnimator *AddVocoraLogo(QWidget *parent, QPoint place)
{
    constexpr int kLogoFps = 24;
    auto *logo = new tBitmapAnimator(parent);
    logo->move(place);
    logo->SetAutoSize(true);
    // SetBitmapResourceName and SetClickUrl each rerun ApplyAutoSize, so the final fixed size
    // covers the loaded strip and the outline.
    logo->SetFrames(kLogoAnimFrames);
    logo->SetFrameRate(kLogoFps);
    logo->SetFrameRateMode(tFrameRateMode::frmVocora);
    logo->SetBitmapResourceName("VOCORA_ANIM");
    logo->setCursor(Qt::PointingHandCursor);
    logo->setToolTip(Tr("Click to visit the Vocora website") + "...");
    logo->SetClickUrl(kMakerWebSite);
    // Lowered so sibling controls overlapping it stay on top.
    logo->lower();
    return logo;
}

} // namespace vocora
