/*
 * Plays one song: optionally asks the media requester first, then builds a TPlaybackWnd on the
 * stack, hands it to any observer set through ObservePlaybackWindows and runs it for the result.
 * tPlaybackScene brackets a playback: its constructor sets the playback flag and shows the
 * full-screen background, and its destructor undoes them in reverse. InstallPlayEngine registers
 * PlayKaraoke through InstallPlayKaraoke.
 */
#include "playback/PlayEngine.h"

#include "playback/BatchMode.h"
#include "ui/ScreenMonitors.h"
#include "playback/PlaybackBackground.h"
#include "players/InsertMediaDialog.h"
#include "playback/PlaybackOptions.h"
#include "services/ProgramInfo.h"

namespace vocora {

namespace {
std::function<void(TPlaybackWnd &)> &Observer()
{
    // A function-local static exists before its first use, whatever order statics start in;
    // setting a new observer replaces the old one.
    static std::function<void(TPlaybackWnd &)> observer;
    return observer;
}
} // namespace

void ObservePlaybackWindows(std::function<void(TPlaybackWnd &)> observer)
{
    Observer() = std::move(observer);
}

int PlayKaraoke(tVocoraData &song, int32_t startPosition, bool askForMedia, bool allowSkip)
{
    bool stepMode = false;
    if (askForMedia) {
        const tMediaRequest request = RequestMedia(song, true, false);
        if (!request.Play)
            return kPlayEnded;
        stepMode = request.StepMode;
    }
    TPlaybackWnd window;
    if (Observer())
        Observer()(window);
    return window.Run(song, startPosition, stepMode, allowSkip);
}

void HideTaskbar(bool)
{
    // Nothing to do whatever MiscSettings\Hide Taskbar says: see the header.
}

tPlaybackScene::tPlaybackScene()
{
    ProgramStatus().InPlaybackMode = true;
    if (PlaybackOptions().FullScreen) {
        background_ = std::make_unique<TPlaybackBG>(PlaybackOptions().Background);
        background_->show();
    }
    HideTaskbar(false);
}

tPlaybackScene::~tPlaybackScene()
{
    HideTaskbar(true);
    // The background goes before the flag is cleared, the reverse of the constructor's order.
    background_.reset();
    ProgramStatus().InPlaybackMode = false;
}

void InstallPlayEngine()
{
    InstallPlayKaraoke([](tVocoraData &song, int startPosition, bool askForMedia, bool allowSkip) {
        return PlayKaraoke(song, startPosition, askForMedia, allowSkip);
    });
}

} // namespace vocora
