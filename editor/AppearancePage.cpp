#include "editor/AppearancePage.h"

#include "document/VocoraData.h"
#include "editor/SongEditorRules.h"

#include <QTabBar>

namespace vocora {

void TAppearancePage::LoadFromSong()
{
    if (!song_)
        return;
    const tFillScope filling(*this);
    FillControls();
}

void TAppearancePage::Edited()
{
    if (!Filling())
        emit Changed();
}

void TAppearancePage::FillPartTabs(QTabBar *tabs)
{
    const QSignalBlocker block(tabs);
    const int selected = tabs->currentIndex();
    while (tabs->count() > 0)
        tabs->removeTab(tabs->count() - 1);
    for (int i = 0; i < song_->Count(); ++i)
        tabs->addTab(QString::fromStdString(PartNameForDisplay(*song_->GetPart(i))));
    tabs->setCurrentIndex(selected >= 0 && selected < tabs->count() ? selected : 0);
}

} // namespace vocora
