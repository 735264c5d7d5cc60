#pragma once
// The Title Effects page of the song editor: the title screen's effect, its
// speed, fading in and out and the title font, with a live preview of the
// title screen as the karaoke window draws it.

#include "editor/AppearancePage.h"

class QCheckBox;
class QComboBox;
class QPushButton;
class QSlider;

namespace vocora {

class TPreviewPanel;

class TTitleEffectsPage : public TAppearancePage {
    Q_OBJECT
public:
    explicit TTitleEffectsPage(QWidget *parent);

    QComboBox *EffectNumber = nullptr;
    QSlider *EffectSpeed = nullptr;
    QCheckBox *Fadein = nullptr;
    QCheckBox *Fadeout = nullptr;
    QPushButton *TitleFont = nullptr;
    TPreviewPanel *PreviewPanel = nullptr;

    void TitleFontClick();

protected:
    void FillControls() override;

private:
    // Stores every control at once and renders the preview afresh.
    void ControlChanged();
};

} // namespace vocora
