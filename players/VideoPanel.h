#pragma once
// The panel a video back end shows its picture on, seen from the plain C++
// side: the window layer implements it (players/TVideoPanel), and an
// off-screen panel keeps the picture in memory where there is no screen.

#include "document/Records.h"
#include "platform/mci/MciTypes.h"

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace vocora {

struct tRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const tRect &) const = default;
};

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
    virtual void SetBounds(const tRect &bounds) = 0;
    virtual tRect ClientRect() const = 0;
    virtual void Repaint() = 0;
    virtual void SetHiddenCursor() = 0;
    // Called after the panel's size changed.
    std::function<void()> OnResize;
};

using tVideoPanelFactory = std::function<std::unique_ptr<tVideoPanel>()>;

// A panel with no window: it composes the picture into memory, where tests and
// the command-line tool look at it.
class tOffscreenVideoPanel : public tVideoPanel {
public:
    void Present(const mci::tVideoFrame &frame, const mci::tMciRect &destination) override;
    void SetParent(tVideoParent *parent) override;
    void SetColour(tColour colour) override;
    void SetBounds(const tRect &bounds) override;
    tRect ClientRect() const override;
    void Repaint() override;
    void SetHiddenCursor() override;

    tVideoParent *Parent() const;
    tRect Bounds() const;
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
    tRect Bounds_;
    bool CursorHidden_ = false;
    mci::tVideoFrame Frame_;
    mci::tMciRect Destination_;
    int Frames_ = 0;
    int Repaints_ = 0;
};

} // namespace vocora
