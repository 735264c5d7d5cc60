/*
 * Builds the slide editor form in its constructor, fills it from the slide, and writes the slide
 * back only in OkClick, once SlideTimesProblem finds nothing wrong. Each field edit sets changed_,
 * and the constructor clears it after filling, so Changed() reports only the user's edits. Preview
 * makes a player on first use, plays the song into the Vid panel and restarts a single-shot timer
 * that polls the position until playback stops. StopMedia runs from done and from the destructor,
 * so closing with OK or Cancel, or destroying the dialog, stops the timer and closes the media.
 */
#include "editor/SlideEditor.h"

#include "document/VocoraData.h"
#include "editor/SlideShowRules.h"
#include "editor/TimeSelector.h"
#include "editor/TimeSpinEdit.h"
#include "players/QtVideoPanel.h"
#include "render/Transitions.h"
#include "services/Translation.h"
#include "ui/HeadingLabel.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace vocora {

namespace {

// Poll period of the preview. Timer is single-shot and TimerTick restarts it after each update, so
// each tick is counted from the end of the previous one.
constexpr int kTimerMs = 50;
constexpr QSize kVideoSize(160, 120);

// Translation callback passed to TransitionNames and SlideTimesProblem, which work on std::string
// rather than QString.
std::string TrText(std::string_view text) { return Translate(text); }

QString QtText(const std::string &utf8) { return QString::fromStdString(utf8); }

} // namespace

TSlideEditor::TSlideEditor(tVocoraData &song, tSlideType &slide, QWidget *parent)
    : tXPForm(parent), song_(song), slide_(slide)
{
    setObjectName("TSlideEditor");
    setWindowTitle("Slide Editor");
    auto *layout = new QVBoxLayout(this);
    Heading = MakeHeadingLabel("Slide Show Slide Editor", this);
    Heading->setObjectName("Heading");
    layout->addWidget(Heading);

    auto *grid = new QGridLayout;
    auto *pictureLabel = new QLabel("Picture:", this);
    PicName = new QComboBox(this);
    PicName->setObjectName("PicName");
    pictureLabel->setBuddy(PicName);
    grid->addWidget(pictureLabel, 0, 0);
    grid->addWidget(PicName, 0, 1, 1, 3);

    auto *showLabel = new QLabel("Show At:", this);
    TimeStart = new TTimeSpinEdit(this);
    TimeStart->setObjectName("TimeStart");
    TimeStart->setMinimumWidth(110);
    showLabel->setBuddy(TimeStart);
    SelectStart = new QPushButton("Select", this);
    SelectStart->setObjectName("SelectStart");
    grid->addWidget(showLabel, 1, 0);
    grid->addWidget(TimeStart, 1, 1);
    grid->addWidget(SelectStart, 1, 2);

    DispMode = new QComboBox(this);
    DispMode->setObjectName("DispMode");
    DispMode->addItems({"leave until removed", "remove at time"});
    grid->addWidget(DispMode, 2, 1, 1, 2);

    HideAtLabel = new QLabel("Hide At:", this);
    TimeEnd = new TTimeSpinEdit(this);
    TimeEnd->setObjectName("TimeEnd");
    TimeEnd->setMinimumWidth(110);
    HideAtLabel->setBuddy(TimeEnd);
    SelectEnd = new QPushButton("Select", this);
    SelectEnd->setObjectName("SelectEnd");
    grid->addWidget(HideAtLabel, 3, 0);
    grid->addWidget(TimeEnd, 3, 1);
    grid->addWidget(SelectEnd, 3, 2);

    auto *transitionLabel = new QLabel("Transition:", this);
    Transition = new QComboBox(this);
    Transition->setObjectName("Transition");
    transitionLabel->setBuddy(Transition);
    OverLabel = new QLabel("over", this);
    TimePeriod = new QLineEdit(this);
    TimePeriod->setObjectName("TimePeriod");
    TimePeriod->setInputMask("9.9;0");
    TimePeriod->setFixedWidth(40);
    SecondsLabel = new QLabel("seconds", this);
    auto *transitionRow = new QHBoxLayout;
    transitionRow->addWidget(Transition, 1);
    transitionRow->addWidget(OverLabel);
    transitionRow->addWidget(TimePeriod);
    transitionRow->addWidget(SecondsLabel);
    grid->addWidget(transitionLabel, 4, 0);
    grid->addLayout(transitionRow, 4, 1, 1, 3);
    auto *fullScreenOnly = new QLabel("Full screen slide show only", this);
    fullScreenOnly->setObjectName("FullScreenOnly");
    QFont small = fullScreenOnly->font();
    small.setItalic(true);
    fullScreenOnly->setFont(small);
    grid->addWidget(fullScreenOnly, 5, 1, 1, 3);
    grid->setColumnStretch(3, 1);
    layout->addLayout(grid);

    auto *previewRow = new QHBoxLayout;
    Vid = new QWidget(this);
    Vid->setObjectName("Vid");
    Vid->setFixedSize(kVideoSize);
    Vid->setAutoFillBackground(true);
    QPalette black = Vid->palette();
    black.setColor(QPalette::Window, Qt::black);
    Vid->setPalette(black);
    previewRow->addWidget(Vid);
    auto *previewColumn = new QVBoxLayout;
    PreviewButton = new QPushButton("Preview", this);
    PreviewButton->setObjectName("PreviewButton");
    PositionLabel = new QLabel(this);
    PositionLabel->setObjectName("PositionLabel");
    Status = new QLabel(this);
    Status->setObjectName("Status");
    Status->setFrameShape(QFrame::Panel);
    Status->setFrameShadow(QFrame::Sunken);
    Status->setAlignment(Qt::AlignCenter);
    QFont bold = Status->font();
    bold.setBold(true);
    Status->setFont(bold);
    Status->hide();
    previewColumn->addWidget(PreviewButton);
    previewColumn->addWidget(PositionLabel);
    previewColumn->addWidget(Status);
    previewColumn->addStretch();
    previewRow->addLayout(previewColumn, 1);
    layout->addLayout(previewRow);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OkButton = new QPushButton("&OK", this);
    OkButton->setObjectName("OkButton");
    OkButton->setDefault(true);
    CancelButton = new QPushButton("&Cancel", this);
    CancelButton->setObjectName("CancelButton");
    buttons->addWidget(OkButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    Timer = new QTimer(this);
    Timer->setInterval(kTimerMs);
    Timer->setSingleShot(true);
    TranslateForm(this);

    // Default hooks. One builds a window player from settings_. The other runs a modal
    // TTimeSelector over the song, which may write the chosen time into `time` and returns whether
    // one was chosen.
    MakePlayer = [this] { return MakeWindowPlayer(settings_); };
    SelectTime = [this](const QString &caption, int32_t &time) {
        TTimeSelector selector(song_, this);
        return selector.Execute(caption, time);
    };

    // These connections exist before the fields are filled below, so filling may fire them; that
    // is why changed_ is cleared at the end of the constructor.
    connect(TimeStart, &TTimeSpinEdit::OnChange, this, &TSlideEditor::TimeStartChange);
    connect(TimeEnd, &TTimeSpinEdit::OnChange, this, [this] { changed_ = true; });
    connect(DispMode, &QComboBox::currentIndexChanged, this, &TSlideEditor::DispModeChange);
    connect(Transition, &QComboBox::currentIndexChanged, this, &TSlideEditor::TransitionChange);
    connect(PicName, &QComboBox::currentIndexChanged, this, [this] { changed_ = true; });
    connect(TimePeriod, &QLineEdit::textEdited, this, [this] { changed_ = true; });
    connect(SelectStart, &QPushButton::clicked, this, &TSlideEditor::SelectStartClick);
    connect(SelectEnd, &QPushButton::clicked, this, &TSlideEditor::SelectEndClick);
    connect(PreviewButton, &QPushButton::clicked, this, &TSlideEditor::PreviewClick);
    connect(Timer, &QTimer::timeout, this, &TSlideEditor::TimerTick);
    connect(OkButton, &QPushButton::clicked, this, &TSlideEditor::OkClick);
    connect(CancelButton, &QPushButton::clicked, this, &tXPForm::reject);

    // The pictures by name; each item keeps its picture's index.
    std::vector<std::pair<std::string, int>> pictures;
    // Pictures are listed by name, compared ignoring case. stable_sort keeps equal names in song
    // order, and each item stores its song index, so the sorted order never loses the link to the
    // picture.
    for (int i = 0; i < song.Pictures.Count(); ++i)
        pictures.emplace_back(PictureNameText(*song.Pictures.Get(i)), i);
    std::stable_sort(pictures.begin(), pictures.end(),
                     [](const auto &a, const auto &b) { return CompareTextIgnoringCase(a.first, b.first) < 0; });
    for (const auto &[name, index] : pictures)
        PicName->addItem(QtText(name), index);
    // int{} makes the lookup key the same type as the stored int item data. When no item holds the
    // slide's index, findData gives -1 and the first item is chosen instead.
    PicName->setCurrentIndex(std::max(0, PicName->findData(int{slide.PictureIndex})));

    TimeStart->SetTime(slide.StartTime);
    TimeEnd->SetTime(slide.EndTime);
    DispMode->setCurrentIndex(slide.LeaveUntilRemoved ? 0 : 1);
    // Called directly so the Hide At row matches the mode even when setCurrentIndex left the index
    // unchanged and fired no signal.
    DispModeChange();

    std::vector<std::string> names;
    TransitionNames(names, TrText);
    for (const std::string &name : names)
        Transition->addItem(QtText(name));
    Transition->setMaxVisibleItems(Transition->count());
    Transition->setCurrentIndex(NormaliseTransition(slide.Transition));
    TimePeriod->setText(QtText(TransitionSecondsText(slide.TransitionTime)));
    const bool fullScreen = song.FullScreenSlideShow;
    // The transition controls show only for a full-screen slide show; the italic note stays
    // visible either way.
    for (QWidget *w : {static_cast<QWidget *>(transitionLabel), static_cast<QWidget *>(Transition),
                       static_cast<QWidget *>(OverLabel), static_cast<QWidget *>(TimePeriod),
                       static_cast<QWidget *>(SecondsLabel)})
        w->setVisible(fullScreen);

    // Until now TransitionChange has only marked the change. Now that the transition index is
    // final, this call enables or disables the period controls once.
    initialising_ = false;
    TransitionChange();
    changed_ = false;
}

// Stops the preview when the dialog is destroyed without going through done.
TSlideEditor::~TSlideEditor() { StopMedia(); }

void TSlideEditor::TimeStartChange()
{
    changed_ = true;
    // The hide time stays after the show time: it follows a show time
    // moved past it.
    const int32_t start = TimeStart->GetTime();
    // Example: with show 5000 and hide 4000, MinValue becomes 5001 and the hide time is raised to
    // 5001. A hide time of 6000 is left as it is.
    TimeEnd->MinValue = start + 1;
    if (TimeEnd->GetTime() <= start)
        TimeEnd->SetTime(start + 1);
}

void TSlideEditor::DispModeChange()
{
    changed_ = true;
    // Index 1 is "remove at time". Only then does the hide time count, so the Hide At row is shown
    // only for that mode.
    const bool removeAtTime = DispMode->currentIndex() == 1;
    HideAtLabel->setVisible(removeAtTime);
    TimeEnd->setVisible(removeAtTime);
    SelectEnd->setVisible(removeAtTime);
}

void TSlideEditor::TransitionChange()
{
    changed_ = true;
    if (initialising_)
        return;
    // Only a transition past index 0 enables the period field and its two labels.
    const bool timed = Transition->currentIndex() > 0;
    TimePeriod->setEnabled(timed);
    OverLabel->setEnabled(timed);
    SecondsLabel->setEnabled(timed);
}

void TSlideEditor::SelectStartClick()
{
    int32_t time = TimeStart->GetTime();
    // The field is written only when SelectTime returns true; otherwise it keeps its value.
    if (SelectTime(Tr("Please select a show time"), time))
        TimeStart->SetTime(time);
}

void TSlideEditor::SelectEndClick()
{
    int32_t time = TimeEnd->GetTime();
    if (SelectTime(Tr("Please select a hide time"), time))
        TimeEnd->SetTime(time);
}

void TSlideEditor::PreviewClick()
{
    // The button toggles. While the preview plays, it stops playback and restores its caption, and
    // the next tick then finds playback stopped.
    if (player_ && player_->IsPlaying()) {
        PreviewButton->setText(Tr("Preview"));
        player_->Stop();
        return;
    }
    // The player is made on first use and kept for later previews; StopMedia only closes its
    // media.
    if (!player_)
        player_ = MakePlayer();
    videoParent_ = std::make_unique<TVideoParent>(Vid);
    // On failure the caption stays "Preview", no timer starts, and the player's last error is
    // shown.
    if (!player_->OpenSong(&song_, videoParent_.get())) {
        ShowMessageBox(Tr("Error opening media") + ": " + QtText(player_->TakeLastError()), Tr("Error Opening Media"),
                       MB_ICONWARNING, this);
        return;
    }
    player_->SetVideoRect({0, 0, Vid->width(), Vid->height()});
    PreviewButton->setText(Tr("STOP!"));
    player_->Play();
    // SlidePreviewStart derives the start position from the show time and the song's offset. Play
    // is called again after the seek.
    player_->SetPosition(SlidePreviewStart(TimeStart->GetTime(), song_.SongTimeOffset));
    player_->Play();
    Timer->start();
}

void TSlideEditor::TimerTick()
{
    // Playback has stopped, either from the button or at the end of the media. The display is
    // reset and the loop ends because the timer is not restarted.
    if (!player_ || !player_->IsPlaying()) {
        PositionLabel->clear();
        Status->hide();
        PreviewButton->setText(Tr("Preview"));
        return;
    }
    // Slide times use the song's clock, which is the media position plus SongTimeOffset. For
    // example, position 12000 with offset -500 gives slide time 11500.
    const int32_t slideTime = player_->GetPosition() + song_.SongTimeOffset;
    PositionLabel->setText(Tr("Play Position") + ": " + QtText(TimeToText(slideTime)));
    Status->show();
    // Index 0 is "leave until removed"; it is passed as the last flag along with both times.
    const bool showing =
        SlideShowingAt(slideTime, TimeStart->GetTime(), TimeEnd->GetTime(), DispMode->currentIndex() == 0);
    Status->setText(showing ? Tr("Displaying") : Tr("Hidden"));
    Status->setStyleSheet(showing ? "color: red;" : "color: navy;");
    Timer->start();
}

void TSlideEditor::OkClick()
{
    const int32_t start = TimeStart->GetTime(), end = TimeEnd->GetTime();
    const bool leaveOn = DispMode->currentIndex() == 0;
    // An empty answer means the times are accepted. Otherwise the message is shown, the dialog
    // stays open and the slide is untouched.
    if (const std::string problem = SlideTimesProblem(start, end, leaveOn, TrText); !problem.empty()) {
        ShowMessageBox(QtText(problem), Tr("Error"), MB_ICONWARNING, this);
        return;
    }
    // The hide time is stored even when the slide is left on until removed.
    slide_.StartTime = start;
    slide_.EndTime = end;
    // currentIndex is -1 when no item is current. Clamping it to 0 keeps the cast to uint8_t from
    // wrapping.
    slide_.Transition = static_cast<uint8_t>(std::max(0, Transition->currentIndex()));
    slide_.TransitionTime = TransitionTenths(TimePeriod->text().toStdString());
    slide_.LeaveUntilRemoved = leaveOn;
    // With no picture selected, the slide keeps its old PictureIndex.
    if (PicName->currentIndex() >= 0)
        slide_.PictureIndex = static_cast<uint16_t>(PicName->currentData().toInt());
    accept();
}

// Both accept from OK and reject from Cancel pass through done, so the preview stops before the
// dialog closes.
void TSlideEditor::done(int result)
{
    StopMedia();
    tXPForm::done(result);
}

void TSlideEditor::StopMedia()
{
    // Ends the polling loop, then closes the media. The player object is kept, so a later Preview
    // reuses it.
    Timer->stop();
    if (player_)
        player_->CloseCurrent();
}

} // namespace vocora
