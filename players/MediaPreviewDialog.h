#pragma once
// The media preview ("Media Preview"): plays a song's media with a position
// slider, and says in its caption where the media is and which back end
// plays it.

#include "players/MyMediaPlayer.h"

#include <QDialog>

#include <memory>
#include "ui/SkinnedForm.h"

class QLabel;
class QPushButton;
class QSlider;
class QTimer;

namespace vocora {

class tVocoraData;
class TVideoParent;

// The back end's name as the caption shows it, translated: Windows Media
// Player with " 9/10" for its newer control or " 6", DirectShow with
// " (fast mode)" while it draws over the video itself.
QString PlayingUsingName(uint8_t playerId, bool newerWMPControl, bool fastMode);

// "hh:mm:ss" of a song time.
QString PreviewTimeText(int32_t ms);

class TMediaTester : public tSkinnedForm {
    Q_OBJECT
public:
    explicit TMediaTester(const tVocoraData &song, QWidget *parent = nullptr);
    ~TMediaTester() override;

    QLabel *MediaWindow = nullptr; // the video goes in here
    QLabel *Filename = nullptr;
    QSlider *Tracker = nullptr; // one step is 100 ms
    QPushButton *Button1 = nullptr;
    QTimer *TimeUpdater = nullptr;
    // 0 until the medium has been opened, then 1.
    int Tag = 0;

    // The form's own chooser; nullptr before the first tick.
    tMyMediaPlayer *Player() const { return player_.get(); }

    void TimeUpdaterTimer();
    void TrackerChange();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void OpenMedia();
    void ShowPosition();
    QString MediaDescription() const;

    const tVocoraData &song_;
    tPlayerSettings settings_; // lives as long as the chooser's back ends
    std::unique_ptr<TVideoParent> videoParent_;
    std::unique_ptr<tMyMediaPlayer> player_;
};

// Shows the preview of the song's media modally.
void ShowMediaTester(const tVocoraData &song, QWidget *parent = nullptr);

} // namespace vocora
