/*
 * Builds a song in memory for the renderer tests and measures ink on bitmaps. SetUpSong resets the
 * song-wide and part fields the tests rely on, then appends the given lines with fixed colours and
 * timings and returns the part. InkOf counts pixels of one exact colour and their outermost
 * columns.
 */
#pragma once
// A small song built in memory for the lyric renderer's tests: one part in
// a plain font, distinct colours for each look, lines with timings.

#include "document/VocoraData.h"
#include "platform/Bitmap.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace vocora::test {

inline constexpr tColour kBack = RGB(0, 0, 64), kNormal = RGB(255, 255, 255), kSung = RGB(255, 0, 0),
                         kFormatting = RGB(0, 255, 0);
inline constexpr int32_t kBandWidth = 800, kBandHeight = 200;

struct tFixtureLine {
    std::string Text;
    int32_t Start;
    // Each pair becomes one timing handed to AddTiming: the count of characters sung and the
    // offset.
    std::initializer_list<std::pair<uint8_t, uint16_t>> Timings; // (characters sung, offset)
};

inline tLyricsData &SetUpSong(tVocoraData &song, uint8_t textMode, std::initializer_list<tFixtureLine> lines,
                              int partIndex = 0)
{
    song.BackgroundColour = kBack;
    song.PlayWidth = kBandWidth;
    song.PlayHeight = 600;
    song.Multibyte = false;
    song.RightToLeft = false;
    song.MultiLineMode = 1;
    // Adds parts until partIndex exists and keeps any earlier parts.
    while (song.Count() <= partIndex)
        song.AddPart();
    tLyricsData &part = *song.GetPart(partIndex);
    part.LyricsFont.Name.Set("Liberation Sans");
    part.LyricsFont.Size = 24;
    part.LyricsFont.Style = 0;
    part.TextMode = textMode;
    part.TextFormat = 0;
    part.BallKind = 0;
    part.CustomBall.Enabled = 0;
    part.CustomAnimation.Enabled = 0;
    part.InstrumentalAnimation = 0;
    part.Underline = 0;
    part.LyricsPosition = 0;
    part.StartOffset = 0;
    // Lines are appended, so a second call on the same part adds to the lines it already holds.
    for (const auto &l : lines) {
        auto *line = part.AddLine();
        line->SetText(l.Text);
        line->StartTime = l.Start;
        line->NormalColour = kNormal;
        line->HighlightColour = kSung;
        line->HighlightBackColour = kBack;
        line->FormattingColour = kFormatting;
        line->HighlightFormattingColour = kFormatting;
        for (auto [count, offset] : l.Timings)
            line->AddTiming({count, offset});
    }
    return part;
}

// Columns holding a colour inside rows [top, bottom).
struct tInk {
    // The starting values mean a colour that is absent gives Count 0 with Left greater than Right.
    int32_t Count = 0, Left = INT32_MAX, Right = -1; // Right inclusive
};
// Matches the colour exactly, so blended edge pixels of other shades are not counted. Count is
// pixels, not columns.
inline tInk InkOf(const tBitmap &b, tColour c, int32_t top = 0, int32_t bottom = -1)
{
    tInk ink;
    // A negative bottom means scan to the bitmap's full height.
    if (bottom < 0)
        bottom = b.Height();
    for (int32_t y = top; y < bottom; ++y)
        for (int32_t x = 0; x < b.Width(); ++x)
            if (b.Pixel(x, y) == c) {
                ++ink.Count;
                ink.Left = std::min(ink.Left, x);
                ink.Right = std::max(ink.Right, x);
            }
    return ink;
}

} // namespace vocora::test
