/*
 * A frameless black window covering the playback monitor, showing either the user's picture
 * composed to the window's size or animated artwork. Each show runs FormShow: it moves the window
 * onto the playback slot, composes the picture into screen_, wraps those pixels in picture_ and
 * starts the logo timer only when no picture loaded. Each timer tick advances logoStep_ and
 * repaints; paintEvent draws the picture if there is one, otherwise the artwork for the current
 * step.
 */
#include "playback/PlaybackBackground.h"

#include "document/GraphicsImporter.h"
#include "ui/ScreenMonitors.h"
#include "services/MonitorList.h"
#include "render/KaraokeBackground.h"

#include <QKeyEvent>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <numbers>

namespace vocora {

namespace {
constexpr int kLogoIntervalMs = 60;
constexpr tColour kBlack = 0;
} // namespace

bool ComposeBackgroundScreen(const tPlaybackBGOptions &options, int32_t width, int32_t height, tBitmap &screen)
{
    // The output is cleared first, so every false return leaves an empty bitmap.
    screen = tBitmap();
    if (options.FileName.empty() || width <= 0 || height <= 0)
        return false;
    tBitmap picture;
    // With the error_code overload a missing or unreadable path fails the check instead of
    // throwing.
    std::error_code error;
    if (!std::filesystem::is_regular_file(options.FileName, error) ||
        !LoadPictureFile(options.FileName, picture, tPixelFormat::pf32bit) || picture.IsEmpty())
        return false;
    if (options.StretchMode == kBgTile || options.StretchMode == kBgStretch) {
        // Tile and stretch start from a zero-size bitmap; RenderPicture is given the height before
        // the width.
        screen = tBitmap(0, 0, tPixelFormat::pf32bit);
        RenderPicture(picture, screen, kBlack, options.MaintainAspect, options.StretchMode == kBgTile, height, width);
        return true;
    }
    // Centred at its own size; a larger picture is cut at the edges.
    screen = tBitmap(width, height, tPixelFormat::pf32bit);
    screen.Fill(kBlack);
    // With a 1920x1080 window and an 800x600 picture the picture is drawn at (560, 240); a picture
    // wider than the window gets a negative x.
    screen.Draw(width / 2 - picture.Width() / 2, height / 2 - picture.Height() / 2, picture);
    return true;
}

TPlaybackBG::TPlaybackBG(const tPlaybackBGOptions &options, QWidget *parent)
    : tXPForm(parent, Qt::FramelessWindowHint | Qt::Window), options_(options)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
    setAutoFillBackground(true);
    logoTimer_.setInterval(kLogoIntervalMs);
    connect(&logoTimer_, &QTimer::timeout, this, &TPlaybackBG::LogoTimerTick);
}

void TPlaybackBG::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    FormShow();
}

void TPlaybackBG::FormShow()
{
    CoverSlot(this, kPlaybackSlot);
    picture_ = QImage();
    if (ComposeBackgroundScreen(options_, width(), height(), screen_))
        picture_ = QImage(screen_.Bits(), screen_.Width(), screen_.Height(), static_cast<qsizetype>(screen_.Stride()),
                          QImage::Format_RGB32);
    if (ShowsArtwork())
        logoTimer_.start();
    else
        logoTimer_.stop();
    update();
}

void TPlaybackBG::LogoTimerTick()
{
    // Step 47 wraps to 0, so the animation repeats every 48 ticks, about 2.9 seconds at 60 ms a
    // tick.
    logoStep_ = (logoStep_ + 1) % kLogoSteps;
    update();
}

void TPlaybackBG::keyPressEvent(QKeyEvent *event)
{
    // The screen stays until playback ends: Esc does not end it as it would a
    // dialog.
    QWidget::keyPressEvent(event);
}

void TPlaybackBG::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black first, so any part the picture does not cover stays black.
    painter.fillRect(rect(), Qt::black);
    if (!picture_.isNull()) {
        painter.drawImage(0, 0, picture_);
        return;
    }
    PaintArtwork(painter);
}

// A deep blue glow in the middle and a ring of notes that breathes.
void TPlaybackBG::PaintArtwork(QPainter &painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = rect().center();
    const double radius = std::min(width(), height()) * 0.5;
    QRadialGradient glow(centre, radius * 1.6);
    glow.setColorAt(0, QColor(24, 32, 64));
    glow.setColorAt(1, Qt::black);
    painter.fillRect(rect(), glow);

    // Step 12 of 48 gives a phase of pi/2, where the ring is widest at 0.32 of the radius.
    const double phase = 2 * std::numbers::pi * logoStep_ / kLogoSteps;
    const double ring = radius * (0.30 + 0.02 * std::sin(phase));
    painter.setPen(QPen(QColor(120, 150, 220, 200), std::max(2.0, radius * 0.02)));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, ring, ring);
    // Eight dots travel round the ring, brighter at the head.
    for (int i = 0; i < 8; ++i) {
        const double a = phase + i * std::numbers::pi / 4;
        const QPointF dot(centre.x() + ring * std::cos(a), centre.y() + ring * std::sin(a));
        painter.setPen(Qt::NoPen);
        // The alpha rises from 60 for the first dot to 228 for the eighth.
        painter.setBrush(QColor(200, 215, 255, 60 + 24 * i));
        painter.drawEllipse(dot, radius * 0.03, radius * 0.03);
    }
}

} // namespace vocora
