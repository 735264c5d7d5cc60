#pragma once
// The timing recorder (TRecAll): a black full-screen list of one part's
// lines over which the user drags the mouse, or taps a key, while the song's
// media plays; tTimingRecorder turns each event into start times and timings.

#include "editor/TimingRecorder.h"
#include "players/MyMediaPlayer.h"
#include "render/UnicodeFontEngine.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>
#include "ui/XPForm.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QScrollBar;
class QTimer;

namespace vocora {

class TVideoParent;
class TRecordingArea;

// A colour with each of red, green and blue halved: the recorders' dimmed
// look (paused music, a line not reached yet).
tColour HalfIntensity(tColour c);

// The recorders' font: the Timings Editor Font of the user's settings with the
// part's face and character set over it.
tLogFont RecorderFont(const tLyricsData &part);

// The keyboard-mode row of the recorders' intro panels: "Record with the
// keyboard", the tap key, and the line saying what the keys do. Filled from
// the recorder options when shown; every change the user makes is kept.
class TTapKeyRow : public QWidget {
    Q_OBJECT
public:
    // `help` says what the keys do in this recorder.
    TTapKeyRow(const char *help, QWidget *parent);
    QCheckBox *TapModeBox = nullptr;
    QComboBox *TapKeyBox = nullptr;
    // Puts the options into the boxes (no change of the user's).
    void Load();
    bool TapMode() const;
    int TapKey() const;
};

// The player's position as the singer hears it: the audio latency
// (Playback\AudioLatency) behind what the player reports.
int32_t HeardPosition(tMyMediaPlayer &player);

// The recorders' media player as the singer hears it: every position comes
// the audio latency (Playback\AudioLatency) behind the player's, so that a
// move or a tap is timed where its sound was heard.
class tHeardMedia : public tRecorderMedia {
public:
    explicit tHeardMedia(tMyMediaPlayer &player) : player_(player) {}
    int32_t GetPosition() override;
    bool IsPlaying() override { return player_.IsPlaying(); }
    bool IsPaused() override { return player_.IsPaused(); }
    void Play() override { player_.Play(); }
    void Pause() override { player_.Pause(); }

private:
    tMyMediaPlayer &player_;
};

class TRecAll : public tXPForm {
    Q_OBJECT
public:
    explicit TRecAll(QWidget *parent = nullptr);
    ~TRecAll() override;

    // Records part `partIndex` of the song; true when the window closed with
    // OK ("Finished", or ESC once recording started). The part's lines are
    // changed in place either way.
    bool Execute(int partIndex, tVocoraData &song);
    // Sets the window up for the part without showing it (Execute does this
    // first); false when the song has no such part.
    bool Open(int partIndex, tVocoraData &song);

    // Intro panel.
    QFrame *Fakewin = nullptr;
    QLabel *IntroTitle = nullptr;
    QCheckBox *AutoPauseBox = nullptr;
    TTapKeyRow *TapRow = nullptr;
    QCheckBox *TapModeBox = nullptr; // of TapRow
    QComboBox *TapKeyBox = nullptr;  // of TapRow
    QPushButton *RecordButton = nullptr;
    QPushButton *CancelButton = nullptr;
    // Controls panel.
    QFrame *Ctrls = nullptr;
    QWidget *VideoPanel = nullptr;
    QLabel *T1 = nullptr;
    QLabel *T2 = nullptr;
    QPushButton *FinishedButton = nullptr;
    QScrollBar *Position = nullptr;
    TRecordingArea *List = nullptr;
    QTimer *ClockTimer = nullptr;

    // Makes the form's media player when Record is pressed: by default the
    // chooser over every back end, with the user's player settings.
    std::function<std::unique_ptr<tMyMediaPlayer>()> MakePlayer;
    tMyMediaPlayer *Player() const { return player_.get(); }
    tTimingRecorder *Recorder() const { return recorder_.get(); }
    bool Recording() const;
    int ScrollOffset() const { return scrollOffset_; }
    // Height of one row of the list, in pixels.
    int RowHeight() const;

    void RecordButtonClicked();
    void FinishedButtonClicked();
    // The list's pointer events, in list coordinates.
    void ListMouse(QMouseEvent *event);
    void PaintList(QPainter &painter, const QSize &size);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    void PrepareLines();
    int RowAt(int y) const;
    void ShowWords();
    void SetScrollOffset(int offset);
    void KeepCurrentLineInView();
    void ClockTimerTimer();
    void Finish(bool ok);
    void StoreOptions();

    class tMeasure;
    tVocoraData *song_ = nullptr;
    tLyricsData *part_ = nullptr;
    int partIndex_ = 0;
    int scrollOffset_ = -10;
    tColour sung_ = 0, unsung_ = 0, sungPaused_ = 0, unsungPaused_ = 0;
    tPlayerSettings settings_; // lives as long as the chooser's back ends
    std::unique_ptr<TVideoParent> videoParent_;
    std::unique_ptr<tMyMediaPlayer> player_;
    std::unique_ptr<tHeardMedia> media_;
    std::unique_ptr<tMeasure> measure_;
    std::unique_ptr<tTimingRecorder> recorder_;
    tBitmap bitmap_;
    std::unique_ptr<tCanvas> canvas_;
    std::vector<std::unique_ptr<tUnicodeFontEngine>> engines_;
};

// The list the lines are drawn on; hands its events to the form.
// The surface the recorders draw their lines on: painted by `Paint`, every
// pointer event handed to `Mouse`; the cursor is the pointing hand while the
// left button is held, the cross otherwise.
class TRecordingArea : public QWidget {
    Q_OBJECT
public:
    explicit TRecordingArea(QWidget *parent);
    std::function<void(QPainter &, QSize)> Paint;
    std::function<void(QMouseEvent *)> Mouse;

protected:
    void paintEvent(QPaintEvent *) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
};

// Shows the recorder modally for one part of the song.
bool RecordAllTimings(int partIndex, tVocoraData &song, QWidget *parent = nullptr);

} // namespace vocora
