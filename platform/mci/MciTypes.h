#pragma once
// What the media device layer shares with its callers: its error, its modes,
// rectangles and the display surface that video frames go to.

#include "platform/Rect.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace vocora::mci {

// A failed device command. The text is the device's error text, as a caller
// shows it after its own lead-in ("Error opening file: ...").
class tMciError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class tMciMode { NotReady, Stopped, Playing, Paused, Seeking, Open };

// One decoded picture in 32-bit BGRX (byte order B, G, R, X), rows packed.
struct tVideoFrame {
    int Width = 0, Height = 0;
    std::vector<uint8_t> Pixels; // Width * Height * 4
    int64_t TimeMs = 0;
};

// Where a device shows its video: a window of the layer above. Present is
// called from the device's video thread; implementations hand the frame over
// to their own thread themselves.
class tDisplaySurface {
public:
    virtual ~tDisplaySurface() = default;
    // The frame to show, and the rectangle of the surface it fills.
    virtual void Present(const tVideoFrame &frame, const tMyRect &destination) = 0;
};

} // namespace vocora::mci
