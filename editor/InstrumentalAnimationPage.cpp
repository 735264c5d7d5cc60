/*
 * Builds the Instrumental Animation page: a tab bar of song parts, an animation choice, horizontal
 * and vertical placement, a scroll on/off check box and a live preview. FillControls loads the
 * selected part into the controls. Every control change goes through ControlChanged, which writes
 * the whole set back to that part and then refreshes enabling, the preview and the edited state.
 * The Customize button runs the animation wizard on the part's animation stream. Writes are
 * skipped while the page is filling, so loading the controls does not count as an edit.
 */
#include "editor/InstrumentalAnimationPage.h"

#include "editor/AppearanceRules.h"
#include "editor/PreviewPanel.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

namespace vocora {

TInstrumentalAnimationPage::TInstrumentalAnimationPage(QWidget *parent)
    : TAppearancePage(parent)
{
    setObjectName("InstrumentalAnimationPage");
    auto *layout = new QVBoxLayout(this);
    Tabinstrumental = new QTabBar(this);
    Tabinstrumental->setObjectName("Tabinstrumental");
    layout->addWidget(Tabinstrumental);

    auto *group = new QGroupBox(" Instrumental Animation ", this);
    auto *grid = new QGridLayout(group);
    grid->addWidget(new QLabel("Animation:", group), 0, 0);
    instAnim = new QComboBox(group);
    instAnim->setObjectName("instAnim");
    // Each item's index is what AnimationItemOf returns and ApplyAnimationItem takes, so this
    // order must match theirs.
    instAnim->addItems({"No Animation", "Dancing Notes", "More Dancing Notes", "Animated Saxophone",
                        "Animated Trumpet", "Custom Animation"});
    grid->addWidget(instAnim, 0, 1);
    CustomAnim = new QPushButton("Customize...", group);
    CustomAnim->setObjectName("CustomAnim");
    grid->addWidget(CustomAnim, 0, 2);
    HorizLabel = new QLabel("Horizontal Position:", group);
    grid->addWidget(HorizLabel, 1, 0);
    HorizPos = new QComboBox(group);
    HorizPos->setObjectName("HorizPos");
    // The index goes straight into MakePlacement, so this order must match its horizontal values;
    // the same holds for VertPos below.
    HorizPos->addItems({"Left", "Middle", "Right"});
    grid->addWidget(HorizPos, 1, 1);
    VertLabel = new QLabel("Vertical Position:", group);
    grid->addWidget(VertLabel, 2, 0);
    VertPos = new QComboBox(group);
    VertPos->setObjectName("VertPos");
    VertPos->addItems({"Top", "Middle", "Bottom"});
    grid->addWidget(VertPos, 2, 1);
    ScrollOnOff = new QCheckBox("Scroll animation on and off", group);
    ScrollOnOff->setObjectName("ScrollOnOff");
    grid->addWidget(ScrollOnOff, 3, 0, 1, 3);
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);

    // Each render of the preview restarts the selected part's animation at the panel's current
    // size.
    PreviewPanel = AddPreview(layout, [this](tAppearancePreview &p, int width, int height) {
        p.StartAnimation(*song_, SelectedPart(), width, height);
    });
    layout->addStretch();

    // Default wizard; it can be replaced after construction, since CustomAnimClick checks that it
    // is set.
    RunAnimationWizard = RunAnimationWizardDialog;

    UsePartTabs(Tabinstrumental);
    connect(instAnim, &QComboBox::currentIndexChanged, this, &TInstrumentalAnimationPage::ControlChanged);
    connect(HorizPos, &QComboBox::currentIndexChanged, this, &TInstrumentalAnimationPage::ControlChanged);
    connect(VertPos, &QComboBox::currentIndexChanged, this, &TInstrumentalAnimationPage::ControlChanged);
    connect(ScrollOnOff, &QCheckBox::toggled, this, &TInstrumentalAnimationPage::ControlChanged);
    connect(CustomAnim, &QPushButton::clicked, this, &TInstrumentalAnimationPage::CustomAnimClick);
}

void TInstrumentalAnimationPage::FillControls()
{
    // Tabs are refilled before reading the selected part; with no part selected, the other
    // controls keep whatever they showed.
    FillPartTabs(Tabinstrumental);
    const tLyricsData *part = SelectedPartData();
    if (!part)
        return;
    instAnim->setCurrentIndex(AnimationItemOf(*part));
    // Stored placements above 2 show as the last item, e.g. a horizontal value of 5 selects Right.
    HorizPos->setCurrentIndex(std::min(HorizontalPlacement(part->AnimationPlacement()), 2));
    VertPos->setCurrentIndex(std::min(VerticalPlacement(part->AnimationPlacement()), 2));
    ScrollOnOff->setChecked(ScrollsOnAndOff(part->AnimationPlacement()));
    UpdateEnabled();
}

void TInstrumentalAnimationPage::UpdateEnabled()
{
    const int item = instAnim->currentIndex();
    // Item 0 is No Animation, so placement only applies when some animation is chosen.
    const bool placed = item > 0;
    for (QWidget *w : {static_cast<QWidget *>(HorizLabel), static_cast<QWidget *>(HorizPos),
                       static_cast<QWidget *>(VertLabel), static_cast<QWidget *>(VertPos)})
        w->setEnabled(placed);
    // Whether scrolling can be chosen also depends on the placement, as ScrollChoiceEnabled
    // decides.
    ScrollOnOff->setEnabled(ScrollChoiceEnabled(item, HorizPos->currentIndex(), VertPos->currentIndex()));
    CustomAnim->setEnabled(item == kCustomAnimationItem);
}

void TInstrumentalAnimationPage::ControlChanged()
{
    tLyricsData *part = SelectedPartData();
    // Filling() stops the signals fired while FillControls sets the controls from being written
    // back as edits.
    if (!part || Filling())
        return;
    ApplyAnimationItem(*part, instAnim->currentIndex());
    // The placement is rebuilt from all three controls, so any one change rewrites the whole
    // placement value.
    part->SetAnimationPlacement(
        MakePlacement(HorizPos->currentIndex(), VertPos->currentIndex(), ScrollOnOff->isChecked()));
    UpdateEnabled();
    RenderPreview();
    Edited();
}

void TInstrumentalAnimationPage::CustomAnimClick()
{
    tLyricsData *part = SelectedPartData();
    // Nothing is marked edited when no part is selected, no wizard is set, or the wizard reports
    // no change.
    if (!part || !RunAnimationWizard || !RunAnimationWizard(part->AnimationStream, nullptr, part->CustomAnimation, this))
        return;
    Edited();
    RenderPreview();
}

} // namespace vocora
