#pragma once
// The Advanced Settings page of the song editor: the start time offsets of
// the slide show and of each part, where the lyrics go beside video or slides,
// the player to try first, the screen size the song was made for and a
// vertical shift of the lyrics.

#include "editor/AppearancePage.h"

#include <cstdint>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class QSpinBox;

namespace vocora {

class TAdvancedSettingsPage : public TAppearancePage {
    Q_OBJECT
public:
    explicit TAdvancedSettingsPage(QWidget *parent);

    QTabBar *AdvTimeOffset = nullptr;
    QSpinBox *StartOffset = nullptr;
    QLabel *VidPosLabel = nullptr;
    QComboBox *VidPos = nullptr;
    QLabel *SplitLabel = nullptr;
    QSlider *SplitSize = nullptr;
    QLabel *SizePer = nullptr;
    QCheckBox *CutoutText = nullptr;
    QCheckBox *TweekWinamp = nullptr;
    QCheckBox *WMP = nullptr;
    QComboBox *PreferredPlayer = nullptr;
    QSpinBox *PlayW = nullptr;
    QSpinBox *PlayH = nullptr;
    QSpinBox *Shift = nullptr;

    void StoreToSong() override;
    void PageShown() override;
    void AdvTimeOffsetChange();
    void StartOffsetChange();
    void SplitSizeChange();

protected:
    void FillControls() override;

private:
    void FillOffsetTabs();
    std::vector<uint8_t> playerCodes_;
};

} // namespace vocora
