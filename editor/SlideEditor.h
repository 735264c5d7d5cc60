#pragma once
// "Slide Editor" (TSlideEditor): one slide's picture, show and hide times and
// transition, with a small media preview that says whether the slide would be
// showing at the media's position. The slide is written only on OK.

#include "players/MyMediaPlayer.h"
#include "players/PlayerSettings.h"

#include <QDialog>

#include <functional>
#include <memory>
#include "ui/XPForm.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace vocora {

class tVocoraData;
struct tSlideType;
class TTimeSpinEdit;
class TVideoParent;

class TSlideEditor : public tXPForm {
    Q_OBJECT
public:
    TSlideEditor(tVocoraData &song, tSlideType &slide, QWidget *parent = nullptr);
    ~TSlideEditor() override;

    bool Changed() const { return changed_; }

    QLabel *Heading = nullptr;
    QComboBox *PicName = nullptr; // item data: the picture's index
    TTimeSpinEdit *TimeStart = nullptr;
    QPushButton *SelectStart = nullptr;
    QComboBox *DispMode = nullptr; // 0 leave until removed, 1 remove at time
    QLabel *HideAtLabel = nullptr;
    TTimeSpinEdit *TimeEnd = nullptr;
    QPushButton *SelectEnd = nullptr;
    QComboBox *Transition = nullptr;
    QLabel *OverLabel = nullptr;
    QLineEdit *TimePeriod = nullptr; // seconds, "d.d"
    QLabel *SecondsLabel = nullptr;
    QWidget *Vid = nullptr;
    QPushButton *PreviewButton = nullptr;
    QLabel *PositionLabel = nullptr;
    QLabel *Status = nullptr;
    QTimer *Timer = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // The preview's player and the time selector; tests replace them.
    std::function<std::unique_ptr<tMyMediaPlayer>()> MakePlayer;
    std::function<bool(const QString &caption, int32_t &time)> SelectTime;
    tMyMediaPlayer *Player() const { return player_.get(); }

    void TimeStartChange();
    void DispModeChange();
    void TransitionChange();
    void SelectStartClick();
    void SelectEndClick();
    void PreviewClick();
    void TimerTick();
    void OkClick();

    void done(int result) override;

private:
    void StopMedia();

    tVocoraData &song_;
    tSlideType &slide_;
    bool changed_ = false;
    bool initialising_ = true;
    tPlayerSettings settings_; // lives as long as the player's back ends
    std::unique_ptr<TVideoParent> videoParent_;
    std::unique_ptr<tMyMediaPlayer> player_;
};

} // namespace vocora
