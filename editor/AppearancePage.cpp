/*
 * Base for the song editor's appearance pages. LoadFromSong runs FillControls inside a tFillScope,
 * and while that counter is raised, Edited and StoreAtOnce handlers ignore the signals that
 * filling itself fires, so loading never marks the song changed. A user's edit goes through
 * Edited, which emits Changed. Part tabs and the preview panel tie tab choice to a refill and a
 * re-render.
 */
#include "editor/AppearancePage.h"

#include "editor/AnimationWizard.h"
#include "editor/PreviewPanel.h"
#include "editor/SongEditorRules.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGroupBox>
#include <QTabBar>

namespace vocora {

bool RunAnimationWizardDialog(tStream &stream, tLyricsData *ballOptions, tAnimationSlot &slot, QWidget *parent)
{
    // The wizard's own Finished flag is returned, not the value of exec.
    TAnimWizard wizard(stream, ballOptions, slot, parent);
    wizard.exec();
    return wizard.Finished();
}

void TAppearancePage::LoadFromSong()
{
    if (!song_)
        return;
    // A counter rather than a bool lets fill scopes nest.
    const tFillScope filling(*this);
    FillControls();
}

void TAppearancePage::PageShown()
{
    LoadFromSong();
    RenderPreview();
}

int TAppearancePage::SelectedPart() const
{
    // A tab bar without a selection (index -1) maps to part 0.
    return partTabs_ ? std::max(partTabs_->currentIndex(), 0) : 0;
}

tLyricsData *TAppearancePage::SelectedPartData() const
{
    return song_ ? song_->GetPart(SelectedPart()) : nullptr;
}

void TAppearancePage::UsePartTabs(QTabBar *tabs)
{
    partTabs_ = tabs;
    // Choosing a tab reruns PageShown, which refills the controls and re-renders the preview.
    connect(tabs, &QTabBar::currentChanged, this, &TAppearancePage::PageShown);
}

TPreviewPanel *TAppearancePage::AddPreview(QBoxLayout *layout,
                                          std::function<void(tAppearancePreview &, int, int)> start)
{
    auto *box = new QGroupBox(" Preview ", this);
    auto *boxLayout = new QVBoxLayout(box);
    preview_ = new TPreviewPanel(box);
    // The page's start function only runs while a song is set.
    preview_->Start = [this, start = std::move(start)](tAppearancePreview &p, int width, int height) {
        if (song_)
            start(p, width, height);
    };
    boxLayout->addWidget(preview_, 0, Qt::AlignHCenter);
    layout->addWidget(box);
    return preview_;
}

void TAppearancePage::StoreAtOnce(QCheckBox *box, tFlag tSongRecord::*flag)
{
    connect(box, &QCheckBox::toggled, this, [this, flag](bool on) {
        // Toggles caused by filling are ignored, so loading writes nothing back.
        if (!song_ || Filling())
            return;
        song_->*flag = on;
        Edited();
    });
}

void TAppearancePage::RenderPreview()
{
    if (preview_)
        preview_->Render();
}

void TAppearancePage::Edited()
{
    if (!Filling())
        emit Changed();
}

void TAppearancePage::FillPartTabs(QTabBar *tabs)
{
    // The blocker keeps removing and adding tabs from firing currentChanged and refilling the page
    // midway. song_ must be set beforehand.
    const QSignalBlocker block(tabs);
    const int selected = tabs->currentIndex();
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
    for (int i = 0; i < song_->Count(); ++i)
        tabs->addTab(QString::fromStdString(PartNameForDisplay(*song_->GetPart(i))));
    // A selection that no longer names a part falls back to 0: selected 3 with two parts becomes
    // 0.
    tabs->setCurrentIndex(selected >= 0 && selected < tabs->count() ? selected : 0);
}

} // namespace vocora
