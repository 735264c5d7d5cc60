#pragma once
// The Line Preview Mode page of the song editor: whether and how the lines
// after the one being sung are shown (the program's default, none, the next
// line as a preview, or two lines at once) and the options of each mode.

#include "editor/AppearancePage.h"

#include <array>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QRadioButton;

namespace vocora {

inline constexpr int kMultiLineModeCount = 4;

class TLinePreviewModePage : public TAppearancePage {
    Q_OBJECT
public:
    explicit TLinePreviewModePage(QWidget *parent);

    std::array<QRadioButton *, kMultiLineModeCount> MLMode{};
    std::array<QLabel *, kMultiLineModeCount> ModeLabel{};
    QButtonGroup *Modes = nullptr;
    QComboBox *HAlign = nullptr;
    QComboBox *VAlign = nullptr;
    QCheckBox *Half = nullptr;
    QCheckBox *Blend = nullptr;
    QCheckBox *FirstTop = nullptr;
    QCheckBox *PrevFade = nullptr;

    void StoreToSong() override;
    void ModeClick();

protected:
    void FillControls() override;

private:
    void UpdateEnabled();
};

} // namespace vocora
