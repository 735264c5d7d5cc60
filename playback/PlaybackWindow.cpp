#include "playback/PlaybackWindow.h"

#include "players/SystemSound.h"
#include "playback/BatchMode.h"
#include "playback/ExternalControl.h"
#include "playback/HotKey.h"
#include "playback/PlaybackControls.h"
#include "ui/ScreenMonitors.h"
#include "playback/LyricsOverlayForm.h"
#include "services/MonitorList.h"
#include "players/MediaPreviewDialog.h"
#include "players/OverlaySurface.h"
#include "players/QtVideoPanel.h"
#include "ui/DesktopServices.h"
#include "ui/TranslateForm.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace vocora {

namespace {

constexpr int kStarterMs = 80;
// Frames are paced to the screen's rate: drawing faster shows nothing more
// and takes the processor from the media engine.
constexpr int kFramePeriodMs = 16;
constexpr int32_t kStepModeTime = 999999999;
constexpr int kFpsSampleFrames = 10;
constexpr int kFpsPanelHeight = 24;
const tRect kVideoOutOfSight{-100, -100, -99, -99};

QImage::Format ImageFormat(tPixelFormat format)
{
    switch (format) {
    case tPixelFormat::pf16bit:
        return QImage::Format_RGB16;
    case tPixelFormat::pf24bit:
        return QImage::Format_BGR888;
    case tPixelFormat::pf32bit:
        break;
    }
    return QImage::Format_RGB32;
}

// The bitmap seen as an image, without copying it.
QImage BitmapImage(const tBitmap &bitmap)
{
    return QImage(bitmap.Bits(), bitmap.Width(), bitmap.Height(), static_cast<qsizetype>(bitmap.Stride()),
                  ImageFormat(bitmap.PixelFormat()));
}

QColor ToQColor(tColour c)
{
    return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

QRect ToQRect(const tMyRect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

QString SongText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

} // namespace

QString TempoText(double rate)
{
    // Rates are stepped in tenths; round away the binary fraction's error
    // before cutting off the decimals.
    const double percent = std::round((rate - 1.0) * 100.0 * 1e6) / 1e6;
    return QString::number(static_cast<int>(std::trunc(percent))) + "%";
}

double SteppedRate(double rate, bool faster)
{
    return faster ? std::min(kMaxRate, rate + kRateStep) : std::max(kMinRate, rate - kRateStep);
}

QString PlayerLabel(bool stepMode, uint8_t playerId, bool overlaySurface)
{
    if (stepMode)
        return Tr("None. Running in step mode") + ".";
    if (PlayerName(playerId).empty())
        return Tr("Unknown at present") + "...";
    // This build has no Windows Media Player back end on the newer control.
    return PlayingUsingName(playerId, false, overlaySurface);
}

tRect FitVideo(int videoWidth, int videoHeight, const tRect &bounds)
{
    const double w = videoWidth > 0 && videoHeight > 0 ? videoWidth : 320;
    const double h = videoWidth > 0 && videoHeight > 0 ? videoHeight : 240;
    int width = static_cast<int>(std::trunc(bounds.Height() * w / h));
    int height = bounds.Height();
    if (width > bounds.Width()) {
        height = static_cast<int>(std::trunc(bounds.Width() * h / w));
        width = bounds.Width();
    }
    const int left = bounds.Left + bounds.Width() / 2 - width / 2;
    const int top = bounds.Top + bounds.Height() / 2 - height / 2;
    return {left, top, left + width, top + height};
}

QString FrameRateText(int shownFps, tPixelFormat working, int64_t averagePrep, int intelliCrop)
{
    QString bits = "??";
    switch (working) {
    case tPixelFormat::pf16bit:
        bits = "16";
        break;
    case tPixelFormat::pf24bit:
        bits = "24";
        break;
    case tPixelFormat::pf32bit:
        bits = "32";
        break;
    }
    return QString::number(shownFps) + "fps - " + bits + "Bit - Av.PrepTime: " + QString::number(averagePrep) +
           " IntelliCrop: " + QString::number(intelliCrop) + " ";
}

TPlaybackWnd::TPlaybackWnd(QWidget *parent, tBackEndFactory backEnds)
    : QDialog(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), backEnds_(std::move(backEnds)),
      playerSettings_(CurrentPlayerSettings()), options_(CurrentRenderOptions())
{
    setObjectName("PlaybackWnd");
    setWindowTitle("Vocora Karaoke Playback");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // IntelliCrop starts at its lower bound until lines have been measured.
    options_.IntelliCrop = options_.EndEarlyMin;

    tPlayerEnvironment env;
    env.Settings = &playerSettings_;
    env.Translate = [](std::string_view text) { return Translate(text); };
    env.PanelFactory = [] { return std::make_unique<TVideoPanel>(); };
    player_ = backEnds_ ? std::make_unique<tMyMediaPlayer>(env, backEnds_(env)) : std::make_unique<tMyMediaPlayer>(env);
    videoParent_ = std::make_unique<TVideoParent>(this);
    hidden_ = new QWidget(this);
    hidden_->setObjectName("Hidden");
    hidden_->hide();
    hiddenParent_ = std::make_unique<TVideoParent>(hidden_);
    screen_ = std::make_unique<tKaraokeScreen>(options_);

    fps_ = new QLabel(this);
    fps_->setObjectName("FC");
    fps_->setAlignment(Qt::AlignCenter);
    fps_->hide();

    controls_ = new TPlaybackControls;
    controls_->OnCommand = [this](int command) { Command(command); };
    controls_->OnKey = [this](QKeyEvent *event) { FormKeyDown(event->key(), event->modifiers()); };

    PlaySound = [](const std::string &file) { return PlaySoundAsync(file); };
    starter_.setInterval(kStarterMs);
    connect(&starter_, &QTimer::timeout, this, &TPlaybackWnd::StarterTimer);
}

TPlaybackWnd::~TPlaybackWnd()
{
    starter_.stop();
    if (player_)
        player_->CloseCurrent();
    delete controls_;
    delete overlay_;
}

int64_t TPlaybackWnd::AveragePrepTime() const
{
    const tLyricsFrame &lyrics = screen_->Lyrics;
    return lyrics.PrepCount ? lyrics.PrepTimeSum / lyrics.PrepCount : 1;
}

int TPlaybackWnd::Run(tVocoraData &song, int32_t startPosition, bool stepMode, bool allowSkip)
{
    overlay_ = new TLyricsoverlayForm;
    overlay_->OnClick = [this] { FormClick(); };
    overlay_->OnKey = [this](QKeyEvent *event) { FormKeyDown(event->key(), event->modifiers()); };
    overlay_->OnRepaint = [this](QPainter &painter, const QRect &rect) {
        painter.drawImage(rect, BitmapImage(screen_->BackBuffer()), rect);
    };
    PlaceOnPlaybackMonitor();

    song_ = &song;
    allowSkip_ = allowSkip;
    stepMode_ = stepMode;
    startPosition_ = std::max(0, startPosition);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(song.BackgroundColour));
    setPalette(colours);

    const tScreenLayout layout = PlaybackLayout(song, width(), height(), stepMode);
    videoRect_ = {layout.VideoOrSlides.Left, layout.VideoOrSlides.Top, layout.VideoOrSlides.Right,
                  layout.VideoOrSlides.Bottom};

    state_ = kStateShowing;
    setWindowOpacity(0.0);
    exec();

    const int result = skipped_ ? kPlaySkipped : stopped_ ? kPlayStopped : kPlayEnded;
    state_ = kStateClosed;
    Note(std::to_string(state_));
    starter_.stop();
    player_->Stop();
    Raise(tExternalEvent::ScreenDisappears);
    delete overlay_;
    if (cursorHidden_)
        QApplication::restoreOverrideCursor();
    cursorHidden_ = false;
    return result;
}

void TPlaybackWnd::PlaceOnPlaybackMonitor()
{
    MonitorList().RefreshMonitors();
    const tMonRect slot = MonitorList().Slot(kPlaybackSlot);
    // No window manager may be running: the window takes the screen's
    // geometry itself rather than asking to be full-screen.
    setGeometry(slot.Left, slot.Top, slot.Width(), slot.Height());
    if (overlay_)
        overlay_->PlaceOnPlaybackMonitor();
}

void TPlaybackWnd::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (formShown_)
        return;
    formShown_ = true;
    // The rest of the first activation runs once the window is up, so that
    // message boxes and long preparations find it on screen.
    QTimer::singleShot(0, this, &TPlaybackWnd::FormShow);
}

void TPlaybackWnd::FormShow()
{
    const tVocoraData &song = *song_;
    PlaceOnPlaybackMonitor();
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(song.BackgroundColour));
    setPalette(colours);
    overlay_->setPalette(colours);

    controls_->SetReadingOrder(song.RightToLeft != 0);
    controls_->SetSongDetails(SongText(song.AlbumNameText()), SongText(song.SongArtistText()),
                              SongText(song.SongNameText()), SongText(song.SongYearText()));
    controls_->SetPlayerName(Tr("Unknown at present") + "...");
    controls_->AllowSkip = allowSkip_;
    if (MonitorList().SameMonitor(kPlaybackSlot, kControlSlot)) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        cursorHidden_ = true;
    } else {
        controls_->show();
        controls_->PlaceOnControlMonitor();
    }

    SetStatus(Tr("Preparing title") + "...");
    PrepareTitle();

    SetStatus(Tr("Opening media for playback") + "...");
    bool opened = true;
    if (!stepMode_) {
        const bool video = song.MediaHasVideo || song.FullScreenVideo;
        opened = player_->OpenSong(&song, video ? videoParent_.get() : hiddenParent_.get());
        mediaOpen_ = opened;
    }
    controls_->SetPlayerName(PlayerLabel(stepMode_, player_->PlayerID(), player_->OverlayDC() != nullptr));

    if (opened) {
        if (!stepMode_ && song.MediaHasVideo && !song.FullScreenVideo)
            videoRect_ = FitVideo(player_->VideoWidth(), player_->VideoHeight(), videoRect_);
        if (!stepMode_ && (song.MediaHasVideo || song.FullScreenVideo))
            player_->SetVideoRect({width() + 100, height() + 100, width() + 200, height() + 200});
        controls_->ShowTempoControls(!stepMode_ && player_->CanChangeRate());
        ShowTempo();
        SetStatus(Tr("Preparing background for playback") + "...");

        SetUpScreen();
        screen_->BackBuffer().Fill(song.BackgroundColour);
    } else {
        ShowMessageBox(Tr("There was an error starting the media for this karaoke") + "\n" +
                           QString::fromStdString(player_->TakeLastError()),
                       Tr("Error"), MB_ICONERROR, this);
        SetState(kStateClosing);
    }
    starter_.start();
}

void TPlaybackWnd::SetUpScreen()
{
    tKaraokeScreenSetup &setup = screenSetup_;
    setup.Width = width();
    setup.Height = height();
    setup.StepMode = stepMode_;
    setup.AnimationsOn = !stepMode_;
    setup.OverlayKey = player_->OverlayColorKey();
    setup.Video = ChooseVideoMode();
    if (setup.Video == tVideoMode::OverlaySurface) {
        // The overlay surface is a 32-bit canvas: compose in its format, with
        // the key exactly where the back end puts the picture.
        options_.Working = tPixelFormat::pf32bit;
        setup.VideoArea = FitRect(tMyRect{0, 0, player_->VideoWidth(), player_->VideoHeight()},
                                  tMyRect{0, 0, width(), height()});
    }
    slideArea_ = {videoRect_.Left, videoRect_.Top, videoRect_.Right, videoRect_.Bottom};
    setup.VideoOrSlides = &slideArea_;
    screen_->Setup(*song_, setup);
}

tVideoMode TPlaybackWnd::ChooseVideoMode()
{
    if (stepMode_ || !song_->FullScreenVideo)
        return tVideoMode::None;
    return player_->OverlayDC() ? tVideoMode::OverlaySurface : tVideoMode::OverlayWindow;
}

void TPlaybackWnd::PrepareTitle()
{
    title_.PrepareForSong(*song_, width(), height(), options_.Working);
}

void TPlaybackWnd::Note(const std::string &entry)
{
    Trail.push_back(entry);
    if (OnTrail)
        OnTrail(entry);
}

void TPlaybackWnd::Raise(tExternalEvent event)
{
    Note(ExternalEventName(static_cast<int>(event)));
    RaiseExternalEvent(PlaybackOptions().ExternalControls, event);
}

void TPlaybackWnd::SetState(int state)
{
    state_ = state;
    Note(std::to_string(state));
    if (controls_)
        controls_->ShowState(state);
}

void TPlaybackWnd::SetStatus(const QString &text)
{
    StatusTrail.push_back(text);
    if (controls_)
        controls_->SetStatus(text);
}

void TPlaybackWnd::StarterTimer()
{
    starter_.stop();
    try {
        Step();
    } catch (...) {
        // A failing step must not take the karaoke screen down.
    }
    if (!closing_ && state_ < kStateClosed)
        starter_.start();
}

void TPlaybackWnd::Step()
{
    switch (state_) {
    case kStateShowing:
        Note(std::to_string(state_));
        SetStatus(Tr("Showing playback screen"));
        FadeIn();
        if (state_ != kStateShowing)
            return;
        if (PlaybackOptions().DelayWait) {
            SetStatus(Tr("Waiting for you to click to continue"));
            clicked_ = false;
            SetState(kStateDelayWait);
        } else {
            SetState(kStatePrepareTitle);
        }
        return;
    case kStateDelayWait:
    case kStateTitleWait:
        if (clicked_) {
            clicked_ = false;
            SetState(state_ == kStateDelayWait ? kStatePrepareTitle : kStateStarting);
        }
        return;
    case kStatePrepareTitle:
        SetStatus(Tr("Preparing Title"));
        PrepareTitle();
        SetState(kStateTitle);
        return;
    case kStateTitle:
        SetStatus(Tr("Showing Karaoke Title"));
        RunTitle();
        return;
    case kStateStarting:
        StartMedia();
        return;
    case kStatePlaying:
        PlayLoop();
        return;
    case kStateStepping:
        StepLine();
        return;
    case kStateClosing:
        Close();
        return;
    default:
        return;
    }
}

void TPlaybackWnd::FadeIn()
{
    Raise(tExternalEvent::ScreenAppears);
    QElapsedTimer elapsed;
    elapsed.start();
    while (state_ == kStateShowing) {
        QElapsedTimer frameClock;
        frameClock.start();
        const int alpha = static_cast<int>(std::min<qint64>(255, elapsed.elapsed() / 2));
        setWindowOpacity(alpha / 255.0);
        AfterFrame();
        if (alpha >= 255)
            break;
        Yield(frameClock);
    }
    setWindowOpacity(1.0);
}

void TPlaybackWnd::RunTitle()
{
    bool full = true;
    while (state_ == kStateTitle) {
        QElapsedTimer frameClock;
        frameClock.start();
        titleDone_ = title_.Frame(screen_->BackBuffer(), full, true);
        PresentTitle(full);
        full = false;
        AfterFrame();
        if (titleDone_)
            break;
        Yield(frameClock);
    }
    if (state_ != kStateTitle)
        return;
    title_.Frame(screen_->BackBuffer(), true, false);
    PresentTitle(true);
    if (mediaOpen_ && (song_->MediaHasVideo || song_->FullScreenVideo))
        player_->SetVideoRect(kVideoOutOfSight);
    if (stepMode_) {
        SetStatus(Tr("Click to advance a line in the song"));
        SetState(kStateStepping);
        DrawFrame(true, MediaTime());
    } else if (PlaybackOptions().TitleClickWait) {
        SetStatus(Tr("Waiting for you to click to continue"));
        clicked_ = false;
        SetState(kStateTitleWait);
    } else {
        SetState(kStateStarting);
    }
}

void TPlaybackWnd::StartMedia()
{
    SetStatus(Tr("Starting media") + "...");
    if (song_->MediaHasVideo || song_->FullScreenVideo)
        player_->SetVideoRect(videoRect_);
    Raise(tExternalEvent::SongStarts);
    player_->Play();
    player_->HideCursor();
    if (startPosition_ > 0) {
        player_->SetPosition(startPosition_);
        player_->Play();
    }
    player_->ActivateVideo();
    SetStatus(Tr("Playing Karaoke") + "...");
    SetState(kStatePlaying);
}

void TPlaybackWnd::PlayLoop()
{
    DrawFrame(true, MediaTime());
    frameCount_ = 0;
    frameTick_.start();
    player_->ActivateVideo();
    const int32_t length = player_->GetLength();
    while (state_ == kStatePlaying) {
        QElapsedTimer frameClock;
        frameClock.start();
        // One look at the player a frame: the picture, the end and the
        // progress all follow the same reading.
        const bool running = player_->IsPlaying() || player_->IsPaused();
        const int32_t position = running ? player_->GetPosition() : lastPosition_;
        DrawFrame(false, position);
        if (!running) {
            SetState(kStateClosing);
            break;
        }
        lastPosition_ = position;
        controls_->SetProgress(position, length);
        Yield(frameClock);
        AfterFrame();
    }
    lastPosition_ = player_->GetPosition();
}

void TPlaybackWnd::StepLine()
{
    if (!advanceLine_)
        return;
    advanceLine_ = false;
    const bool more = screen_->Lyrics.AdvanceAll();
    int32_t shown = 0, total = 0;
    for (const auto &part : screen_->Lyrics.Parts) {
        shown = std::max(shown, part->ShownIndex);
        if (const tLyricsData *lines = song_->GetPart(part->PartIndex))
            total = std::max(total, lines->Count());
    }
    controls_->SetLineProgress(shown, total);
    if (!more) {
        SetState(kStateClosing);
        return;
    }
    DrawFrame(true, MediaTime());
}

void TPlaybackWnd::Close()
{
    if (closing_)
        return;
    closing_ = true;
    SetStatus(Tr("Closing") + "...");
    Raise(tExternalEvent::SongStops);
    player_->Stop();
    player_->CloseCurrent();
    mediaOpen_ = false;
    SetStatus(Tr("Closing Playback Window") + "...");
    if (controls_)
        controls_->hide();
    done(skipped_ ? kPlaySkipped : stopped_ ? kPlayStopped : kPlayEnded);
}

int32_t TPlaybackWnd::MediaTime()
{
    if (stepMode_)
        return kStepModeTime;
    if (player_->IsPlaying() || player_->IsPaused())
        return player_->GetPosition();
    return lastPosition_;
}

void TPlaybackWnd::DrawFrame(bool full, int32_t mediaTime)
{
    if (screen_->BackBuffer().IsEmpty())
        return;
    const bool overlayWindow = screenSetup_.Video == tVideoMode::OverlayWindow && overlay_;
    screen_->AlwaysShown.clear();
    if (overlayWindow) {
        // The frame-rate panel stays visible through the lyric shapes' mask.
        if (fps_->isVisible() || overlay_->FC->isVisible())
            screen_->AlwaysShown.push_back({0, 0, width(), kFpsPanelHeight});
        else
            screen_->AlwaysShown.push_back({0, 0, 1, 1});
    }
    const tChangesList &changes = screen_->Compose(mediaTime, full);
    if (overlayWindow)
        PresentOverlay(changes, full);
    else
        Present(changes, full);
    ++framesShown_;
}

void TPlaybackWnd::Present(const tChangesList &changes, bool full)
{
    if (tOverlaySurface *surface =
            screenSetup_.Video == tVideoMode::OverlaySurface ? player_->OverlayDC() : nullptr;
        surface && surface->Width() == width() && surface->Height() == height()) {
        // Our frame goes onto the video's canvas; the picture shows through the key.
        const tBitmap &frame = screen_->BackBuffer();
        for (const tMyRect &r : full ? std::vector<tMyRect>{frame.Rect()} : changes.Rects()) {
            const tMyRect c = Intersect(r, frame.Rect());
            for (int32_t y = c.Top; y < c.Bottom; ++y)
                std::memcpy(surface->Bits() + (size_t(y) * surface->Width() + c.Left) * 4,
                            frame.ScanLine(y) + size_t(c.Left) * 4, size_t(c.Width()) * 4);
        }
        repaint();
        return;
    }
    if (full) {
        repaint();
        return;
    }
    QRegion region;
    for (const tMyRect &r : changes.Rects())
        region += ToQRect(r);
    if (player_->OverlayDC() && state_ >= kStateStarting)
        region += QRect(videoRect_.Left, videoRect_.Top, videoRect_.Width(), videoRect_.Height());
    if (!region.isEmpty())
        repaint(region);
}

void TPlaybackWnd::PresentOverlay(const tChangesList &changes, bool full)
{
    QRegion shape;
    for (const tMyRect &r : screen_->Shapes())
        shape += ToQRect(r);
    if (overlay_->SetLyricsRegion(shape))
        player_->RefreshVideo();
    if (!overlay_->isVisible()) {
        overlay_->show();
    }
    overlay_->raise();
    player_->ActivateVideo();
    if (full) {
        overlay_->repaint();
        return;
    }
    QRegion region;
    for (const tMyRect &r : changes.Rects())
        region += ToQRect(r);
    if (!region.isEmpty())
        overlay_->repaint(region);
}

void TPlaybackWnd::PresentTitle(bool full)
{
    if (full) {
        repaint();
        return;
    }
    QRegion region;
    for (const tMyRect &r : title_.Changes.Rects())
        region += ToQRect(r);
    if (!region.isEmpty())
        repaint(region);
}

void TPlaybackWnd::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const tBitmap &frame = screen_->BackBuffer();
    if (frame.IsEmpty() || frame.Width() != width() || frame.Height() != height()) {
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    tOverlaySurface *surface = stepMode_ || !mediaOpen_ ? nullptr : player_->OverlayDC();
    if (surface && state_ >= kStateStarting && state_ < kStateClosing && surface->Width() > 0) {
        // The video's canvas composed with its newest picture.
        surface->Compose(picture_);
        const QImage video(picture_.data(), surface->Width(), surface->Height(), surface->Width() * 4,
                           QImage::Format_RGB32);
        if (song_->FullScreenVideo) {
            for (const QRect &r : event->region())
                painter.drawImage(r, video, r);
            return;
        }
        for (const QRect &r : event->region())
            painter.drawImage(r, BitmapImage(frame), r);
        painter.drawImage(QPoint(videoRect_.Left, videoRect_.Top), video);
        return;
    }
    const QImage image = BitmapImage(frame);
    for (const QRect &r : event->region())
        painter.drawImage(r, image, r);
}

void TPlaybackWnd::AfterFrame()
{
    ++frameCount_;
    const int64_t average = AveragePrepTime();
    options_.IntelliCrop = static_cast<int>(
        std::min<int64_t>(options_.EndEarlyMax, std::max<int64_t>(options_.EndEarlyMin, average + 10)));
    if (!PlaybackOptions().Framerate || frameCount_ <= kFpsSampleFrames || !frameTick_.isValid())
        return;
    const qint64 d = frameTick_.elapsed();
    if (d <= 0)
        return;
    const int fps = static_cast<int>(frameCount_ * 1000 / d);
    const int shown = (fps + lastFps_) / 2;
    QLabel *panel = overlay_ && overlay_->isVisible() ? overlay_->FC : fps_;
    panel->setText(FrameRateText(shown, options_.Working, average, options_.IntelliCrop));
    panel->setStyleSheet("background: black; color: white; font-weight: bold; border: 1px solid blue;");
    panel->setGeometry(0, 0, width(), kFpsPanelHeight);
    panel->show();
    lastFps_ = fps;
    frameCount_ = 0;
    frameTick_.restart();
}

void TPlaybackWnd::Yield(const QElapsedTimer &frameClock)
{
    IdleStep();
    // Rest until the next frame is due, still answering keys and clicks.
    while (frameClock.elapsed() < kFramePeriodMs) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        QThread::msleep(1);
    }
}

void TPlaybackWnd::ShowTempo()
{
    controls_->SetTempoText(TempoText(player_->GetRate()));
}

void TPlaybackWnd::RebuildParts()
{
    screen_->Setup(*song_, screenSetup_);
}

void TPlaybackWnd::Command(int command)
{
    if (state_ > kStateStepping)
        return;
    switch (command) {
    case kCommandPlay:
        // Before the song starts, play and pause would start the music under
        // the title, ahead of its moment.
        if (state_ < kStateStarting)
            break;
        player_->Play();
        controls_->ShowState(state_);
        break;
    case kCommandPause:
        if (state_ < kStateStarting)
            break;
        player_->Pause();
        controls_->ShowState(kPausedState);
        break;
    case kCommandStop:
        stopped_ = true;
        SetState(kStateClosing);
        break;
    case kCommandSkip:
        skipped_ = true;
        SetState(kStateClosing);
        break;
    case kCommandFaster:
    case kCommandSlower:
        player_->SetRate(SteppedRate(player_->GetRate(), command == kCommandFaster));
        ShowTempo();
        break;
    case kCommandContinue:
        if (state_ == kStateDelayWait)
            SetState(kStatePrepareTitle);
        else if (state_ == kStateTitleWait)
            SetState(kStateStarting);
        break;
    case kCommandNextLine:
        advanceLine_ = true;
        break;
    case kCommandRewind: {
        if (state_ != kStatePlaying)
            break;
        const bool paused = player_->IsPaused();
        if (!paused)
            player_->Pause();
        player_->SetPosition(0);
        RebuildParts();
        DrawFrame(true, MediaTime());
        if (!paused)
            player_->Play();
        break;
    }
    default:
        break;
    }
}

void TPlaybackWnd::FormKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (state_ < kStateStepping) {
            const int shown = controls_->ShownState();
            Command(shown == kStateDelayWait || shown == kStateTitleWait ? kCommandContinue
                    : shown == kPausedState                             ? kCommandPlay
                                                                        : kCommandPause);
        } else if (state_ == kStateStepping) {
            advanceLine_ = true;
        }
        return;
    case Qt::Key_Escape:
        Command(kCommandStop);
        return;
    case Qt::Key_Space:
        if (allowSkip_)
            Command(kCommandSkip);
        return;
    case Qt::Key_Left:
        Command(kCommandRewind);
        return;
    case Qt::Key_Up:
        Command(kCommandFaster);
        return;
    case Qt::Key_Down:
        Command(kCommandSlower);
        return;
    default:
        PlaySoundEffect(key, modifiers);
        return;
    }
}

void TPlaybackWnd::PlaySoundEffect(int key, Qt::KeyboardModifiers modifiers)
{
    const uint16_t shortcut = ShortcutFromKey(key, modifiers);
    if (!shortcut)
        return;
    if (const tSoundEffect *effect = FindSoundEffect(PlaybackOptions().SoundEffects, shortcut))
        PlaySound(effect->Filename);
}

void TPlaybackWnd::FormClick()
{
    clicked_ = true;
    if (state_ == kStateStepping)
        advanceLine_ = true;
}

void TPlaybackWnd::keyPressEvent(QKeyEvent *event)
{
    // A held key repeats only the tempo steps: a held Enter would otherwise
    // pause and play over and over.
    if (event->isAutoRepeat() && event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)
        return;
    FormKeyDown(event->key(), event->modifiers());
}

void TPlaybackWnd::mousePressEvent(QMouseEvent *)
{
    FormClick();
}

void TPlaybackWnd::reject()
{
    // Escape arrives as a key; a dialog's own rejection would close the
    // window without the closing step.
}

void TPlaybackWnd::closeEvent(QCloseEvent *event)
{
    if (controls_ && controls_->isVisible())
        controls_->hide();
    else if (cursorHidden_) {
        QApplication::restoreOverrideCursor();
        cursorHidden_ = false;
    }
    if (!closing_) {
        // Closed from outside: the same closing step as any other end.
        state_ = kStateClosing;
        Close();
    }
    event->accept();
}

} // namespace vocora
