/*
 * Plays the song's media around one lyric line and draws that line into an off-screen 32-bit
 * bitmap on each 50 ms timer tick; paintEvent copies the bitmap to the area above the button
 * panel. Open sets the state, makes the player and renderer and starts the ticker, and the first
 * tick starts playback. While playing, the drawn time follows the heard media position, and at the
 * end of a line the preview moves on to the next line or stops. Edit closes the media, runs the
 * line timings editor and reopens it. Execute shows the form modally and releases the player
 * afterwards.
 */
#include "editor/LinePreview.h"

#include "editor/LineTimingsEditor.h"
#include "editor/RecordWindow.h"
#include "players/QtVideoPanel.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace vocora {

namespace {

// Height of the button strip at the bottom; the lyric frame gets the window height minus this.
constexpr int kPanelHeight = 49;
constexpr int kTickMs = 50;
constexpr int kLeadInMs = 1000;
constexpr int kButtonGap = 6;
constexpr int kMargin = 8;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;
constexpr int kVideoWidth = 60;

} // namespace

int32_t PreviewPlayFrom(const tLyricsData &part, int line)
{
    // The line start is in part time, so adding back StartOffset and taking off the lead-in gives
    // media time: StartTime 12000 with StartOffset 500 plays from 10500.
    return part.GetLine(line)->StartTime - part.StartOffset - kLeadInMs;
}

TLinePreview::TLinePreview(QWidget *parent) : tSkinnedForm(parent), options_(CurrentRenderOptions())
{
    // Default hooks; both are only called from Open and EditClicked, so replacing them before then
    // takes effect.
    MakePlayer = [this] { return MakeWindowPlayer(settings_); };
    RunLineEditor = [](int part, int line, tVocoraData &song, QWidget *owner) {
        return EditLineTimings(part, line, song, owner);
    };
    // The frame is drawn in the window's own 32-bit layout.
    options_.Working = tPixelFormat::pf32bit;
    // options_ must be final before Open, which hands it to the renderer.
    FormCreate();
}

TLinePreview::~TLinePreview()
{
    // player_ exists only after Open; if it is still there, its media is closed here.
    if (player_)
        player_->CloseCurrent();
}

void TLinePreview::FormCreate()
{
    setWindowTitle("Vocora Line Preview");
    // paintEvent covers every pixel, so Qt does not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    resize(600, 402);
    Panel1 = new QWidget(this);
    Panel1->setAutoFillBackground(true);
    const auto addButton = [&](const char *text, const char *hint) {
        auto *b = new QPushButton(text, Panel1);
        b->setToolTip(hint);
        // Not auto-default, so a focused preview button does not become the Enter target.
        b->setAutoDefault(false);
        b->resize(kButtonWidth, kButtonHeight);
        return b;
    };
    PlayButton = addButton("Play", "Click to start previewing this line");
    StopButton = addButton("Stop", "Click to stop the line preview");
    PrevButton = addButton("<< Prev", "Go to the previous line");
    NextButton = addButton("Next >>", "Go to the next line");
    Editor = addButton("Edit", "Click to edit the timings for this line");
    VideoWindow = new QWidget(Panel1);
    VideoWindow->setAutoFillBackground(true);
    VideoWindow->setStyleSheet("background: black;");
    connect(PlayButton, &QPushButton::clicked, this, &TLinePreview::Play);
    connect(StopButton, &QPushButton::clicked, this, &TLinePreview::Stop);
    connect(PrevButton, &QPushButton::clicked, this, &TLinePreview::Prev);
    connect(NextButton, &QPushButton::clicked, this, &TLinePreview::Next);
    connect(Editor, &QPushButton::clicked, this, &TLinePreview::EditClicked);
    UpdateTicker = new QTimer(this);
    UpdateTicker->setInterval(kTickMs);
    connect(UpdateTicker, &QTimer::timeout, this, &TLinePreview::UpdateTickerTimer);
    TranslateForm(this);
}

void TLinePreview::PlaceButtons()
{
    const int w = width();
    Panel1->setGeometry(0, height() - kPanelHeight, w, kPanelHeight);
    // Buttons are centred in the strip: (49 - 25) / 2 = 12.
    const int y = (kPanelHeight - kButtonHeight) / 2;
    PlayButton->move(kMargin, y);
    StopButton->move(kMargin + kButtonWidth + kButtonGap, y);
    // Edit gets one extra gap after Stop: x = 8 + 2 * (75 + 6) + 6 = 176.
    Editor->move(kMargin + 2 * (kButtonWidth + kButtonGap) + kButtonGap, y);
    VideoWindow->setGeometry(w - kMargin - kVideoWidth, 2, kVideoWidth, kPanelHeight - 4);
    // Next sits left of the video, or where the video would be without one.
    const int nextRight = VideoWindow->isHidden() ? VideoWindow->geometry().right() + 1
                                                  : VideoWindow->x() - kButtonGap;
    // At width 600 with video shown, the video sits at 532, so Next is at 526 - 75 = 451 and Prev
    // at 370; without video, Next is at 592 - 75 = 517.
    NextButton->move(nextRight - kButtonWidth, y);
    PrevButton->move(NextButton->x() - kButtonGap - kButtonWidth, y);
}

bool TLinePreview::OpenMedia()
{
    // A new video parent on each open, including the reopen after Edit; the assignment destroys
    // the previous one.
    videoParent_ = std::make_unique<TVideoParent>(VideoWindow);
    if (player_->OpenSong(song_, videoParent_.get()))
        return true;
    // The player's last error is shown below the general message.
    ShowMessageBox(Tr("Unable to load/play the media that you have specified") + "\r\n" +
                       QString::fromStdString(player_->TakeLastError()),
                   Tr("Error playing media"), MB_ICONWARNING, this);
    return false;
}

bool TLinePreview::Open(tVocoraData &song, int part, int line, bool allowNavigation)
{
    song_ = &song;
    part_ = part;
    line_ = line;
    navigation_ = allowNavigation;
    changed_ = false;
    playing_ = false;
    // With firstTick_ false, the next timer tick starts playback.
    firstTick_ = false;
    PrevButton->setVisible(allowNavigation);
    NextButton->setVisible(allowNavigation);
    Editor->setVisible(allowNavigation);
    // Centred on the parent's top-level window when there is one.
    if (QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr)
        move(owner->geometry().center() - rect().center());
    player_ = MakePlayer();
    if (!OpenMedia())
        return false;
    // Visibility must be set before PlaceButtons, which places Next by it.
    VideoWindow->setVisible(song.MediaHasVideo || song.FullScreenVideo);
    PlaceButtons();
    // The video rect is relative to the video widget and inset one pixel on each side: a 60x45
    // widget gives 1,1,58,43.
    player_->SetVideoRect({1, 1, VideoWindow->width() - 2, VideoWindow->height() - 2});
    // The renderer is made only after the media opened, and resizeEvent uses it as the sign that a
    // player exists.
    renderer_ = std::make_unique<tLyricsPlayback>(options_);
    ShowLine(line);
    UpdateTicker->start();
    return true;
}

bool TLinePreview::Execute(tVocoraData &song, int part, int &line, bool allowNavigation)
{
    if (!Open(song, part, line, allowNavigation))
        return false;
    exec();
    // The ticker stops before the player is stopped and closed, so no tick draws from closed
    // media.
    UpdateTicker->stop();
    player_->Stop();
    player_->CloseCurrent();
    // Without navigation the caller's line is left as it was.
    if (allowNavigation)
        line = line_;
    return changed_;
}

void TLinePreview::LayOut()
{
    // Sizes are held at 1 or more so a tiny window still gives a valid bitmap; the frame is the
    // area above the button panel.
    const int w = std::max(width(), 1);
    const int h = std::max(height() - kPanelHeight, 1);
    renderer_->Setup(song_, part_, false, false, false, false, 1, false, false, height(), h, w);
    // The bitmap is rebuilt only when its size changed.
    if (bitmap_.Width() != w || bitmap_.Height() != h)
        bitmap_ = tBitmap(w, h, tPixelFormat::pf32bit);
}

void TLinePreview::UpdateNavigation()
{
    const int count = song_->GetPart(part_)->Count();
    PrevButton->setEnabled(PrevButton->isVisibleTo(this) && line_ > 0);
    NextButton->setEnabled(NextButton->isVisibleTo(this) && line_ < count - 1);
}

void TLinePreview::MoveTo(int line)
{
    line_ = line;
    UpdateNavigation();
    renderer_->SetLine(line, false, 0, false);
}

void TLinePreview::ShowLine(int line)
{
    LayOut();
    MoveTo(line);
}

void TLinePreview::Play()
{
    // Re-lays out and rewinds the renderer to the current line before the media seeks to its
    // lead-in.
    ShowLine(line_);
    player_->Stop();
    player_->Play();
    player_->SetPosition(PreviewPlayFrom(*song_->GetPart(part_), line_));
    player_->Play();
    playing_ = true;
}

void TLinePreview::Stop()
{
    player_->Stop();
    playing_ = false;
}

void TLinePreview::Prev()
{
    if (line_ <= 0)
        return;
    ShowLine(line_ - 1);
    // When playing, the media seeks to the new line's lead-in; a stopped preview only shows the
    // line.
    if (playing_) {
        player_->SetPosition(PreviewPlayFrom(*song_->GetPart(part_), line_));
        player_->Play();
    }
}

void TLinePreview::Next()
{
    if (line_ >= song_->GetPart(part_)->Count() - 1)
        return;
    ShowLine(line_ + 1);
    if (playing_) {
        player_->SetPosition(PreviewPlayFrom(*song_->GetPart(part_), line_));
        player_->Play();
    }
}

void TLinePreview::EditClicked()
{
    // Edit works only with navigation; without it the button is hidden.
    if (!navigation_)
        return;
    Stop();
    // The media is closed while the timings editor runs; if reopening it fails afterwards, the
    // preview closes with reject.
    player_->CloseCurrent();
    UpdateTicker->stop();
    if (RunLineEditor(part_, line_, *song_, this))
        changed_ = true;
    ShowLine(line_); // the line's timings may be new
    UpdateTicker->start();
    if (!OpenMedia())
        reject();
}

void TLinePreview::PaintFrame()
{
    if (!renderer_ || bitmap_.Width() == 0)
        return;
    bitmap_.Fill(song_->BackgroundColour);
    const tLyricsData &part = *song_->GetPart(part_);
    // While playing, the heard media position in part time drives the drawing; when stopped, the
    // line is drawn at its start time.
    const int32_t time = playing_ ? part.ToPartTime(HeardPosition(*player_)) : part.GetLine(line_)->StartTime;
    // Vertically centred: a 353-pixel frame with TotalHeight 100 starts at 176 - 50 = 126.
    const int32_t top = bitmap_.Height() / 2 - renderer_->TotalHeight / 2;
    const bool finished = renderer_->Draw(bitmap_, time, 255, nullptr, renderer_->TotalHeight, top, nullptr, true);
    if (playing_ && finished) {
        // Next being enabled means navigation is on and a later line exists; otherwise playback
        // stops at the end of the line.
        if (NextButton->isEnabled())
            MoveTo(line_ + 1); // the media plays on into the next line
        else
            Stop();
    }
    // Only the frame area is repainted, not the button panel.
    update(0, 0, width(), height() - kPanelHeight);
}

void TLinePreview::UpdateTickerTimer()
{
    // Stopping the timer keeps other ticks out while this one works, and the next 50 ms count
    // starts after the frame is drawn.
    UpdateTicker->stop();
    // Playback starts on the first tick, once the form is running, not in Open.
    if (!firstTick_) {
        firstTick_ = true;
        Play();
    }
    PaintFrame();
    UpdateTicker->start();
}

void TLinePreview::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (bitmap_.Width() == 0) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // The bitmap's pixels are wrapped without a copy and shown as RGB32, matching the 32-bit
    // working format set in the constructor.
    painter.drawImage(0, 0, QImage(bitmap_.Bits(), bitmap_.Width(), bitmap_.Height(),
                                   static_cast<qsizetype>(bitmap_.Stride()), QImage::Format_RGB32));
}

void TLinePreview::resizeEvent(QResizeEvent *event)
{
    tSkinnedForm::resizeEvent(event);
    // A resize before Open finds no renderer or player yet.
    if (!renderer_)
        return;
    PlaceButtons();
    player_->SetVideoRect({1, 1, VideoWindow->width() - 2, VideoWindow->height() - 2});
    ShowLine(line_);
    PaintFrame();
}

bool LinePreview(tVocoraData &song, int part, int &line, bool allowNavigation, QWidget *parent)
{
    TLinePreview form(parent);
    return form.Execute(song, part, line, allowNavigation);
}

} // namespace vocora
