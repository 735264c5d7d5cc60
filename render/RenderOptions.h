#pragma once
// The user's settings that lyric rendering reads, filled by the caller (the
// playback window or a tool) from the settings record; the renderer never
// reads the settings store itself. IntelliCrop and Clock are set by whoever
// drives the frames.

#include "platform/Bitmap.h"

#include <cstdint>
#include <functional>

namespace vocora {

inline constexpr int32_t kMinEarlyMs = 100;
inline constexpr int32_t kDefaultBounceHeightPerMille = 80;

struct tRenderOptions {
    int32_t Early = 800;      // MiscSettings\Early, never below kMinEarlyMs
    int32_t AddPixels = 0;    // MiscSettings\AddPixels
    int32_t Bounce = 8;       // glyphs per bounce
    int32_t BounceHeightinPercent = kDefaultBounceHeightPerMille; // per mille of the bounce base
    bool TrueBounce = true;
    int32_t LeadIN = 500, LeadOut = 500, ScrollTime = 2000, MinTimePlay = 2000;
    bool ShowFirstLine = false;
    bool SkipBlankLines = false;
    bool RemoveLyricsAtSongEnd = true;
    bool MultiLineDisplay = true;
    bool FadeinPreview = true;
    bool FLTL = true;
    bool PreviewEnabled = false; // PreviewMode\Enabled
    bool HalfSize = true;
    bool BlendBG = false;
    int32_t PrevAlign = 1;
    bool PrevDefPos = true;
    bool NiceWordwrap = true;
    int32_t EndEarlyMax = 50, EndEarlyMin = 30;
    tPixelFormat Working = tPixelFormat::pf24bit;

    // The end margin of every line in ms (the frame composer measures it).
    int32_t IntelliCrop = 30;
    // The clock of the ball's spin and squash frames; the tick count when empty.
    std::function<int64_t()> Clock;

    int32_t EffectiveEarly() const { return Early < kMinEarlyMs ? kMinEarlyMs : Early; }
    int32_t EffectiveBounceHeight() const
    {
        return BounceHeightinPercent <= 0 ? kDefaultBounceHeightPerMille : BounceHeightinPercent;
    }
    int64_t Now() const;
};

// The options of the program's own playback, filled by the application from
// its settings (the working pixel format taken for a 24-bit screen).
tRenderOptions &CurrentRenderOptions();

} // namespace vocora
