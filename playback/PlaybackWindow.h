#pragma once
// The karaoke screen: a frameless window over the playback monitor that fades
// in, shows the song's title, starts the media and then composes background,
// slides, lyrics and ball frame after frame, copying what changed to the
// screen. The run's states and decisions are a tPlaybackSession's; the window
// drives it from one timer (80 ms between steps, a frame's time in the
// fading, title and playing states), hands it keys and clicks, and draws.

#include "playback/BatchMode.h"
#include "playback/LyricsOverlayForm.h"
#include "playback/PlaybackControls.h"
#include "playback/PlaybackOptions.h"
#include "playback/PlaybackSession.h"
#include "players/MyMediaPlayer.h"
#include "render/KaraokeScreen.h"
#include "render/KaraokeTitle.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "ui/XPForm.h"

class QLabel;

namespace vocora {

class TLyricsoverlayForm;
class TPlaybackControls;
class TVideoParent;
class tVocoraData;

// The player label of the controls (untranslated pieces go through `tr`).
QString PlayerLabel(bool stepMode, uint8_t playerId, bool overlaySurface, bool newerWMPControl);
// The video's picture fitted into a rectangle, centred (320 x 240 when the
// size is unknown).
tMyRect FitVideo(int videoWidth, int videoHeight, const tMyRect &bounds);
// The panel text of the frame statistics.
QString FrameRateText(int shownFps, tPixelFormat working, int64_t averagePrep, int intelliCrop);

// Makes the back ends a playback window plays with (tests put in their own).
using tBackEndFactory = std::function<std::vector<std::unique_ptr<tPlayer>>(const tPlayerEnvironment &)>;

class TPlaybackWnd : public tXPForm, private tSessionView {
    Q_OBJECT
public:
    explicit TPlaybackWnd(QWidget *parent = nullptr, tBackEndFactory backEnds = {});
    ~TPlaybackWnd() override;

    // Plays the song: kPlayEnded, kPlaySkipped or kPlayStopped.
    int Run(tVocoraData &song, int32_t startPosition, bool stepMode, bool allowSkip);

    // Keys, clicks and the controls window's buttons arrive here.
    void Command(int command);
    void FormKeyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat = false);
    void FormClick();

    int State() const { return session_ ? session_->State() : kStateShowing; }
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
    void StarterTimer();
    void ScheduleTick(int64_t due);
    bool StepMode() const { return session_ && session_->StepMode(); }
    bool ShowsVideo() const;
    void Present(const tChangesList &changes, bool full);
    void PresentOverlay(const tChangesList &changes, bool full);
    void PresentTitle(bool full);
    void AfterFrame();
    tVideoMode ChooseVideoMode();
    void Note(const std::string &entry);
    void SetUpScreen();

    // What the session asks of the window.
    void StateEntered(int state) override;
    void EventRaised(tExternalEvent event) override;
    void ShowStatus(const std::string &text) override;
    void ShowControlsState(int shown) override;
    void ShowTempoControls(bool visible) override;
    void ShowTempo(const std::string &text) override;
    void ShowKeyControls(bool visible) override;
    void ShowKey(const std::string &text) override;
    void ShowProgress(int32_t position, int32_t length) override;
    void ShowError(const std::string &text, const std::string &caption) override;
    void PrepareTitle() override;
    void MediaOpened(bool opened) override;
    void PrepareBackground() override;
    void Fade(int alpha) override;
    bool TitleFrame(bool full) override;
    void TitleFinished() override;
    void MediaStarting() override;
    void MediaStarted() override;
    void PlayingBegins() override;
    void DrawFrame(bool full, int32_t mediaTime) override;
    void FrameDone() override;
    bool AdvanceLines() override;
    void RebuildLyrics() override;
    void PlaySoundEffect(const std::string &file) override;
    void CloseWindow(int result) override;

    tBackEndFactory backEnds_;
    tPlayerSettings playerSettings_;
    tRenderOptions options_;
    tVocoraData *song_ = nullptr;
    std::unique_ptr<tMyMediaPlayer> player_;
    std::unique_ptr<tSessionMedia> media_;
    std::unique_ptr<tPlaybackSession> session_;
    std::unique_ptr<TVideoParent> videoParent_, hiddenParent_;
    QWidget *hidden_ = nullptr;
    tTitleEffect title_;
    std::unique_ptr<tKaraokeScreen> screen_;
    QPointer<TPlaybackControls> controls_;
    QPointer<TLyricsoverlayForm> overlay_;
    QLabel *fps_ = nullptr;
    QTimer starter_;
    QElapsedTimer clock_; // the session's clock
    tMyRect videoRect_;
    tKaraokeScreenSetup screenSetup_;
    tMyRect slideArea_;
    bool allowSkip_ = false;
    bool formShown_ = false, cursorHidden_ = false;
    int64_t frameCount_ = 0, framesShown_ = 0;
    QElapsedTimer frameTick_;
    int lastFps_ = 0;
    std::vector<uint8_t> picture_; // the overlay surface with the video in it
};

} // namespace vocora
