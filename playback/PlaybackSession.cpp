/*
 * Runs one song as a state machine driven by the caller's clock: Begin opens the media and gives
 * the first due time, then each Tick runs one Step of the current state and gives the next due
 * time or kNoTick. Every move between states goes through SetState, which clears entered_ so that
 * a state's first step can do its one-time work, ends any fade, remembers the media position when
 * playing ends, and tells the view. Commands, keys and clicks mostly set flags or call SetState,
 * and the next tick acts on them. Close runs once, and Finish gives the result after the caller's
 * loop.
 */
#include "playback/PlaybackSession.h"

#include "playback/BatchMode.h"
#include "services/Translation.h"

#include <algorithm>
#include <cmath>

namespace vocora {
namespace {

// The media time of step mode, where every line counts as due.
constexpr int32_t kStepModeTime = 999999999;

} // namespace

std::string TempoText(double rate)
{
    // Rates are stepped in tenths; round away the binary fraction's error
    // before cutting off the decimals.
    const double percent = std::round((rate - 1.0) * 100.0 * 1e6) / 1e6;
    return std::to_string(static_cast<int>(std::trunc(percent))) + "%";
}

std::string KeyText(int semitones)
{
    // Zero shows as "0", and negatives already carry their "-" from to_string.
    return semitones > 0 ? "+" + std::to_string(semitones) : std::to_string(semitones);
}

double SteppedRate(double rate, bool faster)
{
    // At the limits the step is cut short, e.g. 4.45 one step faster gives 4.5, not 4.55.
    return faster ? std::min(kMaxRate, rate + kRateStep) : std::max(kMinRate, rate - kRateStep);
}

tSessionSetup SessionSetup(const tPlaybackOptions &options, int32_t startPosition, bool stepMode, bool allowSkip)
{
    tSessionSetup setup;
    setup.StartPosition = startPosition;
    setup.StepMode = stepMode;
    setup.AllowSkip = allowSkip;
    setup.DelayWait = options.DelayWait;
    setup.TitleClickWait = options.TitleClickWait;
    setup.ExternalControls = options.ExternalControls;
    setup.SoundEffects = options.SoundEffects;
    // Step mode draws at a fixed media time, so latency is dropped there; otherwise it is clamped
    // to -500..500 ms. Key and KeyChosen stay at their defaults for the caller to fill.
    setup.AudioLatencyMs = stepMode ? 0 : std::clamp(options.AudioLatencyMs, kMinAudioLatencyMs, kMaxAudioLatencyMs);
    return setup;
}

tPlaybackSession::tPlaybackSession(tSessionMedia &media, tSessionView &view, tSessionSetup setup)
    : media_(media), view_(view), setup_(std::move(setup))
{
    // A negative start becomes 0, which StartMedia treats as no seek.
    setup_.StartPosition = std::max(0, setup_.StartPosition);
}

int64_t tPlaybackSession::Begin(int64_t now)
{
    Status(Translate("Preparing title") + "...");
    view_.PrepareTitle();
    Status(Translate("Opening media for playback") + "...");
    bool opened = true;
    // Step mode opens no media yet counts as opened; mediaOpen_ then stays false.
    if (!setup_.StepMode) {
        opened = media_.Open();
        mediaOpen_ = opened;
    }
    view_.MediaOpened(opened);
    if (opened) {
        view_.ShowTempoControls(!setup_.StepMode && media_.CanChangeRate());
        ShowTempo();
        const bool keys = !setup_.StepMode && media_.CanChangeKey();
        // A saved key is applied only when it is nonzero and the back end can change keys, clamped
        // into -6..6.
        if (keys && setup_.Key != 0)
            media_.SetKey(std::clamp(setup_.Key, kMinSongKey, kMaxSongKey));
        view_.ShowKeyControls(keys);
        ShowKey();
        Status(Translate("Preparing background for playback") + "...");
        view_.PrepareBackground();
    } else {
        view_.ShowError(Translate("There was an error starting the media for this karaoke") + "\n" +
                            media_.TakeLastError(),
                        Translate("Error"));
        // The failure path goes straight to closing, so the first Tick runs Close.
        SetState(kStateClosing);
    }
    return now + kStarterMs;
}

bool tPlaybackSession::FrameState() const
{
    // The three states that draw a frame on every step.
    return state_ == kStateShowing || state_ == kStateTitle || state_ == kStatePlaying;
}

int64_t tPlaybackSession::Tick(int64_t now)
{
    if (closing_ || state_ >= kStateClosed)
        return kNoTick;
    const int before = state_;
    try {
        Step(now);
    } catch (...) {
        // A failing step must not take the karaoke screen down.
    }
    if (closing_ || state_ >= kStateClosed)
        return kNoTick;
    // A frame loop keeps the frame pace; a state just entered waits for the
    // starter like any other step.
    return now + (state_ == before && FrameState() ? kFramePeriodMs : kStarterMs);
}

void tPlaybackSession::Step(int64_t now)
{
    // Each state's one-time work is keyed on entered_, which SetState clears on every move.
    switch (state_) {
    case kStateShowing:
        if (!entered_) {
            entered_ = true;
            view_.StateEntered(state_);
            Status(Translate("Showing playback screen"));
            Raise(tExternalEvent::ScreenAppears);
            fading_ = true;
            fadeStart_ = now;
        }
        FadeFrame(now);
        return;
    case kStateDelayWait:
    case kStateTitleWait:
        // Only a click moves on from here; kCommandContinue can also move these states directly.
        if (clicked_) {
            clicked_ = false;
            SetState(state_ == kStateDelayWait ? kStatePrepareTitle : kStateStarting);
        }
        return;
    case kStatePrepareTitle:
        Status(Translate("Preparing Title"));
        view_.PrepareTitle();
        SetState(kStateTitle);
        return;
    case kStateTitle:
        if (!entered_) {
            entered_ = true;
            Status(Translate("Showing Karaoke Title"));
            titleFull_ = true;
        }
        TitleFrame();
        return;
    case kStateStarting:
        StartMedia();
        return;
    case kStatePlaying:
        PlayFrame();
        return;
    case kStateStepping:
        StepLine();
        return;
    case kStateClosing:
        Close();
        return;
    default:
        return;
    }
}

void tPlaybackSession::FadeFrame(int64_t now)
{
    // The opacity rises by one step every 2 ms of the caller's clock: 300 ms after the start gives
    // 150, and 510 ms or more gives 255, which ends the fade.
    const int alpha = static_cast<int>(std::clamp<int64_t>((now - fadeStart_) / 2, 0, kOpaque));
    if (alpha >= kOpaque)
        fading_ = false;
    view_.Fade(alpha);
    view_.FrameDone();
    // A command during the frame may have moved on already.
    if (state_ != kStateShowing || fading_)
        return;
    if (setup_.DelayWait) {
        Status(Translate("Waiting for you to click to continue"));
        // A click made during the fade is dropped, so it cannot pass the wait at once.
        clicked_ = false;
        SetState(kStateDelayWait);
    } else {
        SetState(kStatePrepareTitle);
    }
}

void tPlaybackSession::TitleFrame()
{
    // The first title frame is drawn full (titleFull_ is set on entering the state), later ones
    // are not.
    const bool done = view_.TitleFrame(titleFull_);
    titleFull_ = false;
    view_.FrameDone();
    if (state_ != kStateTitle || !done)
        return;
    view_.TitleFinished();
    if (setup_.StepMode) {
        Status(Translate("Click to advance a line in the song"));
        SetState(kStateStepping);
        // Step mode's first lines are drawn at once, at its fixed media time.
        view_.DrawFrame(true, MediaTime());
    } else if (setup_.TitleClickWait) {
        Status(Translate("Waiting for you to click to continue"));
        clicked_ = false;
        SetState(kStateTitleWait);
    } else {
        SetState(kStateStarting);
    }
}

void tPlaybackSession::StartMedia()
{
    Status(Translate("Starting media") + "...");
    view_.MediaStarting();
    Raise(tExternalEvent::SongStarts);
    media_.Play();
    // Seeks only for a start position above 0, playing again after the seek.
    if (setup_.StartPosition > 0) {
        media_.SetPosition(setup_.StartPosition);
        media_.Play();
    }
    view_.MediaStarted();
    Status(Translate("Playing Karaoke") + "...");
    SetState(kStatePlaying);
}

void tPlaybackSession::PlayFrame()
{
    if (!entered_) {
        entered_ = true;
        // On the first frame only: a full redraw, and the length read once for the progress bar.
        view_.DrawFrame(true, MediaTime());
        view_.PlayingBegins();
        length_ = media_.Length();
    }
    // One look at the media a frame: the picture, the end and the progress
    // all follow the same reading. A paused song has not ended.
    const bool running = media_.IsPlaying() || media_.IsPaused();
    const int32_t position = running ? media_.Position() : lastPosition_;
    // Lyrics lag the media by the latency, e.g. media at 10000 ms with 200 ms latency draws for
    // 9800, while the progress bar gets the raw 10000.
    view_.DrawFrame(false, position - setup_.AudioLatencyMs);
    if (!running) {
        // A media that has stopped by itself ends the song; this last frame skips FrameDone.
        SetState(kStateClosing);
        return;
    }
    lastPosition_ = position;
    view_.ShowProgress(position, length_);
    view_.FrameDone();
}

void tPlaybackSession::StepLine()
{
    // Acts only when a click, Enter or kCommandNextLine has set advanceLine_, one line per
    // request.
    if (!advanceLine_)
        return;
    advanceLine_ = false;
    if (!view_.AdvanceLines()) {
        SetState(kStateClosing);
        return;
    }
    view_.DrawFrame(true, MediaTime());
}

void tPlaybackSession::Close()
{
    if (closing_)
        return;
    closing_ = true;
    Status(Translate("Closing") + "...");
    // SongStops is raised before the media stops, and the window closes last with the result.
    Raise(tExternalEvent::SongStops);
    media_.Stop();
    media_.Close();
    mediaOpen_ = false;
    Status(Translate("Closing Playback Window") + "...");
    view_.CloseWindow(Result());
}

void tPlaybackSession::CloseRequested()
{
    if (closing_)
        return;
    // Sets state_ directly rather than through SetState, so Close follows without any view
    // notification of the state.
    state_ = kStateClosing;
    Close();
}

int tPlaybackSession::Result() const
{
    // Skipped is checked before stopped; with neither, the song ended by itself.
    return skipped_ ? kPlaySkipped : stopped_ ? kPlayStopped : kPlayEnded;
}

int tPlaybackSession::Finish()
{
    // The result is taken before the state changes; the media is stopped again and
    // ScreenDisappears is the last event.
    const int result = Result();
    state_ = kStateClosed;
    view_.StateEntered(state_);
    media_.Stop();
    Raise(tExternalEvent::ScreenDisappears);
    return result;
}

int32_t tPlaybackSession::MediaTime()
{
    // Step mode's huge constant makes every line count as due.
    if (setup_.StepMode)
        return kStepModeTime;
    // Uses the same position rule as PlayFrame, falling back to the last position once the media
    // is neither playing nor paused.
    const int32_t position = media_.IsPlaying() || media_.IsPaused() ? media_.Position() : lastPosition_;
    return position - setup_.AudioLatencyMs;
}

void tPlaybackSession::SetState(int state)
{
    if (fading_ && state != kStateShowing) {
        fading_ = false;
        view_.Fade(kOpaque);
    }
    if (state_ == kStatePlaying && state != kStatePlaying)
        lastPosition_ = media_.Position();
    state_ = state;
    entered_ = false;
    view_.StateEntered(state);
    // The shown state follows the real state, so any paused display is dropped.
    shownState_ = state;
    view_.ShowControlsState(state);
}

void tPlaybackSession::Status(const std::string &text)
{
    view_.ShowStatus(text);
}

void tPlaybackSession::Raise(tExternalEvent event)
{
    // The view hears of the event first, then it goes out through the external controls.
    view_.EventRaised(event);
    RaiseExternalEvent(setup_.ExternalControls, event);
}

void tPlaybackSession::ShowTempo()
{
    view_.ShowTempo(TempoText(media_.Rate()));
}

void tPlaybackSession::ChangeTempo(bool faster)
{
    // The rate is read back from the media each time and moved by one 0.1 step.
    media_.SetRate(SteppedRate(media_.Rate(), faster));
    ShowTempo();
}

void tPlaybackSession::ShowKey()
{
    // A back end that cannot change keys always shows "0".
    view_.ShowKey(KeyText(media_.CanChangeKey() ? media_.Key() : 0));
}

void tPlaybackSession::ChangeKey(int step)
{
    if (setup_.StepMode || !media_.CanChangeKey())
        return;
    const int key = std::clamp(media_.Key() + step, kMinSongKey, kMaxSongKey);
    // E.g. key 6 plus one step clamps to 6; nothing changes and KeyChosen is not called.
    if (key == media_.Key())
        return;
    media_.SetKey(key);
    ShowKey();
    // KeyChosen gets each new key so the caller can keep it for the song.
    if (setup_.KeyChosen)
        setup_.KeyChosen(key);
}

void tPlaybackSession::Rewind()
{
    // A paused song is sought back to 0 and stays paused; a playing one pauses for the seek and
    // resumes.
    const bool paused = media_.IsPaused();
    if (!paused)
        media_.Pause();
    media_.SetPosition(0);
    view_.RebuildLyrics();
    view_.DrawFrame(true, MediaTime());
    if (!paused)
        media_.Play();
}

void tPlaybackSession::Command(int command)
{
    // Once closing or closed, every command is ignored.
    if (state_ > kStateStepping)
        return;
    switch (command) {
    case kCommandPlay:
        // Before the song starts, play and pause would start the music under
        // the title, ahead of its moment.
        if (state_ < kStateStarting)
            break;
        media_.Play();
        // Play restores the real state on the controls, and Pause shows kPausedState.
        shownState_ = state_;
        view_.ShowControlsState(state_);
        break;
    case kCommandPause:
        if (state_ < kStateStarting)
            break;
        media_.Pause();
        shownState_ = kPausedState;
        view_.ShowControlsState(kPausedState);
        break;
    case kCommandStop:
        stopped_ = true;
        SetState(kStateClosing);
        break;
    case kCommandSkip:
        skipped_ = true;
        SetState(kStateClosing);
        break;
    case kCommandFaster:
    case kCommandSlower:
        ChangeTempo(command == kCommandFaster);
        break;
    case kCommandKeyUp:
    case kCommandKeyDown:
        ChangeKey(command == kCommandKeyUp ? 1 : -1);
        break;
    case kCommandContinue:
        // Continue does anything only in the two wait states.
        if (state_ == kStateDelayWait)
            SetState(kStatePrepareTitle);
        else if (state_ == kStateTitleWait)
            SetState(kStateStarting);
        break;
    case kCommandNextLine:
        advanceLine_ = true;
        break;
    case kCommandRewind:
        if (state_ == kStatePlaying)
            Rewind();
        break;
    default:
        break;
    }
}

void tPlaybackSession::KeyDown(uint16_t shortcut, bool autoRepeat)
{
    // The masked key picks the action, while sound effects below match the full shortcut with its
    // shift flags.
    const uint16_t key = shortcut & kShortcutKeyMask;
    // A held key repeats only the tempo steps: a held Enter would otherwise
    // pause and play over and over.
    if (autoRepeat && key != kKeyUp && key != kKeyDown)
        return;
    switch (key) {
    case kKeyEnter:
        // Enter follows what the controls show: a wait continues, paused plays, anything else
        // pauses; in stepping it advances a line, and once closing it does nothing.
        if (state_ < kStateStepping)
            Command(shownState_ == kStateDelayWait || shownState_ == kStateTitleWait ? kCommandContinue
                    : shownState_ == kPausedState                                 ? kCommandPlay
                                                                                  : kCommandPause);
        else if (state_ == kStateStepping)
            advanceLine_ = true;
        return;
    case kKeyEscape:
        Command(kCommandStop);
        return;
    case kKeySpace:
        // Space skips only a playlist's song.
        if (setup_.AllowSkip)
            Command(kCommandSkip);
        return;
    case kKeyLeft:
        Command(kCommandRewind);
        return;
    case kKeyUp:
        Command(kCommandFaster);
        return;
    case kKeyDown:
        Command(kCommandSlower);
        return;
    case kKeyPageUp:
        Command(kCommandKeyUp);
        return;
    case kKeyPageDown:
        Command(kCommandKeyDown);
        return;
    default:
        // A shortcut of 0 never looks for a sound effect.
        if (shortcut == 0)
            return;
        if (const tSoundEffect *effect = FindSoundEffect(setup_.SoundEffects, shortcut))
            view_.PlaySoundEffect(effect->Filename);
        return;
    }
}

void tPlaybackSession::Click()
{
    // clicked_ is consumed by the wait states; in stepping a click also advances one line.
    clicked_ = true;
    if (state_ == kStateStepping)
        advanceLine_ = true;
}

} // namespace vocora
