#pragma once
// One run of a song on the karaoke screen, without the screen: the states
// from fading in to closing with their status texts, the commands, keys and
// clicks, step mode, the tempo, the end of the song and the four
// external-control moments. The caller's clock drives it: each Tick performs
// one step of the current state (one frame in the fading, title and playing
// states) and says when the next one is due, so the karaoke window runs it
// from its timer and tests run it in simulated time. It reaches the media and
// the screen only through the two small interfaces below.

#include "playback/ExternalControl.h"
#include "playback/PlaybackOptions.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace vocora {

// The session's states.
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

// The commands of keys, clicks and the controls window's buttons.
enum : int {
    kCommandPlay = 0,
    kCommandPause = 1,
    kCommandStop = 2,
    kCommandSkip = 3,
    kCommandFaster = 4,
    kCommandSlower = 5,
    kCommandContinue = 6,
    kCommandNextLine = 7,
    kCommandRewind = 8,
    kCommandKeyUp = 9,
    kCommandKeyDown = 10,
};

// The state the controls show while the media is paused.
inline constexpr int kPausedState = 20;

// The starter's pace in the waiting states, and the frame pace of the
// fading, title and playing states (the screen's rate: drawing faster shows
// nothing more and takes the processor from the media engine).
inline constexpr int kStarterMs = 80;
inline constexpr int kFramePeriodMs = 16;
inline constexpr int kOpaque = 255;

inline constexpr double kMaxRate = 4.5, kMinRate = 0.4, kRateStep = 0.1;

// "10%" for rate 1.1, "-10%" for 0.9: whole percents away from normal speed.
std::string TempoText(double rate);
// The key in semitones from the recording's own, and how the controls show
// it: "0", "+2", "-3".
inline constexpr int kMinSongKey = -6, kMaxSongKey = 6;
std::string KeyText(int semitones);
// The rate after one step faster (or slower), kept within kMinRate..kMaxRate.
double SteppedRate(double rate, bool faster);

// The song's media as the session uses it.
class tSessionMedia {
public:
    virtual ~tSessionMedia() = default;
    // Opens the song's media; on failure TakeLastError says why.
    virtual bool Open() = 0;
    virtual std::string TakeLastError() = 0;
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual void Close() = 0;
    virtual int32_t Position() = 0;
    virtual void SetPosition(int32_t ms) = 0;
    virtual int32_t Length() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsPaused() = 0;
    virtual bool CanChangeRate() = 0;
    virtual double Rate() = 0;
    virtual void SetRate(double rate) = 0;
    // The key in semitones, where the back end can change it.
    virtual bool CanChangeKey() { return false; }
    virtual int Key() { return 0; }
    virtual void SetKey(int) {}
};

// The screen and the controls as the session drives them. Texts are UTF-8
// and already translated.
class tSessionView {
public:
    virtual ~tSessionView() = default;
    // Every state entered, and every external-control event as it is sent.
    virtual void StateEntered(int state) = 0;
    virtual void EventRaised(tExternalEvent event) = 0;
    // The controls window: its status line, the state it shows (the state,
    // or kPausedState while paused), the tempo.
    virtual void ShowStatus(const std::string &text) = 0;
    virtual void ShowControlsState(int shown) = 0;
    virtual void ShowTempoControls(bool visible) = 0;
    virtual void ShowTempo(const std::string &text) = 0;
    // The key display and its buttons, beside the tempo's.
    virtual void ShowKeyControls(bool) {}
    virtual void ShowKey(const std::string &) {}
    virtual void ShowProgress(int32_t position, int32_t length) = 0;
    virtual void ShowError(const std::string &text, const std::string &caption) = 0;

    virtual void PrepareTitle() = 0;
    // The media's open has been tried (step mode counts as opened without
    // media): the player label and, when it opened, where the video goes.
    virtual void MediaOpened(bool opened) = 0;
    virtual void PrepareBackground() = 0;

    // The window's opacity while fading in, kOpaque when done.
    virtual void Fade(int alpha) = 0;
    // One title frame: true once the title effect has finished.
    virtual bool TitleFrame(bool full) = 0;
    // The title's last frame; the video waits out of sight.
    virtual void TitleFinished() = 0;
    // Around the media's start: the video's place, then its activation.
    virtual void MediaStarting() = 0;
    virtual void MediaStarted() = 0;
    // The frame loop of playing begins: frame statistics restart.
    virtual void PlayingBegins() = 0;
    virtual void DrawFrame(bool full, int32_t mediaTime) = 0;
    // After each frame of the fading, title and playing loops.
    virtual void FrameDone() = 0;
    // Step mode: every part one line on; false when a part went past its last.
    virtual bool AdvanceLines() = 0;
    // The media went back to 0: the lyrics start over.
    virtual void RebuildLyrics() = 0;
    virtual void PlaySoundEffect(const std::string &file) = 0;
    // The window closes with kPlayEnded, kPlaySkipped or kPlayStopped.
    virtual void CloseWindow(int result) = 0;
};

struct tSessionSetup {
    int32_t StartPosition = 0; // negative counts as 0
    bool StepMode = false;     // no media, one line a click
    bool AllowSkip = false;    // a playlist's song: Space skips it
    bool DelayWait = false;    // a click before the title
    bool TitleClickWait = false; // a click after the title
    int32_t AudioLatencyMs = 0;  // the lyrics are drawn this much behind the media
    int Key = 0;                 // the song's key as last chosen, in semitones
    std::function<void(int key)> KeyChosen; // keeps a new key for the song
    tExternalControlOptions ExternalControls;
    std::vector<tSoundEffect> SoundEffects;
};

// The session's setup for a song from the playback options.
tSessionSetup SessionSetup(const tPlaybackOptions &options, int32_t startPosition, bool stepMode, bool allowSkip);

// The answer of Begin and Tick when no further tick is wanted.
inline constexpr int64_t kNoTick = -1;

class tPlaybackSession {
public:
    tPlaybackSession(tSessionMedia &media, tSessionView &view, tSessionSetup setup);

    // The window's first showing: prepares the title and opens the media
    // (failing that, says so and goes to closing). Returns when the first
    // tick is due on the caller's clock.
    int64_t Begin(int64_t now);
    // One step of the current state at `now` (ms, the caller's clock).
    // Returns when the next tick is due, or kNoTick once the session closes.
    int64_t Tick(int64_t now);

    void Command(int command);
    // A key as its shortcut code (key code in the low byte, shift flags
    // above); `autoRepeat` for a held key's repeats.
    void KeyDown(uint16_t shortcut, bool autoRepeat);
    void Click();
    // The window is being closed from outside: the closing step, at once.
    void CloseRequested();
    // After the window's modal loop: the result, with the media stopped and
    // the last event sent.
    int Finish();

    int State() const { return state_; }
    int ShownState() const { return shownState_; }
    bool MediaOpen() const { return mediaOpen_; }
    bool StepMode() const { return setup_.StepMode; }
    // The time the lyrics are drawn for.
    int32_t MediaTime();

private:
    void SetState(int state);
    void Status(const std::string &text);
    void Raise(tExternalEvent event);
    void Step(int64_t now);
    void FadeFrame(int64_t now);
    void TitleFrame();
    void StartMedia();
    void PlayFrame();
    void StepLine();
    void Close();
    void Rewind();
    void ChangeTempo(bool faster);
    void ShowTempo();
    void ChangeKey(int step);
    void ShowKey();
    int Result() const;
    bool FrameState() const;

    tSessionMedia &media_;
    tSessionView &view_;
    tSessionSetup setup_;
    int state_ = kStateShowing;
    int shownState_ = -1;
    bool entered_ = false; // the current state's first step has run
    bool fading_ = false;
    int64_t fadeStart_ = 0;
    bool titleFull_ = true;
    int32_t length_ = 0;
    int32_t lastPosition_ = 0;
    bool clicked_ = false, advanceLine_ = false;
    bool stopped_ = false, skipped_ = false;
    bool mediaOpen_ = false, closing_ = false;
};

} // namespace vocora
