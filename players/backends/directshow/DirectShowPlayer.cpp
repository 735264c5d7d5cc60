/*
 * Drives a gst filter graph as the DirectShow player and routes its decoded frames. Frames arrive
 * on the engine's thread through FrameDecoded, which reads a route under RouteLock_ that points
 * either into the overlay canvas or into the letter-box panel. UpdateRoute recomputes it whenever
 * the window's bounds, the panel's visibility or the video's size change. OpenFile tries the
 * overlay first and, when OverlayDC gives no canvas, renders the file again into the panel.
 */
#include "players/backends/directshow/DirectShowPlayer.h"

#include <chrono>
#include <thread>

namespace vocora {
namespace {

// Graph positions count 100 ns units, so 12,345,678 units are 1,234 ms.
constexpr int64_t k100NsPerMs = 10000;
// Until the caller places them, panel and window wait off the parent's corner.
constexpr tMyRect kPanelOffScreen = {-100, -100, -80, -80};
constexpr tMyRect kWindowOffScreen = {-10, -10, -5, -5};
constexpr tMyRect kWindowInPanelOffScreen = {-100, -100, -90, -80};
// The pre-roll asks for more than the graph's full volume; the graph clamps it.
constexpr int kPreRollVolume = 16383;
// Stop asks again while the graph winds down, this many times at most.
constexpr int kStopRequests = 50;
constexpr auto kStopRetryDelay = std::chrono::milliseconds(10);

} // namespace

tDirectShowPlayer::tDirectShowPlayer(const tPlayerEnvironment &env, gst::tGraphOptions engine)
    : tPlayer(kPlayerDirectShow, env), Env_(env)
{
    // Without a factory the panel is an off-screen one, so there is a panel even with no window
    // layer.
    Panel_ = Env_.PanelFactory ? Env_.PanelFactory() : std::make_unique<tOffscreenVideoPanel>();
    Panel_->SetParent(nullptr); // hidden until a letter-boxed video needs it
    if (gst::EngineAvailable()) {
        // Frames reach FrameDecoded on the engine's thread; they are dropped until AttachGraph
        // marks the route attached.
        engine.OnFrame = [this](const mci::tVideoFrame &frame) { FrameDecoded(frame); };
        Graph_ = std::make_unique<gst::tFilterGraph>(std::move(engine));
        AttachGraph();
    }
}

tDirectShowPlayer::~tDirectShowPlayer()
{
    Close();
}

bool tDirectShowPlayer::IsAvailable()
{
    return Graph_ != nullptr;
}

bool tDirectShowPlayer::CanChangeRate()
{
    return Graph_ != nullptr;
}

tOverlaySurface *tDirectShowPlayer::OverlayDC()
{
    // The canvas is offered only while overlay is allowed, the file has video and the panel is
    // hidden; OpenFile takes a null answer as the cue for the letter-box layout.
    const bool overlayVisible = OverlayAllowed && Graph_ && Graph_->HasVideo();
    return overlayVisible && !PanelVisible_ ? &Window_.Canvas : nullptr;
}

tMyRect tDirectShowPlayer::VideoArea(int width, int height) const
{
    return FitRect({0, 0, VideoWidth_, VideoHeight_}, {0, 0, width, height});
}

// The window takes the graph's frames and its size events.
void tDirectShowPlayer::AttachGraph()
{
    Graph_->OnEvent = [this](long code, int64_t p1, int64_t p2) { SizeEvent(code, p1, p2); };
    {
        std::lock_guard lock(RouteLock_);
        Route_.Attached = true;
    }
    UpdateRoute();
}

void tDirectShowPlayer::SizeEvent(long code, int64_t param1, int64_t)
{
    if (code != gst::kEventVideoSizeChanged)
        return;
    // param1 packs the width into its low 16 bits and the height into the next 16: 0x01E00280
    // gives 640 by 480.
    VideoWidth_ = int(param1 & 0xFFFF);
    VideoHeight_ = int((param1 >> 16) & 0xFFFF);
    UpdateRoute();
}

// Where frames go and at what size: into the canvas at the fitted video area,
// or into the letter-box panel at the window's place there.
void tDirectShowPlayer::UpdateRoute()
{
    const tMyRect &b = Window_.Bounds;
    tMyRect destination;
    // In the panel the window was already fitted to the video by SetVideoRect, so frames fill it;
    // in overlay mode the canvas takes the window's whole size and the picture only its fitted
    // area.
    if (PanelVisible_) {
        destination = b;
    } else {
        Window_.Canvas.Resize(b.Width(), b.Height());
        destination = VideoArea(b.Width(), b.Height());
    }
    {
        // Written under the lock because FrameDecoded reads the route on the engine's thread.
        std::lock_guard lock(RouteLock_);
        Route_.LetterBox = PanelVisible_;
        Route_.Destination = destination;
    }
    if (Graph_)
        Graph_->SetFrameSize(destination.Width(), destination.Height());
}

void tDirectShowPlayer::FrameDecoded(const mci::tVideoFrame &frame)
{
    // Holding the lock while presenting keeps UpdateRoute and Close from changing the route
    // mid-frame; once Close has cleared Attached, frames are dropped.
    std::lock_guard lock(RouteLock_);
    if (!Route_.Attached)
        return;
    if (Route_.LetterBox)
        Panel_->Present(frame, Route_.Destination);
    else
        Window_.Canvas.Present(frame, Route_.Destination);
}

void tDirectShowPlayer::ShowLetterBoxPanel(bool visible, tVideoParent *parent)
{
    PanelVisible_ = visible;
    Panel_->SetParent(visible ? parent : nullptr);
}

int32_t tDirectShowPlayer::GetPosition()
{
    if (!Graph_)
        return 0;
    Graph_->DispatchEvents();
    int64_t position = 0;
    if (!Graph_->GetCurrentPosition(position))
        return 0;
    return SongTime(int32_t(position / k100NsPerMs));
}

int32_t tDirectShowPlayer::GetLength()
{
    int64_t duration = 0;
    if (!Graph_ || !Graph_->GetDuration(duration))
        return 0;
    return SongTime(int32_t(duration / k100NsPerMs));
}

void tDirectShowPlayer::SetPosition(int32_t position)
{
    if (Graph_)
        Graph_->SetCurrentPosition(int64_t(EngineTime(position)) * k100NsPerMs);
}

void tDirectShowPlayer::SetVideoRect(const tMyRect &rect)
{
    if (PanelVisible_) {
        Panel_->SetBounds(rect);
        // With the panel shown, the rectangle places the panel, and the window is fitted to the
        // video inside the panel's client area.
        Window_.Bounds = FitRect({0, 0, VideoWidth_, VideoHeight_}, Panel_->ClientRect());
    } else {
        Window_.Bounds = rect;
    }
    UpdateRoute();
}

void tDirectShowPlayer::RefreshVideo()
{
    if (PanelVisible_)
        Panel_->Repaint();
}

void tDirectShowPlayer::Play()
{
    if (Graph_)
        Graph_->Play();
}

void tDirectShowPlayer::Pause()
{
    if (Graph_)
        Graph_->Pause();
}

void tDirectShowPlayer::Stop()
{
    if (!Graph_)
        return;
    Graph_->SetActive(false);
    auto running = [this] {
        const auto state = Graph_->State();
        return state == gst::tGraphState::Paused || state == gst::tGraphState::Playing;
    };
    // Stop is asked until it succeeds or the graph is uninitialised, then asked again while the
    // graph still reports paused or playing; at 50 tries of 10 ms, each loop waits at most about
    // half a second.
    for (int i = 0; i < kStopRequests && Graph_->State() != gst::tGraphState::Uninitialised && !Graph_->Stop(); ++i)
        std::this_thread::sleep_for(kStopRetryDelay);
    for (int i = 0; i < kStopRequests && running(); ++i) {
        std::this_thread::sleep_for(kStopRetryDelay);
        Graph_->Stop();
    }
}

bool tDirectShowPlayer::IsPlaying()
{
    if (!Graph_)
        return false;
    const auto state = Graph_->State();
    return state == gst::tGraphState::Paused || state == gst::tGraphState::Playing;
}

bool tDirectShowPlayer::IsPaused()
{
    return Graph_ && Graph_->State() == gst::tGraphState::Paused;
}

// Render, then run for a moment in silence and pause: the graph waits on its
// first frame with the video's size known. The engine may have moved a few
// milliseconds on by then, so the start is sought again.
void tDirectShowPlayer::RenderAndPreRoll(const std::string &fileName)
{
    Graph_->RenderFile(fileName);
    Key_ = 0;
    // Volume 0 keeps the short run before the pause silent.
    Graph_->SetVolume(0);
    Graph_->Play();
    Graph_->Pause();
    Graph_->SetCurrentPosition(0);
    Graph_->SetVolume(kPreRollVolume);
    Graph_->DispatchEvents();
}

bool tDirectShowPlayer::OpenFile(const std::string &fileName, tVideoParent *parent, tColour background)
{
    if (!Graph_)
        return false;
    // Closing first leaves nothing of the previous file attached; the video size falls back to 320
    // by 240 until a size event arrives.
    Close();
    VideoWidth_ = 320;
    VideoHeight_ = 240;
    try {
        // Panel and window start off screen, so the first render is not seen before the layout is
        // chosen.
        Panel_->SetBounds(kPanelOffScreen);
        Window_.Parent = parent;
        Window_.InLetterBoxPanel = false;
        Window_.Colour = background;
        Graph_->ClearGraph();
        Graph_->SetActive(true);
        AttachGraph();
        SetVideoRect(kWindowOffScreen);
        RenderAndPreRoll(fileName);
        if (OverlayDC()) {
            ShowLetterBoxPanel(false, nullptr);
        } else {
            Panel_->SetColour(background);
            ShowLetterBoxPanel(true, parent);
            Window_.Parent = nullptr;
            Window_.InLetterBoxPanel = true;
            Window_.Bounds = kWindowInPanelOffScreen;
            // The second pass rebuilds the graph from scratch with the route now pointing into the
            // panel, so the file is rendered again for it.
            Graph_->ClearGraph();
            Graph_->SetActive(false);
            Graph_->SetActive(true);
            UpdateRoute();
            RenderAndPreRoll(fileName);
        }
    } catch (const gst::tGraphError &e) {
        LastError = e.what();
        // Nothing half-open stays behind a failed open.
        Close();
        return false;
    }
    return true;
}

void tDirectShowPlayer::Close()
{
    if (!Graph_)
        return;
    Stop();
    Graph_->ClearGraph();
    Graph_->SetActive(false);
    // Detaching OnEvent and the route stops size events and frames from reaching a closed player.
    Graph_->OnEvent = nullptr;
    {
        std::lock_guard lock(RouteLock_);
        Route_.Attached = false;
    }
    Window_.Parent = nullptr;
    Window_.InLetterBoxPanel = false;
    Window_.Canvas.ClearPicture();
    ShowLetterBoxPanel(false, nullptr);
}

void tDirectShowPlayer::SetRate(double rate)
{
    if (Graph_)
        Graph_->SetRate(rate);
}

double tDirectShowPlayer::GetRate()
{
    return Graph_ ? Graph_->Rate() : 0.0;
}

bool tDirectShowPlayer::CanChangeKey()
{
    return Graph_ && Graph_->CanChangePitch();
}

void tDirectShowPlayer::SetKey(int semitones)
{
    // Key_ changes only when the graph accepts the pitch, so GetKey keeps reporting the key in
    // effect.
    if (Graph_ && Graph_->SetPitch(KeyPitchFactor(semitones)))
        Key_ = semitones;
}

void tDirectShowPlayer::HideCursor()
{
    Window_.CursorHidden = true;
}

} // namespace vocora
