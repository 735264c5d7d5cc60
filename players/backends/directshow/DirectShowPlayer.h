#pragma once
// The DirectShow back end (identifier 5): media files through the filter
// graph of platform/gst, shown in a video window whose canvas takes the lyrics
// straight over the picture (overlay mode), or letter-boxed inside a panel of
// its own when there is no picture to lay the lyrics on.

#include "platform/gst/FilterGraph.h"
#include "players/Player.h"
#include "players/OverlaySurface.h"

#include <memory>
#include <mutex>

namespace vocora {

// The colour the video window treats as "show the video here".
inline constexpr tColour kOverlayColorKey = 0x00100010;

// The video window as the window layer sees it: where it sits, what it holds.
struct tVideoWindow {
    tVideoParent *Parent = nullptr; // null while inside the letter-box panel or detached
    bool InLetterBoxPanel = false;
    tColour Colour = 0;
    tMyRect Bounds;                   // in pixels of its parent (or of the panel)
    bool CursorHidden = false;
    tOverlaySurface Canvas{kOverlayColorKey};
};

// Plays no CDs: no CD part.
class tDirectShowPlayer : public tPlayer, public tPlayerVideo, public tPlayerRate, public tPlayerKey {
public:
    // `engine` chooses the sound output (its OnFrame belongs to the back end).
    explicit tDirectShowPlayer(const tPlayerEnvironment &env, gst::tGraphOptions engine = {});
    ~tDirectShowPlayer() override;

    bool IsAvailable() override;
    bool OpenFile(const std::string &fileName, tVideoParent *parent, tColour background) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    int32_t GetPosition() override;
    int32_t GetLength() override;
    void SetPosition(int32_t position) override;
    bool IsPlaying() override;
    bool IsPaused() override;
    tPlayerVideo *Video() override { return this; }
    tPlayerRate *Rate() override { return this; }
    tPlayerKey *Key() override { return this; }

    void SetVideoRect(const tMyRect &rect) override;
    void RefreshVideo() override;
    void HideCursor() override;
    int VideoWidth() override { return VideoWidth_; }
    int VideoHeight() override { return VideoHeight_; }
    tOverlaySurface *OverlayDC() override;
    tColour OverlayColorKey() override { return kOverlayColorKey; }

    bool CanChangeRate() override;
    void SetRate(double rate) override;
    double GetRate() override;

    bool CanChangeKey() override;
    void SetKey(int semitones) override;
    int GetKey() override { return Key_; }

    // For the playback window: the video's fitted rectangle in a window of
    // this size. It paints the colour key inside and its background outside.
    tMyRect VideoArea(int width, int height) const;

    // Off: the letter-box layout even where the overlay could be used.
    bool OverlayAllowed = true;

    // What lies beneath, for the window layer and tests.
    const tVideoWindow &VideoWindow() const { return Window_; }
    tOverlaySurface &Canvas() { return Window_.Canvas; }
    tVideoPanel &LetterBoxPanel() { return *Panel_; }
    bool LetterBoxPanelVisible() const { return PanelVisible_; }
    gst::tFilterGraph *Graph() { return Graph_.get(); }

private:
    void AttachGraph();
    void SizeEvent(long code, int64_t param1, int64_t param2);
    void RenderAndPreRoll(const std::string &fileName);
    void ShowLetterBoxPanel(bool visible, tVideoParent *parent);
    void UpdateRoute();
    void FrameDecoded(const mci::tVideoFrame &frame);

    tPlayerEnvironment Env_;
    std::unique_ptr<tVideoPanel> Panel_;
    bool PanelVisible_ = false;
    tVideoWindow Window_;
    std::unique_ptr<gst::tFilterGraph> Graph_; // null when the engine is missing
    int VideoWidth_ = 320, VideoHeight_ = 240;

    // Where decoded frames go; read on the engine's thread.
    struct tRoute {
        bool Attached = false;
        bool LetterBox = false;
        tMyRect Destination;
    };
    std::mutex RouteLock_;
    tRoute Route_;
    int Key_ = 0; // semitones; a new file plays in its own key
};

} // namespace vocora
