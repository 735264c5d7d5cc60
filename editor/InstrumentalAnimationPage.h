#pragma once
// The Instrumental Animation page of the song editor: per song part the
// animation shown in instrumental breaks (built-in or custom), where it sits
// and whether it scrolls on and off, with a live preview of it.

#include "editor/AppearancePage.h"

#include "document/VocoraData.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace vocora {

class TPreviewPanel;

class TInstrumentalAnimationPage : public TAppearancePage {
    Q_OBJECT
public:
    explicit TInstrumentalAnimationPage(QWidget *parent);

    QTabBar *Tabinstrumental = nullptr;
    QComboBox *instAnim = nullptr;
    QPushButton *CustomAnim = nullptr;
    QLabel *HorizLabel = nullptr;
    QComboBox *HorizPos = nullptr;
    QLabel *VertLabel = nullptr;
    QComboBox *VertPos = nullptr;
    QCheckBox *ScrollOnOff = nullptr;
    TPreviewPanel *PreviewPanel = nullptr;

    // The animation wizard (without ball options); answers whether it changed the part.
    tRunAnimationWizard RunAnimationWizard;

    void CustomAnimClick();

protected:
    void FillControls() override;

private:
    void ControlChanged();
    void UpdateEnabled();
};

} // namespace vocora
