#pragma once
// The play engine: one song through the insert-media requester and the
// karaoke window, and the surroundings every playback brings up around
// itself (the playback flag, the black screen behind, the desktop hidden).

#include "playback/PlaybackWindow.h"

#include <functional>
#include <memory>

namespace vocora {

class TPlaybackBG;
class tVocoraData;

// Plays one loaded song: kPlayEnded, kPlaySkipped or kPlayStopped. With
// askForMedia the requester comes first; cancelling it plays nothing (and
// answers kPlayEnded), and it may choose step mode.
int PlayKaraoke(tVocoraData &song, int32_t startPosition, bool askForMedia, bool allowSkip);

// Called with every karaoke window PlayKaraoke makes, before it runs.
void ObservePlaybackWindows(std::function<void(TPlaybackWnd &)> observer);

// Hides (show false) or shows again the desktop's own windows around a
// playback when MiscSettings\Hide Taskbar is on. Our desktops have no
// windows of that kind: the karaoke window stays on top of their panels.
void HideTaskbar(bool show);

// For as long as it lives: InPlaybackMode set, the desktop hidden and, with
// eMultiMon\FullScreen, the black screen behind the karaoke window.
class tPlaybackScene {
public:
    tPlaybackScene();
    ~tPlaybackScene();
    tPlaybackScene(const tPlaybackScene &) = delete;
    tPlaybackScene &operator=(const tPlaybackScene &) = delete;

    TPlaybackBG *Background() const { return background_.get(); }

private:
    std::unique_ptr<TPlaybackBG> background_;
};

// Makes PlayKaraoke the way batch play plays its songs.
void InstallPlayEngine();

} // namespace vocora
