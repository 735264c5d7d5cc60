#pragma once
// The panel a video back end shows its picture on, seen from the plain C++
// side: the window layer implements it (players/TVideoPanel), and an
// off-screen panel keeps the picture in memory where there is no screen.

#include "document/Records.h"
#include "platform/mci/MciTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vocora {

// The control a video surface is put in (the playback window, a hidden
// control, a dialog's preview area). Its window-layer subclass holds the widget.
class tVideoParent {
public:
    virtual ~tVideoParent() = default;
};

class tVideoPanel : public mci::tDisplaySurface {
public:
    // Puts the panel into a parent (null takes it out and hides it).
    virtual void SetParent(tVideoParent *parent) = 0;
    virtual void SetColour(tColour colour) = 0;
    // In pixels of the parent.
    virtual void SetBounds(const tMyRect &bounds) = 0;
    virtual tMyRect ClientRect() const = 0;
    virtual void Repaint() = 0;
    virtual void SetHiddenCursor() = 0;
    // An X11 window inside the panel, for an engine that draws into it
    // itself; 0 where there is none (no window system, or another one than
    // X11). It takes the bounds given by SetNativeBounds (in pixels of the
    // panel; the whole panel until then), the panel's colour around it.
    virtual int64_t NativeWindow() { return 0; }
    virtual void SetNativeBounds(const tMyRect &) {}
    // Called after the panel's size changed.
    std::function<void()> OnResize;
};

using tVideoPanelFactory = std::function<std::unique_ptr<tVideoPanel>()>;

// A panel with no window: it composes the picture into memory, where tests and
// the command-line tool look at it.
class tOffscreenVideoPanel : public tVideoPanel {
public:
    void Present(const mci::tVideoFrame &frame, const tMyRect &destination) override;
    void SetParent(tVideoParent *parent) override;
    void SetColour(tColour colour) override;
    void SetBounds(const tMyRect &bounds) override;
    tMyRect ClientRect() const override;
    void Repaint() override;
    void SetHiddenCursor() override;

    tVideoParent *Parent() const;
    tMyRect Bounds() const;
    bool CursorHidden() const;
    // The panel as it would show now: BGRX, ClientRect's size, the background
    // colour around the picture's destination.
    std::vector<uint8_t> Snapshot() const;
    int FramesPresented() const;
    int Repaints() const;

private:
    mutable std::mutex Lock_;
    tVideoParent *Parent_ = nullptr;
    tColour Colour_ = 0;
    tMyRect Bounds_;
    bool CursorHidden_ = false;
    mci::tVideoFrame Frame_;
    tMyRect Destination_;
    int Frames_ = 0;
    int Repaints_ = 0;
};

} // namespace vocora
