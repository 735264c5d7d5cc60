#pragma once
// The single-line recorder (TRecLine): a black full-screen window showing one
// lyric line that the user lights again, by dragging the mouse along it or by
// tapping a key, while the music plays from two seconds before it. Only this
// line's timings change, and the start times the user asks to repair around
// it; tLineRerecorder makes every decision.

#include "editor/LineRerecorder.h"
#include "editor/RecordWindow.h"
#include "players/MyMediaPlayer.h"
#include "render/UnicodeFontEngine.h"

#include <QDialog>

#include <functional>
#include <memory>
#include "ui/XPForm.h"

class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace vocora {

class TVideoParent;
class TTapKeyRow;

class TRecLine : public tXPForm {
    Q_OBJECT
public:
    explicit TRecLine(QWidget *parent = nullptr);
    ~TRecLine() override;

    // Records line `line` of part `part` again; true when the window closed
    // with OK (the whole line lit, the next line's time reached, or ESC once
    // recording began). The caller marks the song changed on true.
    static bool Execute(tVocoraData &song, int part, int line, QWidget *parent);
    // Sets the window up for the line without showing it; false when the
    // song has no such line.
    bool Open(tVocoraData &song, int part, int line);

    // Intro panel.
    QFrame *FakeWin = nullptr;
    QCheckBox *SChange = nullptr;
    QCheckBox *EChange = nullptr;
    TTapKeyRow *TapRow = nullptr;
    QPushButton *RecordButton = nullptr;
    QPushButton *CancelButton = nullptr;
    // Controls column.
    QFrame *Ctrls = nullptr;
    QWidget *Video = nullptr;
    QLabel *T1 = nullptr;
    QLabel *T2 = nullptr;
    TRecordingArea *Area = nullptr;
    QTimer *Timer1 = nullptr;

    // Makes the media player when Record is pressed: by default the chooser
    // over every back end, with the user's player settings.
    std::function<std::unique_ptr<tMyMediaPlayer>()> MakePlayer;
    tMyMediaPlayer *Player() const { return player_.get(); }
    tLineRerecorder *Recorder() const { return recorder_.get(); }
    bool Recording() const;
    // Top of the line's row in the area, and the row's height.
    int LineTop() const;
    int RowHeight() const;

    void RecordButtonClicked();
    // The area's pointer events, in area coordinates.
    void AreaMouse(QMouseEvent *event);
    void PaintArea(QPainter &painter, const QSize &size);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormCreate();
    void Timer1Timer();
    void Finish(bool ok);
    void LitCountChanged();

    class tMeasure;
    tVocoraData *song_ = nullptr;
    int partIndex_ = 0, line_ = 0;
    QLabel *sText_ = nullptr, *eText_ = nullptr;
    tColour fontColour_ = 0, litColour_ = 0, halfColour_ = 0;
    bool started_ = false;
    tPlayerSettings settings_; // lives as long as the chooser's back ends
    std::unique_ptr<TVideoParent> videoParent_;
    std::unique_ptr<tMyMediaPlayer> player_;
    std::unique_ptr<tHeardMedia> media_;
    std::unique_ptr<tLineRerecorder> recorder_;
    tBitmap bitmap_;
    std::unique_ptr<tCanvas> canvas_;
    tUnicodeFontEngine engine_;
    std::unique_ptr<tMeasure> measure_;
};

// The area the line is drawn on; hands its events to the form.
} // namespace vocora
