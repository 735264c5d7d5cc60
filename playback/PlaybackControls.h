#pragma once
// The floating control panel of a playback ("Vocora Playback Controls"): what
// is playing, the progress and the playback window's state, and buttons for
// start/pause, rewind, tempo, skip and exit. It lives on the control monitor
// in one of two layouts, full in the program's frame or shrunk to a speech
// bubble (MiscSettings\ShrinkPlaybackControls).

#include "playback/PlaybackSession.h"
#include "ui/FullSkinnedForm.h"
#include "ui/SkinnedForm.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace vocora {

// The controls' time label: position and length as "mm:ss" each, joined by "/"
// ("01:05/03:20"). Minutes count modulo 100; a negative time shows as 0.
QString PlaybackTimeText(int32_t positionMs, int32_t lengthMs);

class TPlaybackControls : public tFullSkinnedForm {
    Q_OBJECT
public:
    explicit TPlaybackControls(QWidget *parent = nullptr);

    // The playback window's command handler; the buttons do nothing while empty.
    std::function<void(int command)> OnCommand;
    // Every key pressed in the window goes here.
    std::function<void(QKeyEvent *)> OnKey;
    // Set before the window is shown: the skip button is there only then.
    bool AllowSkip = false;

    QLabel *StatusText = nullptr;
    QWidget *InfoPanel = nullptr;
    QLabel *AlbumName = nullptr;
    QLabel *ArtistName = nullptr;
    QLabel *SongName = nullptr;
    QLabel *SongYear = nullptr;
    QLabel *SongPlayer = nullptr;
    QProgressBar *Progress = nullptr;
    QLabel *Time = nullptr;
    QWidget *ControlsPanel = nullptr;
    QLabel *Sp = nullptr;
    QToolButton *Slower = nullptr;
    QToolButton *Faster = nullptr;
    QWidget *KeyPanel = nullptr;
    QLabel *KeyValue = nullptr;
    QToolButton *KeyDown = nullptr;
    QToolButton *KeyUp = nullptr;
    QToolButton *Runn = nullptr;
    QToolButton *Rewind = nullptr;
    QToolButton *Skipbutton = nullptr;
    QToolButton *Abort = nullptr;
    QToolButton *Shrink = nullptr;
    QToolButton *HelpButton = nullptr;
    QWidget *Ctrls = nullptr;
    QLabel *Tagline = nullptr;

    // Puts the text into StatusText and paints it at once.
    void SetStatus(const QString &text);
    // The playback window's state (kPausedState while paused) decides which
    // buttons show and what the start button says.
    void ShowState(int state);
    int ShownState() const { return shownState_; }

    void SetSongDetails(const QString &album, const QString &artist, const QString &songName, const QString &year);
    void SetPlayerName(const QString &text);
    // The song's reading order for its labels.
    void SetReadingOrder(bool rightToLeft);
    // The bar runs to the length; the time label is rewritten only when its
    // text changes.
    void SetProgress(int32_t positionMs, int32_t lengthMs);
    // Step mode: the bar alone shows the line reached of the song's lines.
    void SetLineProgress(int32_t position, int32_t count);
    void SetTempoText(const QString &text);
    // The tempo buttons are there only when the back end can change the rate.
    void ShowTempoControls(bool show);
    // The key beside the tempo ("0", "+2"), with its buttons where the back end
    // can change it.
    void SetKeyText(const QString &text);
    void ShowKeyControls(bool show);

    // Reads the monitors afresh and centres the window on the control monitor.
    void PlaceOnControlMonitor();
    // Lays the window out by MiscSettings\ShrinkPlaybackControls and places it.
    void LayOut();
    bool IsShrunk() const { return shrunk_; }

    void RunnClicked();
    void ShrinkClicked();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Closing the shown window while Abort is there stops the playback.
    void closeEvent(QCloseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void FormCreate();
    QToolButton *MakeButton(const char *name, const QString &caption, const QString &hint);
    QLabel *MakeLabel(QWidget *parent, const char *name, const QString &text);
    void LayOutFull();
    void LayOutShrunk();
    void PlaceButtonRow(QPoint start, int height, const std::array<int, 4> &designWidths);
    void PlaceDetails(int left, int top, int captionWidth, int valueWidth, int rowHeight);
    void Send(int command);

    int shownState_ = -1;
    bool shrunk_ = false;
    bool skipUsed_ = false;
    QLabel *captions_[5] = {};
    QLabel *tempoCaption_ = nullptr;
    QLabel *keyCaption_ = nullptr;
    bool keysShown_ = false;
    QLabel *progressCaption_ = nullptr;
};

} // namespace vocora
