/*
 * A settings page for how each part's lyrics look: ball type, text mode, position, underline, text
 * format and spacing. A tab bar picks the part. FillControls loads that part's fields into the
 * controls, and the control signals write them back through ControlChanged or BBallTypeChange,
 * which are skipped while Filling() is true. The font, ball and custom-ball buttons open dialogs
 * through replaceable callbacks. Every accepted change marks the page edited and redraws the
 * preview.
 */
#include "editor/LyricsEffectsPage.h"

#include "editor/AppearanceRules.h"
#include "editor/BallSelector.h"
#include "editor/FontChoice.h"
#include "editor/PreviewPanel.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QVBoxLayout>

namespace vocora {

namespace {

// Entries follow combo item order; ItemOfTextMode and TextModeOfItem map between items and stored
// modes, and the array size keeps the two counts equal.
constexpr const char *kTextModeNames[kTextModeItemCount] = {
    "Static (no changes)",
    "Reveal Line",
    "Highlight Characters",
    "highlight Blocks (break up at spaces & extra break character)",
    "Highlight Words (break up at spaces only)",
    "Highlight Line",
    "Highlight Timings (break up based on timings only)"};
// A format's index is stored as the part's TextFormat, with 0 meaning plain.
constexpr const char *kFormatNames[] = {"Plain (off)",         "Shadow Top Left",     "Shadow Top Right",
                                        "Shadow Bottom Left",  "Shadow Bottom Right", "Bubble Writing"};
// The spacing box accepts only 1 to 15, which fits the 8-bit field it is written to.
constexpr int kMinSpacing = 1, kMaxSpacing = 15;

} // namespace

TLyricsEffectsPage::TLyricsEffectsPage(QWidget *parent)
    : TAppearancePage(parent)
{
    setObjectName("LyricsEffectsPage");
    auto *layout = new QVBoxLayout(this);
    LyreffPart = new QTabBar(this);
    LyreffPart->setObjectName("LyreffPart");
    layout->addWidget(LyreffPart);

    auto *group = new QGroupBox(" Lyrics Style ", this);
    auto *grid = new QGridLayout(group);
    Lyricsfont = new QPushButton("&Font...", group);
    Lyricsfont->setObjectName("Lyricsfont");
    grid->addWidget(Lyricsfont, 0, 0);
    grid->addWidget(new QLabel("Bouncing Ball:", group), 1, 0);
    BBallType = new QComboBox(group);
    BBallType->setObjectName("BBallType");
    BBallType->addItems({"None", "Built-in Vocora Ball", "Custom Ball"});
    grid->addWidget(BBallType, 1, 1);
    BBCustomize = new QPushButton("Customize...", group);
    BBCustomize->setObjectName("BBCustomize");
    grid->addWidget(BBCustomize, 1, 2);
    grid->addWidget(new QLabel("Text Mode:", group), 2, 0);
    TextMode = new QComboBox(group);
    TextMode->setObjectName("TextMode");
    for (const char *name : kTextModeNames)
        TextMode->addItem(name);
    grid->addWidget(TextMode, 2, 1, 1, 2);
    grid->addWidget(new QLabel("Lyrics Position:", group), 3, 0);
    LyricsPos = new QComboBox(group);
    LyricsPos->setObjectName("LyricsPos");
    LyricsPos->addItems({"Top of Block", "Middle of Block", "Bottom of Block"});
    grid->addWidget(LyricsPos, 3, 1);
    UnderlineLyrics = new QCheckBox("Underline the lyrics as they are sung.", group);
    UnderlineLyrics->setObjectName("UnderlineLyrics");
    grid->addWidget(UnderlineLyrics, 4, 0, 1, 3);
    grid->addWidget(new QLabel("Text Format:", group), 5, 0);
    TextFormat = new QComboBox(group);
    TextFormat->setObjectName("TextFormat");
    for (const char *name : kFormatNames)
        TextFormat->addItem(name);
    grid->addWidget(TextFormat, 5, 1);
    MyLab = new QLabel(group);
    MyLab->setObjectName("MyLab");
    TextSpacing = new QSpinBox(group);
    TextSpacing->setObjectName("TextSpacing");
    TextSpacing->setRange(kMinSpacing, kMaxSpacing);
    auto *spacing = new QHBoxLayout;
    spacing->addWidget(MyLab);
    spacing->addWidget(TextSpacing);
    spacing->addStretch();
    grid->addLayout(spacing, 5, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);

    // The preview is drawn from the current song and selected part each time it renders.
    PreviewPanel = AddPreview(layout, [this](tAppearancePreview &p, int width, int height) {
        p.StartLyrics(*song_, SelectedPart(), width, height);
    });
    layout->addStretch();

    // The built-in ball dialog reports whether anything changed; like RunAnimationWizard, it can
    // be replaced.
    RunBallSelector = [](tVocoraData &song, int partIndex, QWidget *parent) {
        TSelectBB dialog(song, partIndex, parent);
        dialog.exec();
        return dialog.Changed();
    };
    RunAnimationWizard = RunAnimationWizardDialog;

    UsePartTabs(LyreffPart);
    connect(Lyricsfont, &QPushButton::clicked, this, &TLyricsEffectsPage::LyricsfontClick);
    connect(BBallType, &QComboBox::currentIndexChanged, this, &TLyricsEffectsPage::BBallTypeChange);
    connect(BBCustomize, &QPushButton::clicked, this, &TLyricsEffectsPage::BBCustomizeClick);
    connect(TextMode, &QComboBox::currentIndexChanged, this, &TLyricsEffectsPage::ControlChanged);
    connect(LyricsPos, &QComboBox::currentIndexChanged, this, &TLyricsEffectsPage::ControlChanged);
    connect(UnderlineLyrics, &QCheckBox::toggled, this, &TLyricsEffectsPage::ControlChanged);
    connect(TextFormat, &QComboBox::currentIndexChanged, this, &TLyricsEffectsPage::ControlChanged);
    connect(TextSpacing, &QSpinBox::valueChanged, this, &TLyricsEffectsPage::ControlChanged);
}

void TLyricsEffectsPage::FillControls()
{
    FillPartTabs(LyreffPart);
    const tLyricsData *part = SelectedPartData();
    if (!part)
        return;
    BBallType->setCurrentIndex(BallTypeItemOf(*part));
    TextMode->setCurrentIndex(ItemOfTextMode(part->TextMode));
    LyricsPos->setCurrentIndex(ItemOfLyricsPosition(part->LyricsPosition));
    UnderlineLyrics->setChecked(part->Underline);
    // A stored format past the list, such as 9, is shown as item 0, Plain.
    TextFormat->setCurrentIndex(part->TextFormat < TextFormat->count() ? part->TextFormat : 0);
    TextSpacing->setValue(part->TextSpacing);
    UpdateEnabled();
}

void TLyricsEffectsPage::UpdateEnabled()
{
    const int format = TextFormat->currentIndex();
    // The label depends on the format, and spacing applies only to formats other than Plain.
    MyLab->setText(Tr(SpacingLabelOfFormat(format)) + ":");
    MyLab->setEnabled(format > 0);
    TextSpacing->setEnabled(format > 0);
    // Customize needs a ball, so it is off while the ball type is None.
    BBCustomize->setEnabled(BBallType->currentIndex() > 0);
}

void TLyricsEffectsPage::ControlChanged()
{
    tLyricsData *part = SelectedPartData();
    // While FillControls is setting controls, their signals must not write back or mark the page
    // edited.
    if (!part || Filling())
        return;
    // All five fields are rewritten from the controls, whichever control changed.
    part->TextMode = TextModeOfItem(TextMode->currentIndex());
    part->LyricsPosition = LyricsPositionOfItem(LyricsPos->currentIndex());
    part->Underline = UnderlineLyrics->isChecked();
    // A combo with no current item answers -1, which is stored as 0.
    part->TextFormat = static_cast<uint8_t>(std::max(TextFormat->currentIndex(), 0));
    part->TextSpacing = static_cast<uint8_t>(TextSpacing->value());
    UpdateEnabled();
    RenderPreview();
    Edited();
}

void TLyricsEffectsPage::BBallTypeChange()
{
    tLyricsData *part = SelectedPartData();
    if (!part || Filling())
        return;
    ApplyBallTypeItem(*part, BBallType->currentIndex());
    UpdateEnabled();
    Edited();
    RenderPreview();
}

void TLyricsEffectsPage::BBCustomizeClick()
{
    tLyricsData *part = SelectedPartData();
    if (!part)
        return;
    bool changed = false;
    // A custom ball opens the animation wizard and the built-in ball opens the selector; with
    // None, nothing opens.
    if (BBallType->currentIndex() == kBallCustom) {
        if (RunAnimationWizard)
            changed = RunAnimationWizard(part->BallStream, part, part->CustomBall, this);
    } else if (BBallType->currentIndex() == kBallBuiltIn && RunBallSelector) {
        changed = RunBallSelector(*song_, SelectedPart(), this);
    }
    // A dialog that reports no change leaves the page unedited and the preview as it was.
    if (!changed)
        return;
    Edited();
    RenderPreview();
}

void TLyricsEffectsPage::LyricsfontClick()
{
    tLyricsData *part = SelectedPartData();
    // A cancelled font choice changes nothing.
    if (!part || !ChooseFontRecord(this, part->LyricsFont, false))
        return;
    Edited();
    RenderPreview();
}

} // namespace vocora
