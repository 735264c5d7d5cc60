#pragma once
// The karaoke screen: a frameless window over the playback monitor that fades
// in, shows the song's title, starts the media and then composes background,
// slides, lyrics and ball frame after frame, copying what changed to the
// screen. One 80 ms timer drives its state machine; the title and playing
// states run their frame loops inside one timer event and let the events
// through between frames, so keys, clicks and the controls window still work.

#include "playback/BatchMode.h"
#include "playback/PlaybackControls.h"
#include "playback/LyricsOverlayForm.h"
#include "players/MyMediaPlayer.h"
#include "render/KaraokeScreen.h"
#include "render/KaraokeTitle.h"
#include "playback/PlaybackOptions.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLabel;

namespace vocora {

class TLyricsoverlayForm;
class TPlaybackControls;
class TVideoParent;
class tVocoraData;
enum class tExternalEvent : int;

// The window's states.
enum : int {
    kStateShowing = 0,    // fading in
    kStateDelayWait = 1,  // waiting for a click before the title
    kStatePrepareTitle = 2,
    kStateTitle = 3,
    kStateTitleWait = 4,  // waiting for a click after the title
    kStateStarting = 5,
    kStatePlaying = 6,
    kStateStepping = 7,   // step mode: one line a click
    kStateClosing = 8,
    kStateClosed = 10,
};

inline constexpr double kMaxRate = 4.5, kMinRate = 0.4, kRateStep = 0.1;

// "10%" for rate 1.1, "-10%" for 0.9: whole percents away from normal speed.
QString TempoText(double rate);
// The rate after one step faster (or slower), kept within kMinRate..kMaxRate.
double SteppedRate(double rate, bool faster);
// The player label of the controls (untranslated pieces go through `tr`).
QString PlayerLabel(bool stepMode, uint8_t playerId, bool overlaySurface);
// The video's picture fitted into a rectangle, centred (320 x 240 when the
// size is unknown).
tMyRect FitVideo(int videoWidth, int videoHeight, const tMyRect &bounds);
// The panel text of the frame statistics.
QString FrameRateText(int shownFps, tPixelFormat working, int64_t averagePrep, int intelliCrop);

// Makes the back ends a playback window plays with (tests put in their own).
using tBackEndFactory = std::function<std::vector<std::unique_ptr<tPlayer>>(const tPlayerEnvironment &)>;

class TPlaybackWnd : public QDialog {
    Q_OBJECT
public:
    explicit TPlaybackWnd(QWidget *parent = nullptr, tBackEndFactory backEnds = {});
    ~TPlaybackWnd() override;

    // Plays the song: kPlayEnded, kPlaySkipped or kPlayStopped.
    int Run(tVocoraData &song, int32_t startPosition, bool stepMode, bool allowSkip);

    // Keys, clicks and the controls window's buttons arrive here.
    void Command(int command);
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void FormClick();

    int State() const { return state_; }
    // The run as it happened: each state entered ("0", "2", ...) and each
    // external-control event raised (by name), in order; and the status texts.
    std::vector<std::string> Trail;
    std::vector<QString> StatusTrail;
    // Plays a sound effect without waiting for it (the audio output's).
    std::function<bool(const std::string &file)> PlaySound;
    // Called with every entry of the trail as it happens.
    std::function<void(const std::string &entry)> OnTrail;

    tMyMediaPlayer *Player() { return player_.get(); }
    TPlaybackControls *Controls() { return controls_; }
    TLyricsoverlayForm *Overlay() { return overlay_; }
    tKaraokeScreen &Screen() { return *screen_; }
    const tBitmap &BackBuffer() const { return screen_->BackBuffer(); }
    QLabel *FrameRatePanel() const { return fps_; }
    tMyRect VideoRect() const { return videoRect_; }
    int IntelliCrop() const { return options_.IntelliCrop; }
    int64_t AveragePrepTime() const;
    int LastFps() const { return lastFps_; }
    // Frames presented since the window opened.
    int64_t FramesShown() const { return framesShown_; }

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void FormShow();
    void PlaceOnPlaybackMonitor();
    void SetState(int state);
    void SetStatus(const QString &text);
    void StarterTimer();
    void Step();
    void FadeIn();
    void RunTitle();
    void StartMedia();
    void PlayLoop();
    void StepLine();
    void Close();
    void DrawFrame(bool full, int32_t mediaTime);
    void Present(const tChangesList &changes, bool full);
    void PresentOverlay(const tChangesList &changes, bool full);
    void PresentTitle(bool full);
    void AfterFrame();
    void Yield(const QElapsedTimer &frameClock);
    int32_t MediaTime();
    tVideoMode ChooseVideoMode();
    void PrepareTitle();
    void Raise(tExternalEvent event);
    void Note(const std::string &entry);
    void SetUpScreen();
    void ShowTempo();
    void RebuildParts();
    void PlaySoundEffect(int key, Qt::KeyboardModifiers modifiers);

    tBackEndFactory backEnds_;
    tPlayerSettings playerSettings_;
    tRenderOptions options_;
    tVocoraData *song_ = nullptr;
    std::unique_ptr<tMyMediaPlayer> player_;
    std::unique_ptr<TVideoParent> videoParent_, hiddenParent_;
    QWidget *hidden_ = nullptr;
    tTitleEffect title_;
    std::unique_ptr<tKaraokeScreen> screen_;
    QPointer<TPlaybackControls> controls_;
    QPointer<TLyricsoverlayForm> overlay_;
    QLabel *fps_ = nullptr;
    QTimer starter_;
    tMyRect videoRect_;
    tKaraokeScreenSetup screenSetup_;
    tMyRect slideArea_;
    int32_t startPosition_ = 0;
    bool stepMode_ = false, allowSkip_ = false;
    bool clicked_ = false, advanceLine_ = false, titleDone_ = false;
    int32_t lastPosition_ = 0;
    bool stopped_ = false, skipped_ = false;
    int state_ = kStateShowing;
    bool formShown_ = false, closing_ = false, mediaOpen_ = false, cursorHidden_ = false;
    int64_t frameCount_ = 0, framesShown_ = 0;
    QElapsedTimer frameTick_;
    int lastFps_ = 0;
    std::vector<uint8_t> picture_; // the overlay surface with the video in it
};

} // namespace vocora
