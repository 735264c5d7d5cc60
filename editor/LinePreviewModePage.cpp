/*
 * Builds the Line Preview Mode page: one radio button per mode, each with an explanation label,
 * plus the next-line options under the third mode and the multi-line options under the fourth. The
 * button group's ids are the mode numbers kept in the song's MultiLineMode. FillControls loads the
 * song's values, StoreToSong copies all of them back, and UpdateEnabled enables only the checked
 * mode's label and options. Control changes call Edited, so the page marks the song changed but
 * writes nothing to it until StoreToSong.
 */
#include "editor/LinePreviewModePage.h"

#include "document/VocoraData.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace vocora {

namespace {

// The values equal the radio buttons' ids and the stored MultiLineMode; kModeNames and
// kModeExplanations are indexed the same way.
enum : int { kModeDefault = 0, kModeDisabled = 1, kModeNextLine = 2, kModeMultiLine = 3 };

constexpr const char *kModeNames[kMultiLineModeCount] = {"Use Default", "Disabled",
                                                         "Next-Line Preview (Vocora Old Method)",
                                                         "Multi-Line Display (Traditional Method)"};
constexpr const char *kModeExplanations[kMultiLineModeCount] = {
    "The line preview mode chosen in the program's preferences is used.",
    "Only the line being sung is shown.",
    "The next line is shown beside the line being sung, smaller or blended if you wish.",
    "Two lines are shown at once, one above the other, as on traditional karaoke machines."};
// Left indent, in pixels, that places the explanations and options under their radio button.
constexpr int kIndent = 24;

} // namespace

TLinePreviewModePage::TLinePreviewModePage(QWidget *parent)
    : TAppearancePage(parent)
{
    setObjectName("LinePreviewModePage");
    auto *layout = new QVBoxLayout(this);
    Modes = new QButtonGroup(this);
    for (int mode = 0; mode < kMultiLineModeCount; ++mode) {
        MLMode[mode] = new QRadioButton(kModeNames[mode], this);
        MLMode[mode]->setObjectName(QString("MLMode%1").arg(mode));
        // The id is the mode itself, so checkedId() gives the value to store.
        Modes->addButton(MLMode[mode], mode);
        ModeLabel[mode] = new QLabel(kModeExplanations[mode], this);
        ModeLabel[mode]->setObjectName(QString("ModeLabel%1").arg(mode));
        ModeLabel[mode]->setWordWrap(true);
        ModeLabel[mode]->setContentsMargins(kIndent, 0, 0, 0);
        layout->addWidget(MLMode[mode]);
        layout->addWidget(ModeLabel[mode]);
        if (mode == kModeNextLine) {
            auto *options = new QGridLayout;
            // The bottom margin of 8 separates the next-line options from the mode below.
            options->setContentsMargins(kIndent, 0, 0, 8);
            HAlign = new QComboBox(this);
            HAlign->setObjectName("HAlign");
            // The index is stored as PreviewAlign: 0 left, 1 centre, 2 right.
            HAlign->addItems({"Align Left", "Align Center", "Align Right"});
            VAlign = new QComboBox(this);
            VAlign->setObjectName("VAlign");
            // Index 1 is stored as PreviewBelow true.
            VAlign->addItems({"Above Lyrics", "Below Lyrics"});
            Half = new QCheckBox("Half Font Size", this);
            Half->setObjectName("Half");
            Blend = new QCheckBox("Blend to Background Colour", this);
            Blend->setObjectName("Blend");
            options->addWidget(HAlign, 0, 0);
            options->addWidget(VAlign, 0, 1);
            options->addWidget(Half, 1, 0);
            options->addWidget(Blend, 1, 1);
            options->setColumnStretch(2, 1);
            layout->addLayout(options);
        } else if (mode == kModeMultiLine) {
            auto *options = new QGridLayout;
            options->setContentsMargins(kIndent, 0, 0, 0);
            FirstTop = new QCheckBox("First Line is the Top Line", this);
            FirstTop->setObjectName("FirstTop");
            PrevFade = new QCheckBox("Fade in preview text", this);
            PrevFade->setObjectName("PrevFade");
            options->addWidget(FirstTop, 0, 0);
            options->addWidget(PrevFade, 0, 1);
            options->setColumnStretch(2, 1);
            layout->addLayout(options);
        }
    }
    layout->addStretch();

    // idClicked fires only on user clicks, so setChecked in FillControls does not reach ModeClick.
    connect(Modes, &QButtonGroup::idClicked, this, &TLinePreviewModePage::ModeClick);
    // The values are copied by StoreToSong; any edit still makes the song changed.
    for (QComboBox *box : {HAlign, VAlign})
        connect(box, &QComboBox::currentIndexChanged, this, &TLinePreviewModePage::Edited);
    for (QCheckBox *box : {Half, Blend, FirstTop, PrevFade})
        connect(box, &QCheckBox::toggled, this, &TLinePreviewModePage::Edited);
}

void TLinePreviewModePage::FillControls()
{
    // Stored modes out of range show as Use Default, e.g. 7 checks mode 0.
    const int mode = song_->MultiLineMode < kMultiLineModeCount ? song_->MultiLineMode : kModeDefault;
    MLMode[mode]->setChecked(true);
    // Stored alignments above 2 show as centre.
    HAlign->setCurrentIndex(song_->PreviewAlign < 3 ? song_->PreviewAlign : 1);
    VAlign->setCurrentIndex(song_->PreviewBelow ? 1 : 0);
    Half->setChecked(song_->PreviewHalfSize);
    Blend->setChecked(song_->PreviewBlend);
    FirstTop->setChecked(song_->FirstLineIsTop);
    PrevFade->setChecked(song_->PreviewFadeIn);
    UpdateEnabled();
}

void TLinePreviewModePage::UpdateEnabled()
{
    // checkedId is -1 when no button is checked, which enables no label and no options.
    const int mode = Modes->checkedId();
    for (int m = 0; m < kMultiLineModeCount; ++m)
        ModeLabel[m]->setEnabled(m == mode);
    for (QWidget *w : {static_cast<QWidget *>(HAlign), static_cast<QWidget *>(VAlign),
                       static_cast<QWidget *>(Half), static_cast<QWidget *>(Blend)})
        w->setEnabled(mode == kModeNextLine);
    FirstTop->setEnabled(mode == kModeMultiLine);
    PrevFade->setEnabled(mode == kModeMultiLine);
}

void TLinePreviewModePage::ModeClick()
{
    UpdateEnabled();
    Edited();
}

void TLinePreviewModePage::StoreToSong()
{
    // Nothing is stored before a song is set.
    if (!song_)
        return;
    // With no mode checked (-1), 0, the default mode, is stored.
    song_->MultiLineMode = static_cast<uint8_t>(std::max(Modes->checkedId(), 0));
    song_->PreviewAlign = static_cast<uint8_t>(HAlign->currentIndex());
    song_->PreviewBelow = VAlign->currentIndex() == 1;
    song_->PreviewHalfSize = Half->isChecked();
    song_->PreviewBlend = Blend->isChecked();
    song_->FirstLineIsTop = FirstTop->isChecked();
    song_->PreviewFadeIn = PrevFade->isChecked();
}

} // namespace vocora
