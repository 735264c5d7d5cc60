#pragma once
// The Lyrics Effects page of the song editor: per song part the lyrics font,
// the bouncing ball, the text mode, the position in the text block, underline
// and the text format, with a live preview of a line sung in that style.

#include "editor/AppearancePage.h"

#include "document/VocoraData.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace vocora {

class TPreviewPanel;

class TLyricsEffectsPage : public TAppearancePage {
    Q_OBJECT
public:
    explicit TLyricsEffectsPage(QWidget *parent);

    QTabBar *LyreffPart = nullptr;
    QPushButton *Lyricsfont = nullptr;
    QComboBox *BBallType = nullptr;
    QPushButton *BBCustomize = nullptr;
    QComboBox *TextMode = nullptr;
    QComboBox *LyricsPos = nullptr;
    QCheckBox *UnderlineLyrics = nullptr;
    QComboBox *TextFormat = nullptr;
    QLabel *MyLab = nullptr;
    QSpinBox *TextSpacing = nullptr;
    TPreviewPanel *PreviewPanel = nullptr;

    // The ball selector and the animation wizard, each answering whether it
    // changed the song; tests put their own in.
    std::function<bool(tVocoraData &song, int partIndex, QWidget *parent)> RunBallSelector;
    tRunAnimationWizard RunAnimationWizard;

    void BBallTypeChange();
    void BBCustomizeClick();
    void LyricsfontClick();

protected:
    void FillControls() override;

private:
    // Stores the controls into the selected part at once.
    void ControlChanged();
    void UpdateEnabled();
};

} // namespace vocora
