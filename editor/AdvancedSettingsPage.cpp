/*
 * Builds the advanced settings page: start time offsets per section, screen split and video
 * position, media player options, and play size and shift. The constructor lays out the groups and
 * connects each control, and FillControls copies the song's values in; the handlers return while
 * Filling() is true, so those values are not written back or counted as edits. Some controls write
 * to the song as they change (position, player, split size, start offset and the two timing check
 * boxes). Cutout, play size and shift only call Edited and are written by StoreToSong. The offset
 * tab bar holds a Slide Show tab followed by one tab per part, and StartOffsetOfTab gives the
 * value behind a tab.
 */
#include "editor/AdvancedSettingsPage.h"

#include "document/VocoraData.h"
#include "editor/AppearanceRules.h"
#include "editor/SongEditorRules.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

#include <limits>

namespace vocora {

namespace {

// Upper bound of the play width and height boxes, whose lower bound is 1.
constexpr int kMaxPlaySize = 16384;

} // namespace

TAdvancedSettingsPage::TAdvancedSettingsPage(QWidget *parent)
    : TAppearancePage(parent)
{
    setObjectName("AdvancedSettingsPage");
    auto *layout = new QVBoxLayout(this);

    auto *offsets = new QGroupBox(" Start Time Offsets ", this);
    auto *offsetLayout = new QVBoxLayout(offsets);
    AdvTimeOffset = new QTabBar(offsets);
    AdvTimeOffset->setObjectName("AdvTimeOffset");
    offsetLayout->addWidget(AdvTimeOffset);
    auto *offsetRow = new QHBoxLayout;
    offsetRow->addWidget(new QLabel("Start Time Offset for this section:", offsets));
    StartOffset = new QSpinBox(offsets);
    StartOffset->setObjectName("StartOffset");
    // The full int32 range lets any stored offset, negative ones included, show without clamping.
    StartOffset->setRange(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    offsetRow->addWidget(StartOffset);
    offsetRow->addWidget(new QLabel("milliseconds", offsets));
    offsetRow->addStretch();
    offsetLayout->addLayout(offsetRow);
    layout->addWidget(offsets);

    auto *screen = new QGroupBox(" Video and Slide Show ", this);
    auto *grid = new QGridLayout(screen);
    VidPosLabel = new QLabel("Lyrics Position:", screen);
    grid->addWidget(VidPosLabel, 0, 0);
    VidPos = new QComboBox(screen);
    VidPos->setObjectName("VidPos");
    VidPos->addItems({"Display lyrics at the top", "Display lyrics at the bottom"});
    grid->addWidget(VidPos, 0, 1, 1, 2);
    SplitLabel = new QLabel("Video / Slide Show Size:", screen);
    grid->addWidget(SplitLabel, 1, 0);
    SplitSize = new QSlider(Qt::Horizontal, screen);
    SplitSize->setObjectName("SplitSize");
    SplitSize->setRange(kMinSplitSize, kMaxSplitSize);
    grid->addWidget(SplitSize, 1, 1);
    SizePer = new QLabel(screen);
    SizePer->setObjectName("SizePer");
    SizePer->setMinimumWidth(40);
    grid->addWidget(SizePer, 1, 2);
    CutoutText = new QCheckBox("Cut out text and overlay over video", screen);
    CutoutText->setObjectName("CutoutText");
    grid->addWidget(CutoutText, 2, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(screen);

    auto *players = new QGroupBox(" Media Players ", this);
    auto *playerGrid = new QGridLayout(players);
    TweekWinamp = new QCheckBox("Tweek Winamp's Timings (Recommended)", players);
    TweekWinamp->setObjectName("TweekWinamp");
    WMP = new QCheckBox("Adjust Winamp's Timings for Windows Media Player", players);
    WMP->setObjectName("WMP");
    playerGrid->addWidget(TweekWinamp, 0, 0, 1, 2);
    playerGrid->addWidget(WMP, 1, 0, 1, 2);
    playerGrid->addWidget(new QLabel("Preferred Player:", players), 2, 0);
    PreferredPlayer = new QComboBox(players);
    PreferredPlayer->setObjectName("PreferredPlayer");
    // playerCodes_ maps combo item i to playerCodes_[i] and is used both when reading and when
    // setting the player.
    playerCodes_ = PreferredPlayerCodes();
    for (uint8_t code : playerCodes_)
        PreferredPlayer->addItem(QString::fromStdString(PreferredPlayerLabel(code)));
    playerGrid->addWidget(PreferredPlayer, 2, 1);
    playerGrid->setColumnStretch(1, 1);
    layout->addWidget(players);

    auto *display = new QGroupBox(" Display ", this);
    auto *displayGrid = new QGridLayout(display);
    displayGrid->addWidget(new QLabel("Play as if screen was:", display), 0, 0);
    PlayW = new QSpinBox(display);
    PlayW->setObjectName("PlayW");
    PlayW->setRange(1, kMaxPlaySize);
    PlayH = new QSpinBox(display);
    PlayH->setObjectName("PlayH");
    PlayH->setRange(1, kMaxPlaySize);
    auto *size = new QHBoxLayout;
    size->addWidget(PlayW);
    size->addWidget(new QLabel("x", display));
    size->addWidget(PlayH);
    size->addWidget(new QLabel("pixels", display));
    size->addStretch();
    displayGrid->addLayout(size, 0, 1);
    displayGrid->addWidget(new QLabel("Vertically Shift the Lyrics by:", display), 1, 0);
    Shift = new QSpinBox(display);
    Shift->setObjectName("Shift");
    Shift->setRange(-kMaxVerticalShift, kMaxVerticalShift);
    auto *shift = new QHBoxLayout;
    shift->addWidget(Shift);
    shift->addWidget(new QLabel("pixels", display));
    shift->addStretch();
    displayGrid->addLayout(shift, 1, 1);
    layout->addWidget(display);
    layout->addStretch();

    connect(AdvTimeOffset, &QTabBar::currentChanged, this, &TAdvancedSettingsPage::AdvTimeOffsetChange);
    connect(StartOffset, &QSpinBox::valueChanged, this, &TAdvancedSettingsPage::StartOffsetChange);
    connect(SplitSize, &QSlider::valueChanged, this, &TAdvancedSettingsPage::SplitSizeChange);
    connect(VidPos, &QComboBox::currentIndexChanged, this, [this](int item) {
        if (!song_ || Filling())
            return;
        song_->LyricsAtBottom = item == 1;
        Edited();
    });
    // These two check boxes are tied through StoreAtOnce and are not written in StoreToSong.
    StoreAtOnce(TweekWinamp, &tSongRecord::TweakWinampTimings);
    StoreAtOnce(WMP, &tSongRecord::AdjustWMPTimings);
    connect(PreferredPlayer, &QComboBox::currentIndexChanged, this, [this](int item) {
        // item is -1 when the combo has no current item, which would index outside playerCodes_.
        if (!song_ || Filling() || item < 0)
            return;
        song_->PreferredPlayer = playerCodes_[static_cast<size_t>(item)];
        Edited();
    });
    // These only mark the page edited; StoreToSong copies their values.
    connect(CutoutText, &QCheckBox::toggled, this, &TAdvancedSettingsPage::Edited);
    for (QSpinBox *box : {PlayW, PlayH, Shift})
        connect(box, &QSpinBox::valueChanged, this, &TAdvancedSettingsPage::Edited);
}

void TAdvancedSettingsPage::FillControls()
{
    VidPos->setCurrentIndex(song_->LyricsAtBottom ? 1 : 0);
    SplitSize->setValue(song_->SplitSize);
    // Set here because setValue emits no signal when the value is unchanged, so SplitSizeChange
    // would not update the label.
    SizePer->setText(QString("%1%").arg(SplitSize->value()));
    CutoutText->setChecked(song_->CutoutText);
    TweekWinamp->setChecked(song_->TweakWinampTimings);
    WMP->setChecked(song_->AdjustWMPTimings);
    PreferredPlayer->setCurrentIndex(ItemOfPreferredPlayer(playerCodes_, song_->PreferredPlayer));
    PlayW->setValue(song_->PlayWidth);
    PlayH->setValue(song_->PlayHeight);
    Shift->setValue(song_->VerticalShift);
    FillOffsetTabs();
    // Position and split controls are usable only when the screen is split; cutout has its own
    // rule.
    const bool split = ScreenSplitEnabled(*song_);
    for (QWidget *w : {static_cast<QWidget *>(VidPos), static_cast<QWidget *>(VidPosLabel),
                       static_cast<QWidget *>(SplitSize), static_cast<QWidget *>(SplitLabel),
                       static_cast<QWidget *>(SizePer)})
        w->setEnabled(split);
    CutoutText->setEnabled(CutoutEnabled(*song_));
}

void TAdvancedSettingsPage::FillOffsetTabs()
{
    // Blocking signals keeps the removals and additions from firing AdvTimeOffsetChange; the
    // offset is set directly below instead.
    const QSignalBlocker block(AdvTimeOffset);
    const int selected = AdvTimeOffset->currentIndex();
    while (AdvTimeOffset->count() > 0)
        AdvTimeOffset->removeTab(AdvTimeOffset->count() - 1);
    AdvTimeOffset->addTab(Tr("Slide Show"));
    for (int i = 0; i < song_->Count(); ++i)
        AdvTimeOffset->addTab(QString::fromStdString(PartNameForDisplay(*song_->GetPart(i))));
    // The previous tab is kept when it still exists, else tab 0: with three parts tab 3 is valid,
    // but after one part is removed only tabs 0 to 2 remain, so the selection falls back to Slide
    // Show.
    AdvTimeOffset->setCurrentIndex(selected >= 0 && selected < AdvTimeOffset->count() ? selected : 0);
    const int32_t *offset = StartOffsetOfTab(*song_, AdvTimeOffset->currentIndex());
    // A tab with no offset shows 0.
    StartOffset->setValue(offset ? *offset : 0);
}

void TAdvancedSettingsPage::PageShown()
{
    // Reloads the controls each time the page is shown, so changes made elsewhere appear.
    LoadFromSong();
}

void TAdvancedSettingsPage::AdvTimeOffsetChange()
{
    // The fill scope keeps StartOffsetChange from writing the shown value back and marking the
    // song edited on a tab switch.
    const tFillScope filling(*this);
    const int32_t *offset = song_ ? StartOffsetOfTab(*song_, AdvTimeOffset->currentIndex()) : nullptr;
    StartOffset->setValue(offset ? *offset : 0);
}

void TAdvancedSettingsPage::StartOffsetChange()
{
    if (!song_ || Filling())
        return;
    // Nothing is written when the current tab has no offset.
    if (int32_t *offset = StartOffsetOfTab(*song_, AdvTimeOffset->currentIndex())) {
        *offset = StartOffset->value();
        Edited();
    }
}

void TAdvancedSettingsPage::SplitSizeChange()
{
    // The label follows the slider even while filling or without a song.
    SizePer->setText(QString("%1%").arg(SplitSize->value()));
    if (!song_ || Filling())
        return;
    song_->SplitSize = SplitSize->value();
    Edited();
}

void TAdvancedSettingsPage::StoreToSong()
{
    if (!song_)
        return;
    // An index of -1 falls back to the first code.
    song_->PreferredPlayer = playerCodes_[static_cast<size_t>(std::max(PreferredPlayer->currentIndex(), 0))];
    song_->LyricsAtBottom = VidPos->currentIndex() == 1;
    song_->CutoutText = CutoutText->isChecked();
    song_->PlayWidth = PlayW->value();
    song_->PlayHeight = PlayH->value();
    song_->VerticalShift = static_cast<int16_t>(Shift->value());
}

} // namespace vocora
