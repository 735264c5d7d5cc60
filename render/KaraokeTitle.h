#pragma once
// The title screen: the song's name, artist and year centred over the song's
// background, brought on by one of thirteen effects (optionally fading in),
// held for a second, then faded out (or removed) over 765 ms.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"
#include "platform/Canvas.h"
#include "render/ChangesList.h"

#include <array>
#include <functional>
#include <string>

namespace vocora {

inline constexpr int kTitleEffectCount = 13;
inline constexpr int32_t kTitleHoldMs = 1000;

enum tTitleEffectNumber : int {
    kTitleNone = 0,
    kTitleRevealTop,
    kTitleRevealBottom,
    kTitleRevealLeft,
    kTitleRevealRight,
    kTitleRevealVertically,
    kTitleRevealHorizontally,
    kTitleRevealCorners,
    kTitleScrollTop,
    kTitleScrollBottom,
    kTitleScrollLeft,
    kTitleScrollRight,
    kTitleStretchOut,
};

class tTitleEffect {
public:
    tTitleEffect();
    tTitleEffect(const tTitleEffect &) = delete;
    tTitleEffect &operator=(const tTitleEffect &) = delete;

    tBitmap Screen, Background, TextBlock, Scratch;
    std::array<std::u16string, 3> Lines; // song name, artist, year
    int32_t BlockWidth = 0, BlockHeight = 0;
    int Effect = 0;
    int SpeedFactor = 1;
    int32_t DesignWidth = 0;
    bool RightToLeft = false, FadeIn = false, FadeOut = false;
    uint32_t StartTick = 0, CompleteTick = 0, FadeStartTick = 0;
    bool Completed = false, FadingOut = false;
    tChangesList Changes;
    tMyRect LastRect;
    // The millisecond clock; TickCount unless a caller drives time itself.
    std::function<uint32_t()> Clock;

    void Prepare(int effect, int speed, bool showPicture, std::string_view pictureFileName,
                 const tStream &pictureStream, tColour backgroundColour, bool rightToLeft, std::u16string_view songName,
                 std::u16string_view artist, std::u16string_view year, uint8_t charset, const tFontRecord &titleFont,
                 bool fadeOut, bool fadeIn, bool maintainAspect, bool tile, int32_t designWidth, int32_t height,
                 int32_t width, tPixelFormat working);
    // Prepare with everything the song holds about its title.
    void PrepareForSong(const tVocoraData &song, int32_t width, int32_t height, tPixelFormat working);

    // Composes one frame into Screen and puts it on canvas (all of it when
    // full, else the changed rectangles). Unless running the effect's clock
    // starts again. True once the fade-out has ended.
    bool Frame(tBitmap &canvas, bool full, bool running);

private:
    struct tPlacement {
        tMyRect Rect;      // part of the block to draw
        int32_t X = 0, Y = 0; // where its top-left corner lands on Screen
        bool Complete = false;
    };
    tPlacement Place(int64_t f) const;
    void LayOutText();
    void DrawText();
    void CompositeText(const tMyRect &rect, uint8_t alpha, int32_t y, int32_t x, bool stretch);

    tCanvas canvas_;
    tColour backgroundColour_ = 0;
    tPixelFormat working_ = tPixelFormat::pf24bit;
};

// The title screen of a song as it stands `ms` after the title began, drawn
// into target (width x height), stepping the effect in frames of `frameMs`.
// True when the title has ended by then.
bool RenderTitleAt(const tVocoraData &song, int32_t ms, tBitmap &target, int32_t width, int32_t height,
                   tPixelFormat working, int32_t frameMs = 20);

} // namespace vocora
