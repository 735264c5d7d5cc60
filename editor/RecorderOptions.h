#pragma once
// What the timing recorder reads from the user's settings. The application
// fills this record from its settings and installs where the recorder's own
// changes (the Auto-Pause box, the keyboard mode) are kept.

#include "document/Records.h"

#include <functional>
#include <string>

namespace vocora {

// The key that taps by default: Space (a Qt key code).
inline constexpr int kDefaultTapKey = 0x20;

struct tRecorderOptions {
    // Timings Editor Font: the lyrics' font; its colour is the sung colour.
    std::string FontName = "Arial";
    tColour SungColour = 0x00FFFF;
    int FontSize = 19;
    int FontAttributes = 0; // bold 1, italic 2, underline 4, strike-out 8
    int FontCharset = 0;
    tColour UnsungColour = 255; // Timings Editor Font\AltColor
    bool AutoPause = false;     // MiscSettings\AutoPause
    // Recording with the keyboard instead of the mouse, and its tap key.
    bool TapMode = false;       // MiscSettings\RecordByTaps
    int TapKey = kDefaultTapKey; // MiscSettings\RecordTapKey
    bool operator==(const tRecorderOptions &) const = default;
};

tRecorderOptions &RecorderOptions();

// Keeps a change the recorder made to its options (the application writes it
// into its settings and saves them). Nothing is kept until one is set.
using tRecorderOptionsSaver = std::function<void(const tRecorderOptions &)>;
void SetRecorderOptionsSaver(tRecorderOptionsSaver saver);
void SaveRecorderOptions();

} // namespace vocora
