/*
 * The karaoke playback window builds a media player, a hidden panel for video it does not show, a
 * karaoke screen, a frame-rate label and a separate controls window. Run adds a lyrics overlay
 * form, wraps the player in a tPlayerMedia and hands it to a tPlaybackSession, then runs the
 * window modally until the session calls CloseWindow. One single-shot precise timer drives the
 * session: each Tick returns the next due time on clock_, and ScheduleTick rearms the timer for
 * it. The session calls back through tSessionView to fade, draw the title, start the media,
 * compose frames and present them. Frames go from the screen's back buffer to the window, to the
 * overlay form through a lyrics-shaped region, or onto the player's overlay surface, depending on
 * the video mode; keys, clicks and control commands all go to the session.
 */
#include "playback/PlaybackWindow.h"

#include "players/SystemSound.h"
#include "playback/BatchMode.h"
#include "playback/ExternalControl.h"
#include "playback/HotKey.h"
#include "playback/PlaybackControls.h"
#include "ui/BitmapImage.h"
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

#include <algorithm>
#include <cmath>

namespace vocora {

namespace {

// AfterFrame computes no rate until more than this many frames have been counted since the last
// reset.
constexpr int kFpsSampleFrames = 10;
// Height of the frame-rate strip across the top, which is also the strip kept visible in
// overlay-window mode.
constexpr int kFpsPanelHeight = 24;
// A one-pixel rectangle above and left of the window's origin, where TitleFinished parks the video
// so it cannot be seen.
const tMyRect kVideoOutOfSight{-100, -100, -99, -99};

// Converts edge coordinates to Qt's origin-plus-size form through Width and Height.
QRect ToQRect(const tMyRect &r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}

QString SongText(const std::string &utf8)
{
    return QString::fromStdString(utf8);
}

// The window's media player as the session sees it: the song's media opened
// into the window when it shows video, else into the hidden panel.
class tPlayerMedia final : public tSessionMedia {
public:
    // Holds references only, so the player and the song must outlive this object; the video parent
    // is fixed here for the whole run.
    tPlayerMedia(tMyMediaPlayer &player, const tVocoraData &song, TVideoParent *parent)
        : player_(player), song_(song), parent_(parent)
    {
    }
    bool Open() override { return player_.OpenSong(&song_, parent_); }
    std::string TakeLastError() override { return player_.TakeLastError(); }
    void Play() override { player_.Play(); }
    void Pause() override { player_.Pause(); }
    void Stop() override { player_.Stop(); }
    void Close() override { player_.CloseCurrent(); }
    int32_t Position() override { return player_.GetPosition(); }
    void SetPosition(int32_t ms) override { player_.SetPosition(ms); }
    int32_t Length() override { return player_.GetLength(); }
    bool IsPlaying() override { return player_.IsPlaying(); }
    bool IsPaused() override { return player_.IsPaused(); }
    bool CanChangeRate() override { return player_.CanChangeRate(); }
    double Rate() override { return player_.GetRate(); }
    void SetRate(double rate) override { player_.SetRate(rate); }
    bool CanChangeKey() override { return player_.CanChangeKey(); }
    int Key() override { return player_.GetKey(); }
    void SetKey(int semitones) override { player_.SetKey(semitones); }

private:
    tMyMediaPlayer &player_;
    const tVocoraData &song_;
    TVideoParent *parent_;
};

} // namespace

// Step mode wins over everything, then an id with an empty player name gives the placeholder text;
// only a known player is described with its overlay-surface and control details.
QString PlayerLabel(bool stepMode, uint8_t playerId, bool overlaySurface, bool newerWMPControl)
{
    if (stepMode)
        return Tr("None. Running in step mode") + ".";
    if (PlayerName(playerId).empty())
        return Tr("Unknown at present") + "...";
    return PlayingUsingName(playerId, newerWMPControl, overlaySurface);
}

// A non-positive width or height falls back to a 4:3 shape; the picture fills the height first and
// shrinks to the width when it would be too wide.
tMyRect FitVideo(int videoWidth, int videoHeight, const tMyRect &bounds)
{
    const double w = videoWidth > 0 && videoHeight > 0 ? videoWidth : 320;
    const double h = videoWidth > 0 && videoHeight > 0 ? videoHeight : 240;
    // Example: 640x360 video in 800x600 bounds gives width trunc(600*640/360)=1066, which exceeds
    // 800, so height becomes trunc(800*360/640)=450 and width 800.
    int width = static_cast<int>(std::trunc(bounds.Height() * w / h));
    int height = bounds.Height();
    if (width > bounds.Width()) {
        height = static_cast<int>(std::trunc(bounds.Width() * h / w));
        width = bounds.Width();
    }
    // Continuing the example, left = Left+400-400 = Left and top = Top+300-225 = Top+75; with odd
    // sizes integer halving can leave the picture one pixel off centre.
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
    // Example: 25, pf32bit, 12 and 22 give "25fps - 32Bit - Av.PrepTime: 12 IntelliCrop: 22 ",
    // with a trailing space.
    return QString::number(shownFps) + "fps - " + bits + "Bit - Av.PrepTime: " + QString::number(averagePrep) +
           " IntelliCrop: " + QString::number(intelliCrop) + " ";
}

TPlaybackWnd::TPlaybackWnd(QWidget *parent, tBackEndFactory backEnds)
    : tXPForm(parent, Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), backEnds_(std::move(backEnds)),
      playerSettings_(CurrentPlayerSettings()), options_(CurrentRenderOptions())
{
    setObjectName("PlaybackWnd");
    setWindowTitle("Vocora Karaoke Playback");
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // IntelliCrop starts at its lower bound until lines have been measured.
    options_.IntelliCrop = options_.EndEarlyMin;

    // The environment points at this window's own playerSettings_, so the player must not outlive
    // the window.
    tPlayerEnvironment env;
    env.Settings = &playerSettings_;
    env.Translate = [](std::string_view text) { return Translate(text); };
    env.PanelFactory = [] { return std::make_unique<TVideoPanel>(); };
    // Without a factory the player is built from the environment alone; with one, the factory
    // makes the back ends from the same environment.
    player_ = backEnds_ ? std::make_unique<tMyMediaPlayer>(env, backEnds_(env)) : std::make_unique<tMyMediaPlayer>(env);
    videoParent_ = std::make_unique<TVideoParent>(this);
    // Never-shown child widget that hosts the video panel for songs whose video is not displayed;
    // Run picks hiddenParent_ in that case.
    hidden_ = new QWidget(this);
    hidden_->setObjectName("Hidden");
    hidden_->hide();
    hiddenParent_ = std::make_unique<TVideoParent>(hidden_);
    screen_ = std::make_unique<tKaraokeScreen>(options_);

    fps_ = new QLabel(this);
    fps_->setObjectName("FC");
    fps_->setAlignment(Qt::AlignCenter);
    fps_->hide();

    // Created without a parent, so it is its own top-level window and the destructor deletes it;
    // its buttons and keys reach the same handlers as the playback window's.
    controls_ = new TPlaybackControls;
    controls_->OnCommand = [this](int command) { Command(command); };
    controls_->OnKey = [this](QKeyEvent *event) {
        FormKeyDown(event->key(), event->modifiers(), event->isAutoRepeat());
    };

    // Public, so callers may replace it; PlaySoundEffect calls it only when set.
    PlaySound = [](const std::string &file) { return PlaySoundAsync(file); };
    // Single-shot, so only one session step is ever pending; each step rearms it through
    // ScheduleTick.
    starter_.setSingleShot(true);
    starter_.setTimerType(Qt::PreciseTimer);
    connect(&starter_, &QTimer::timeout, this, &TPlaybackWnd::StarterTimer);
}

TPlaybackWnd::~TPlaybackWnd()
{
    // The timer stops first so no step runs while the window is torn down, and the media closes
    // before the player is released.
    starter_.stop();
    if (player_)
        player_->CloseCurrent();
    // controls_ and overlay_ are QPointers, so a form already destroyed elsewhere reads as null
    // and the delete does nothing.
    delete controls_;
    delete overlay_;
}

int64_t TPlaybackWnd::AveragePrepTime() const
{
    const tLyricsFrame &lyrics = screen_->Lyrics;
    // Before any frame is measured this returns 1, avoiding a division by zero; e.g. a sum of 120
    // over 10 frames gives 12.
    return lyrics.PrepCount ? lyrics.PrepTimeSum / lyrics.PrepCount : 1;
}

int TPlaybackWnd::Run(tVocoraData &song, int32_t startPosition, bool stepMode, bool allowSkip)
{
    // A fresh overlay form per run, deleted once the modal loop ends.
    overlay_ = new TLyricsoverlayForm;
    overlay_->OnClick = [this] { FormClick(); };
    overlay_->OnKey = [this](QKeyEvent *event) {
        FormKeyDown(event->key(), event->modifiers(), event->isAutoRepeat());
    };
    overlay_->OnRepaint = [this](QPainter &painter, const QRect &rect) {
        painter.drawImage(rect, BitmapImage(screen_->BackBuffer()), rect);
    };
    PlaceOnPlaybackMonitor();

    song_ = &song;
    allowSkip_ = allowSkip;
    // The video parent is chosen once from the song's flags: the visible window for shown video,
    // else the hidden panel.
    media_ = std::make_unique<tPlayerMedia>(*player_, song, ShowsVideo() ? videoParent_.get() : hiddenParent_.get());
    tSessionSetup setup = SessionSetup(PlaybackOptions(), startPosition, stepMode, allowSkip);
    const std::string keyName = SongKeyName(song);
    // The key starts from the one stored under the song's key name, and a key the singer chooses
    // is stored back under the same name.
    setup.Key = StoredSongKey(keyName);
    setup.KeyChosen = [keyName](int key) { StoreSongKey(keyName, key); };
    // The session keeps references to media_ and to this window's view, so media_ must exist
    // before the session is built.
    session_ = std::make_unique<tPlaybackSession>(*media_, static_cast<tSessionView &>(*this), std::move(setup));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, ToQColor(song.BackgroundColour));
    setPalette(colours);

    // The video rectangle comes from the layout at the window's current size; MediaOpened may
    // later narrow it to the video's shape.
    const tScreenLayout layout = PlaybackLayout(song, width(), height(), stepMode);
    videoRect_ = {layout.VideoOrSlides.Left, layout.VideoOrSlides.Top, layout.VideoOrSlides.Right,
                  layout.VideoOrSlides.Bottom};

    // The window starts fully transparent; the session's Fade calls raise the opacity, and exec
    // blocks until CloseWindow calls done.
    setWindowOpacity(0.0);
    exec();

    starter_.stop();
    // The session, not done's argument, decides the result that Run returns.
    const int result = session_->Finish();
    delete overlay_;
    // Undoes the blank cursor set in FormShow when the controls share the playback monitor.
    if (cursorHidden_)
        QApplication::restoreOverrideCursor();
    cursorHidden_ = false;
    return result;
}

void TPlaybackWnd::PlaceOnPlaybackMonitor()
{
    // Monitors are refreshed before the slot is read, so a changed monitor layout is picked up on
    // each placement.
    MonitorList().RefreshMonitors();
    const tMyRect slot = MonitorList().Slot(kPlaybackSlot);
    // No window manager may be running: the window takes the screen's
    // geometry itself rather than asking to be full-screen.
    setGeometry(slot.Left, slot.Top, slot.Width(), slot.Height());
    if (overlay_)
        overlay_->PlaceOnPlaybackMonitor();
}

void TPlaybackWnd::showEvent(QShowEvent *event)
{
    tXPForm::showEvent(event);
    // Only the first show schedules FormShow; later shows only run the base handler.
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
    // The overlay gets the same background colour so the two surfaces match.
    overlay_->setPalette(colours);

    controls_->SetReadingOrder(song.RightToLeft != 0);
    controls_->SetSongDetails(SongText(song.AlbumNameText()), SongText(song.SongArtistText()),
                              SongText(song.SongNameText()), SongText(song.SongYearText()));
    controls_->SetPlayerName(Tr("Unknown at present") + "...");
    controls_->AllowSkip = allowSkip_;
    // With both slots on one monitor the controls window stays hidden and the cursor is blanked;
    // otherwise the controls appear on their own monitor.
    if (MonitorList().SameMonitor(kPlaybackSlot, kControlSlot)) {
        QApplication::setOverrideCursor(Qt::BlankCursor);
        cursorHidden_ = true;
    } else {
        controls_->show();
        controls_->PlaceOnControlMonitor();
    }

    // Every time the session receives is measured from here, and Begin returns the first due time.
    clock_.start();
    ScheduleTick(session_->Begin(clock_.elapsed()));
}

void TPlaybackWnd::MediaOpened(bool opened)
{
    // The player label is refreshed even when opening failed.
    controls_->SetPlayerName(PlayerLabel(StepMode(), player_->PlayerID(), player_->OverlayDC() != nullptr,
                                         player_->UsesNewerWMPControl()));
    if (!opened || StepMode())
        return;
    // Only windowed video (video that is not full-screen) is fitted to its shape; full-screen
    // video keeps the layout's rectangle.
    if (song_->MediaHasVideo && !song_->FullScreenVideo)
        videoRect_ = FitVideo(player_->VideoWidth(), player_->VideoHeight(), videoRect_);
    // The video waits off screen until the song starts.
    if (ShowsVideo())
        player_->SetVideoRect({width() + 100, height() + 100, width() + 200, height() + 200});
}

void TPlaybackWnd::PrepareBackground()
{
    SetUpScreen();
    screen_->BackBuffer().Fill(song_->BackgroundColour);
}

void TPlaybackWnd::ShowError(const std::string &text, const std::string &caption)
{
    ShowMessageBox(QString::fromStdString(text), QString::fromStdString(caption), MB_ICONERROR, this);
}

bool TPlaybackWnd::ShowsVideo() const
{
    return song_->MediaHasVideo || song_->FullScreenVideo;
}

void TPlaybackWnd::SetUpScreen()
{
    // Kept in screenSetup_ so RebuildLyrics can set the screen up again with exactly these
    // settings.
    tKaraokeScreenSetup &setup = screenSetup_;
    setup.Width = width();
    setup.Height = height();
    setup.StepMode = StepMode();
    setup.AnimationsOn = !StepMode();
    setup.OverlayKey = player_->OverlayColorKey();
    setup.Video = ChooseVideoMode();
    // Worked example: a 640x480 video on a 1920x1080 window gives a VideoArea placed by FitRect
    // inside the whole window.
    if (setup.Video == tVideoMode::OverlaySurface) {
        // The overlay surface is a 32-bit canvas: compose in its format, with
        // the key exactly where the back end puts the picture.
        options_.Working = tPixelFormat::pf32bit;
        setup.VideoArea = FitRect(tMyRect{0, 0, player_->VideoWidth(), player_->VideoHeight()},
                                  tMyRect{0, 0, width(), height()});
    }
    // A member rather than a local, because setup stores a pointer to it that is used after this
    // call.
    slideArea_ = {videoRect_.Left, videoRect_.Top, videoRect_.Right, videoRect_.Bottom};
    setup.VideoOrSlides = &slideArea_;
    screen_->Setup(*song_, setup);
}

tVideoMode TPlaybackWnd::ChooseVideoMode()
{
    // Windowed video and step mode need no special mode; full-screen video uses the overlay
    // surface when the player offers one, otherwise an overlay window.
    if (StepMode() || !song_->FullScreenVideo)
        return tVideoMode::None;
    return player_->OverlayDC() ? tVideoMode::OverlaySurface : tVideoMode::OverlayWindow;
}

void TPlaybackWnd::PrepareTitle()
{
    title_.PrepareForSong(*song_, width(), height(), options_.Working);
}

void TPlaybackWnd::Note(const std::string &entry)
{
    // The entry is stored before OnTrail is called, so a handler already sees it in Trail.
    Trail.push_back(entry);
    if (OnTrail)
        OnTrail(entry);
}

void TPlaybackWnd::StateEntered(int state)
{
    // States are recorded as decimal numbers, e.g. "2".
    Note(std::to_string(state));
}

void TPlaybackWnd::EventRaised(tExternalEvent event)
{
    Note(ExternalEventName(static_cast<int>(event)));
}

void TPlaybackWnd::ShowStatus(const std::string &text)
{
    // The status is kept in the trail even when no controls window exists.
    StatusTrail.push_back(QString::fromStdString(text));
    if (controls_)
        controls_->SetStatus(StatusTrail.back());
}

void TPlaybackWnd::ShowControlsState(int shown)
{
    if (controls_)
        controls_->ShowState(shown);
}

void TPlaybackWnd::ShowTempoControls(bool visible)
{
    controls_->ShowTempoControls(visible);
}

void TPlaybackWnd::ShowTempo(const std::string &text)
{
    controls_->SetTempoText(QString::fromStdString(text));
}

void TPlaybackWnd::ShowKeyControls(bool visible)
{
    controls_->ShowKeyControls(visible);
}

void TPlaybackWnd::ShowKey(const std::string &text)
{
    controls_->SetKeyText(QString::fromStdString(text));
}

void TPlaybackWnd::ShowProgress(int32_t position, int32_t length)
{
    controls_->SetProgress(position, length);
}

void TPlaybackWnd::StarterTimer()
{
    ScheduleTick(session_->Tick(clock_.elapsed()));
}

void TPlaybackWnd::ScheduleTick(int64_t due)
{
    if (due == kNoTick)
        return;
    // kNoTick stops the stepping; a time already past gives a zero delay, e.g. due 1080 with 1100
    // elapsed fires at once.
    starter_.start(static_cast<int>(std::max<int64_t>(0, due - clock_.elapsed())));
}

void TPlaybackWnd::Fade(int alpha)
{
    // Alpha is scaled by kOpaque, so half of kOpaque gives opacity 0.5.
    setWindowOpacity(alpha / double(kOpaque));
}

bool TPlaybackWnd::TitleFrame(bool full)
{
    // Returns whether the title effect has finished; the caller keeps asking for frames until it
    // has.
    const bool done = title_.Frame(screen_->BackBuffer(), full, true);
    PresentTitle(full);
    return done;
}

void TPlaybackWnd::TitleFinished()
{
    title_.Frame(screen_->BackBuffer(), true, false);
    PresentTitle(true);
    // After the title the video waits out of sight until MediaStarting moves it to its rectangle.
    if (session_->MediaOpen() && ShowsVideo())
        player_->SetVideoRect(kVideoOutOfSight);
}

void TPlaybackWnd::MediaStarting()
{
    if (ShowsVideo())
        player_->SetVideoRect(videoRect_);
}

void TPlaybackWnd::MediaStarted()
{
    player_->HideCursor();
    player_->ActivateVideo();
}

void TPlaybackWnd::PlayingBegins()
{
    // Frame-rate counting starts fresh when playing begins, so fading and title frames are not
    // counted.
    frameCount_ = 0;
    frameTick_.start();
    player_->ActivateVideo();
}

bool TPlaybackWnd::AdvanceLines()
{
    // Line progress uses the highest shown index and the largest line count over all parts; a part
    // whose index has no lyric data adds no count.
    const bool more = screen_->Lyrics.AdvanceAll();
    int32_t shown = 0, total = 0;
    for (const auto &part : screen_->Lyrics.Parts) {
        shown = std::max(shown, part->ShownIndex);
        if (const tLyricsData *lines = song_->GetPart(part->PartIndex))
            total = std::max(total, lines->Count());
    }
    controls_->SetLineProgress(shown, total);
    return more;
}

void TPlaybackWnd::CloseWindow(int result)
{
    if (controls_)
        controls_->hide();
    // Ends the modal loop that Run is waiting in.
    done(result);
}

void TPlaybackWnd::DrawFrame(bool full, int32_t mediaTime)
{
    // An empty back buffer means the screen is not set up yet, so nothing is drawn or counted.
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
    // Counts presented frames only; the early return above counts nothing.
    ++framesShown_;
}

void TPlaybackWnd::Present(const tChangesList &changes, bool full)
{
    // The surface path runs only when the surface matches the window's size, so frame rows can be
    // copied to it one for one.
    if (tOverlaySurface *surface =
            screenSetup_.Video == tVideoMode::OverlaySurface ? player_->OverlayDC() : nullptr;
        surface && surface->Width() == width() && surface->Height() == height()) {
        // Our frame goes onto the video's canvas; the picture shows through the key.
        const tBitmap &frame = screen_->BackBuffer();
        // Example: a changed rect {10,20,110,30} copies 10 rows of 400 bytes, each from column 10
        // of the frame to offset (y*width+10)*4 of the surface.
        for (const tMyRect &r : full ? std::vector<tMyRect>{frame.Rect()} : changes.Rects()) {
            const tMyRect c = Intersect(r, frame.Rect());
            for (int32_t y = c.Top; y < c.Bottom; ++y)
                std::memcpy(surface->Bits() + (size_t(y) * surface->Width() + c.Left) * 4,
                            frame.ScanLine(y) + size_t(c.Left) * 4, size_t(c.Width()) * 4);
        }
        // paintEvent composes the surface with the picture, so the whole window is repainted.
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
    // Once media is starting, a player with an overlay surface also gets the video rectangle
    // repainted, so the picture updates with the lyrics.
    if (player_->OverlayDC() && State() >= kStateStarting)
        region += ToQRect(videoRect_);
    if (!region.isEmpty())
        repaint(region);
}

void TPlaybackWnd::PresentOverlay(const tChangesList &changes, bool full)
{
    QRegion shape;
    for (const tMyRect &r : screen_->Shapes())
        shape += ToQRect(r);
    // The player refreshes its video only when the overlay reports that its lyrics region changed.
    if (overlay_->SetLyricsRegion(shape))
        player_->RefreshVideo();
    if (!overlay_->isVisible()) {
        // The overlay is shown when hidden and raised on every frame so it stays above the video.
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
    // Until the back buffer matches the window's size, the window is filled with its background
    // colour instead.
    if (frame.IsEmpty() || frame.Width() != width() || frame.Height() != height()) {
        painter.fillRect(event->rect(), palette().color(QPalette::Window));
        return;
    }
    // The video path needs playing mode with open media and a state from starting up to, but not
    // including, closing.
    tOverlaySurface *surface = StepMode() || !session_ || !session_->MediaOpen() ? nullptr : player_->OverlayDC();
    if (surface && State() >= kStateStarting && State() < kStateClosing && surface->Width() > 0) {
        // The video's canvas composed with its newest picture.
        surface->Compose(picture_);
        // The image wraps picture_ without copying, with four bytes per pixel in each row.
        const QImage video(picture_.data(), surface->Width(), surface->Height(), surface->Width() * 4,
                           QImage::Format_RGB32);
        // Full-screen video is drawn alone, the lyrics already being in the surface; otherwise the
        // frame is drawn and the video placed unscaled at the video rectangle's corner.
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
    // IntelliCrop is the average prep time plus 10, clamped to EndEarlyMin..EndEarlyMax; e.g.
    // average 12 with limits 5 and 40 gives 22.
    options_.IntelliCrop = static_cast<int>(
        std::min<int64_t>(options_.EndEarlyMax, std::max<int64_t>(options_.EndEarlyMin, average + 10)));
    if (!PlaybackOptions().Framerate || frameCount_ <= kFpsSampleFrames || !frameTick_.isValid())
        return;
    const qint64 d = frameTick_.elapsed();
    if (d <= 0)
        return;
    // Example: 11 frames over 440 ms give 25 fps; shown is the mean with the previous rate, so the
    // first reading after a zero shows 12.
    const int fps = static_cast<int>(frameCount_ * 1000 / d);
    const int shown = (fps + lastFps_) / 2;
    // The overlay's own panel is used while the overlay is visible, since it lies above the
    // window.
    QLabel *panel = overlay_ && overlay_->isVisible() ? overlay_->FC : fps_;
    panel->setText(FrameRateText(shown, options_.Working, average, options_.IntelliCrop));
    panel->setStyleSheet("background: black; color: white; font-weight: bold; border: 1px solid blue;");
    panel->setGeometry(0, 0, width(), kFpsPanelHeight);
    panel->show();
    lastFps_ = fps;
    frameCount_ = 0;
    frameTick_.restart();
}

void TPlaybackWnd::FrameDone()
{
    AfterFrame();
    // The next frame is the timer's; meanwhile keys, clicks and the media
    // engine get their turn.
    IdleStep();
}

void TPlaybackWnd::RebuildLyrics()
{
    // Reuses the saved setup; the video mode and sizes are not worked out again.
    screen_->Setup(*song_, screenSetup_);
}

void TPlaybackWnd::Command(int command)
{
    // Before Run creates a session, commands are dropped.
    if (session_)
        session_->Command(command);
}

void TPlaybackWnd::FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat)
{
    // The key and modifiers become one shortcut value for the session.
    if (session_)
        session_->KeyDown(ShortcutFromKey(key, modifiers), autoRepeat);
}

void TPlaybackWnd::PlaySoundEffect(const std::string &file)
{
    if (PlaySound)
        PlaySound(file);
}

void TPlaybackWnd::FormClick()
{
    if (session_)
        session_->Click();
}

void TPlaybackWnd::keyPressEvent(QKeyEvent *event)
{
    FormKeyDown(event->key(), event->modifiers(), event->isAutoRepeat());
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
    // The controls are visible only when the cursor was not blanked, so only one of the two needs
    // undoing.
    if (controls_ && controls_->isVisible())
        controls_->hide();
    else if (cursorHidden_) {
        QApplication::restoreOverrideCursor();
        cursorHidden_ = false;
    }
    // Closed from outside: the same closing step as any other end.
    if (session_)
        session_->CloseRequested();
    event->accept();
}

} // namespace vocora
