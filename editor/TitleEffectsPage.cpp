/*
 * Builds the Title Effects page and keeps its controls and the song's title settings in step both
 * ways. FillControls copies the song's effect, speed and fade flags into the widgets. Any later
 * change to one of those widgets runs ControlChanged, which writes all four back, redraws the
 * preview and marks the song edited, but does nothing while Filling() is true or no song is set.
 * The font button goes its own way through the font chooser and redraws and marks the edit only
 * when the chooser answers true.
 */
#include "editor/TitleEffectsPage.h"

#include "document/VocoraData.h"
#include "editor/FontChoice.h"
#include "editor/PreviewPanel.h"
#include "render/KaraokeTitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace vocora {

namespace {

// The names stand in effect-number order, because the combo box index is stored as TitleEffect
// unchanged: item i is effect i, and there are kTitleEffectCount of them.
constexpr const char *kEffectNames[kTitleEffectCount] = {
    "None (Just Appear)",  "Reveal from Top",     "Reveal from Bottom",    "Reveal from Left", "Reveal from Right",
    "Reveal vertically",   "Reveal horizontally", "Reveal from corners",   "Scroll On from Top",
    "Scroll On from Bottom", "Scroll On from Left", "Scroll On from Right", "Stretch Out"};
// The slider runs from 0 at the Slow end to 14 at the Fast end, and its value is stored as
// TitleEffectSpeed as it is.
constexpr int kMaxSpeed = 14;

} // namespace

TTitleEffectsPage::TTitleEffectsPage(QWidget *parent)
    : TAppearancePage(parent)
{
    setObjectName("TitleEffectsPage");
    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(" Title Effect ", this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Effect:", group), 0, 0);
    EffectNumber = new QComboBox(group);
    EffectNumber->setObjectName("EffectNumber");
    for (const char *name : kEffectNames)
        EffectNumber->addItem(name);
    grid->addWidget(EffectNumber, 0, 1, 1, 3);
    grid->addWidget(new QLabel("Speed:", group), 1, 0);
    grid->addWidget(new QLabel("Slow", group), 1, 1);
    EffectSpeed = new QSlider(Qt::Horizontal, group);
    EffectSpeed->setObjectName("EffectSpeed");
    EffectSpeed->setRange(0, kMaxSpeed);
    EffectSpeed->setTickPosition(QSlider::TicksBelow);
    grid->addWidget(EffectSpeed, 1, 2);
    grid->addWidget(new QLabel("Fast", group), 1, 3);
    Fadein = new QCheckBox("Fade in title", group);
    Fadein->setObjectName("Fadein");
    Fadeout = new QCheckBox("Fade out title", group);
    Fadeout->setObjectName("Fadeout");
    grid->addWidget(Fadein, 2, 0, 1, 2);
    grid->addWidget(Fadeout, 2, 2, 1, 2);
    TitleFont = new QPushButton("&Font...", group);
    TitleFont->setObjectName("TitleFont");
    grid->addWidget(TitleFont, 3, 0, 1, 2, Qt::AlignLeft);
    grid->setColumnStretch(2, 1);
    layout->addWidget(group);

    // The callback reads song_ each time the preview is drawn, so it always shows the song the
    // page holds at the panel's present width and height.
    PreviewPanel = AddPreview(layout, [this](tAppearancePreview &p, int width, int height) {
        p.StartTitle(*song_, width, height);
    });
    layout->addStretch();

    connect(EffectNumber, &QComboBox::currentIndexChanged, this, &TTitleEffectsPage::ControlChanged);
    connect(EffectSpeed, &QSlider::valueChanged, this, &TTitleEffectsPage::ControlChanged);
    connect(Fadein, &QCheckBox::toggled, this, &TTitleEffectsPage::ControlChanged);
    connect(Fadeout, &QCheckBox::toggled, this, &TTitleEffectsPage::ControlChanged);
    connect(TitleFont, &QPushButton::clicked, this, &TTitleEffectsPage::TitleFontClick);
}

void TTitleEffectsPage::FillControls()
{
    // The modulo keeps an out-of-range stored effect inside the list: with 13 names, a stored 15
    // shows as item 2.
    EffectNumber->setCurrentIndex(song_->TitleEffect % EffectNumber->count());
    EffectSpeed->setValue(song_->TitleEffectSpeed);
    Fadein->setChecked(song_->TitleFadeIn);
    Fadeout->setChecked(song_->TitleFadeOut);
}

void TTitleEffectsPage::ControlChanged()
{
    if (!song_ || Filling())
        return;
    // All four values are written together, whichever control changed, so the song always matches
    // every control; indices 0..12 and speeds 0..14 fit in a byte.
    song_->TitleEffect = static_cast<uint8_t>(EffectNumber->currentIndex());
    song_->TitleEffectSpeed = static_cast<uint8_t>(EffectSpeed->value());
    song_->TitleFadeIn = Fadein->isChecked();
    song_->TitleFadeOut = Fadeout->isChecked();
    RenderPreview();
    Edited();
}

void TTitleEffectsPage::TitleFontClick()
{
    // Only a true answer from the font chooser redraws the preview and marks the song edited; a
    // false one leaves both alone.
    if (!song_ || !ChooseFontRecord(this, song_->TitleFont, true))
        return;
    RenderPreview();
    Edited();
}

} // namespace vocora
