/*
 * Plays a song's media in a modal preview with a position slider, the caption showing time, length
 * and back end. All the work runs on TimeUpdater: showEvent starts it, the first tick (Tag 0)
 * makes the player and opens the media, and every later tick refreshes the caption and slider.
 * ShowPosition moves the slider with the timer stopped, so TrackerChange, which seeks only while
 * the timer runs, reacts only to the user's moves.
 */
#include "players/MediaPreviewDialog.h"

#include "document/SongTime.h"
#include "document/VocoraData.h"
#include "ui/ScreenMonitors.h"
#include "players/QtVideoPanel.h"
#include "ui/TranslateForm.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>

namespace vocora {
namespace {

// The caption and slider are refreshed every 200 ms.
constexpr int kTickMs = 200;
// Slider units: a 185000 ms song gives a maximum of 1850.
constexpr int kTrackerStepMs = 100;
// The time text shows hours, minutes and seconds only.
constexpr int kPreviewTimeChars = 8;

QString FromPath(const std::string &bytes)
{
    // The bytes are read as UTF-8.
    return QString::fromStdString(bytes);
}

} // namespace

QString PlayingUsingName(uint8_t playerId, bool newerWMPControl, bool fastMode)
{
    QString name = Tr(PlayerName(playerId));
    if (playerId == kPlayerWMP)
        name += newerWMPControl ? " 9/10" : " 6";
    else if (playerId == kPlayerDirectShow && fastMode)
        name += " (" + Tr("fast mode") + ")";
    return name;
}

QString PreviewTimeText(int32_t ms)
{
    // Only the first kPreviewTimeChars characters of the song time text are kept.
    return QString::fromStdString(SongTimeText(ms).substr(0, kPreviewTimeChars));
}

TMediaTester::TMediaTester(const tVocoraData &song, QWidget *parent) : tSkinnedForm(parent), song_(song)
{
    FormCreate();
}

TMediaTester::~TMediaTester()
{
    // The back ends close their media before the panels' parent goes.
    player_.reset();
}

void TMediaTester::FormCreate()
{
    setObjectName("MediaTester");
    setWindowTitle("Media Preview");
    resize(480, 400);

    auto *outer = new QVBoxLayout(this);
    Filename = new QLabel(this);
    Filename->setObjectName("Filename");
    outer->addWidget(Filename);

    auto *row = new QHBoxLayout;
    Tracker = new QSlider(Qt::Horizontal, this);
    Tracker->setObjectName("Tracker");
    Tracker->setToolTip("Use to change the play position");
    // Range 0 to 0 until the media's length is known.
    Tracker->setRange(0, 0);
    Button1 = new QPushButton("OK", this);
    Button1->setObjectName("Button1");
    row->addWidget(Tracker, 1);
    row->addWidget(Button1);
    outer->addLayout(row);

    MediaWindow = new QLabel("No Video", this);
    MediaWindow->setObjectName("MediaWindow");
    MediaWindow->setAlignment(Qt::AlignCenter);
    MediaWindow->setAutoFillBackground(true);
    QPalette black = MediaWindow->palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::gray);
    MediaWindow->setPalette(black);
    MediaWindow->setMinimumSize(160, 120);
    MediaWindow->installEventFilter(this);
    outer->addWidget(MediaWindow, 1);

    TimeUpdater = new QTimer(this);
    TimeUpdater->setObjectName("TimeUpdater");
    TimeUpdater->setInterval(kTickMs);

    connect(Button1, &QPushButton::clicked, this, &tSkinnedForm::accept);
    connect(Tracker, &QSlider::valueChanged, this, &TMediaTester::TrackerChange);
    connect(TimeUpdater, &QTimer::timeout, this, &TMediaTester::TimeUpdaterTimer);

    TranslateForm(this);
    Filename->setText(Tr("Loading") + "...");
    Tag = 0;
}

void TMediaTester::showEvent(QShowEvent *event)
{
    tSkinnedForm::showEvent(event);
    CentreOnControlMonitorWhilePlaying(this);
    // Started only while the media is not yet open; its first tick opens it.
    if (Tag == 0)
        TimeUpdater->start();
}

bool TMediaTester::eventFilter(QObject *watched, QEvent *event)
{
    // Keeps the video the size of MediaWindow; before the first tick there is no player to tell.
    if (watched == MediaWindow && event->type() == QEvent::Resize && player_)
        player_->SetVideoRect({0, 0, MediaWindow->width(), MediaWindow->height()});
    return tSkinnedForm::eventFilter(watched, event);
}

void TMediaTester::TimeUpdaterTimer()
{
    if (Tag == 0)
        OpenMedia();
    else
        ShowPosition();
}

QString TMediaTester::MediaDescription() const
{
    const std::filesystem::path file = song_.MediaFileName.Str();
    // A CD shows its track, embedded media its extension, a file its name without folders.
    if (!song_.MediaIsFile)
        return Tr("CD Track") + " " + QString::number(song_.CDTrackNumber);
    if (song_.EmbedMedia)
        return Tr("Embedded media file of type") + " " + FromPath(file.extension().string());
    return FromPath(file.filename().string());
}

void TMediaTester::OpenMedia()
{
    player_ = MakeWindowPlayer(settings_);
    videoParent_ = std::make_unique<TVideoParent>(MediaWindow);
    // Stopped while opening so no tick comes in before the media is open; after a failure it stays
    // stopped while the form closes.
    TimeUpdater->stop();
    if (!player_->OpenSong(&song_, videoParent_.get())) {
        ShowMessageBox(Tr("Error opening media") + ": " + QString::fromStdString(player_->TakeLastError()),
                       Tr("Error Opening Media"), MB_ICONWARNING, this);
        reject();
        return;
    }
    player_->SetVideoRect({0, 0, MediaWindow->width(), MediaWindow->height()});
    // Length in 100 ms steps; the maximum is set again on each tick.
    Tracker->setRange(0, player_->GetLength() / kTrackerStepMs);
    Filename->setText(MediaDescription());
    TimeUpdater->start();
    player_->Play();
    if (!song_.MediaHasVideo) {
        // Sound only: the form ends at the slider.
        MediaWindow->hide();
        // The layout is updated first so sizeHint no longer counts the hidden window.
        layout()->activate();
        resize(width(), sizeHint().height());
    }
    // Set last, so only ticks after a completed open show the position.
    Tag = 1;
}

void TMediaTester::ShowPosition()
{
    // Stopped so that setValue below does not seek through TrackerChange.
    TimeUpdater->stop();
    const int32_t position = player_->GetPosition();
    const int32_t length = player_->GetLength();
    const bool newerWMPControl = player_->UsesNewerWMPControl();
    setWindowTitle(Tr("Media Preview") + " - " + PreviewTimeText(position) + " of " + PreviewTimeText(length) + " " +
                   Tr("Playing Using") + ": " +
                   PlayingUsingName(player_->PlayerID(), newerWMPControl, player_->OverlayDC() != nullptr));
    // The maximum first, so that the position is not held to the old one.
    Tracker->setMaximum(length / kTrackerStepMs);
    Tracker->setValue(position / kTrackerStepMs);
    TimeUpdater->start();
}

void TMediaTester::TrackerChange()
{
    // The tick moves the slider with its timer stopped: only the user's moves count.
    if (!TimeUpdater->isActive() || !player_)
        return;
    TimeUpdater->stop();
    // A value of 300 seeks to 30000 ms.
    player_->SetPosition(Tracker->value() * kTrackerStepMs);
    player_->Play();
    // Refreshes at once; with Tag 1 this runs ShowPosition, which restarts the timer.
    TimeUpdaterTimer();
}

void ShowMediaTester(const tVocoraData &song, QWidget *parent)
{
    TMediaTester form(song, parent);
    form.exec();
}

} // namespace vocora
