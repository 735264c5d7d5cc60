// Every transition half-way and every title effect mid-way, each as one
// panel of a sheet. The frames must differ from both ends; with
// VOCORA_CONTACT_SHEETS naming a folder the sheets are written there as PNG
// files to be looked at.

#include "document/GraphicsImporter.h"
#include "render/KaraokeTitle.h"
#include "render/Transitions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace vocora;

namespace {

// Each sheet row also holds 14 rows above its panels for the label, added to the panel height and
// the gap.
constexpr int32_t kPanelW = 192, kPanelH = 108, kGap = 4;

// Outgoing: warm diagonal stripes; incoming: a cool grid.
tBitmap Outgoing()
{
    tBitmap b(kPanelW, kPanelH);
    for (int y = 0; y < kPanelH; ++y)
        for (int x = 0; x < kPanelW; ++x)
            b.SetPixel(x, y, ((x + y) / 12) % 2 ? RGB(230, 120, 40) : RGB(250, 200, 60));
    return b;
}

tBitmap Incoming()
{
    tBitmap b(kPanelW, kPanelH);
    for (int y = 0; y < kPanelH; ++y)
        for (int x = 0; x < kPanelW; ++x)
            b.SetPixel(x, y, (x % 24 < 3 || y % 24 < 3) ? RGB(240, 240, 255) : RGB(30, uint8_t(60 + y), 160));
    return b;
}

// Walks only a's size, so callers pass bitmaps of the same size and pixel format.
bool SameBitmaps(const tBitmap &a, const tBitmap &b)
{
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x)
            if (a.RawPixel(x, y) != b.RawPixel(x, y))
                return false;
    return true;
}

void Label(tBitmap &sheet, int32_t x, int32_t y, const std::string &text)
{
    tLogFont font;
    font.Height = 12;
    tCanvas canvas(&sheet, font);
    canvas.FontColour = RGB(255, 255, 255);
    canvas.Transparent = false;
    canvas.BrushColour = 0;
    // Widens each byte to one UTF-16 unit, which works for the plain ASCII labels built here.
    std::u16string wide(text.begin(), text.end());
    canvas.TextOut(x, y, wide);
}

void Save(const tBitmap &sheet, const char *name)
{
    // Without the variable the sheets are still built and checked, but nothing is written.
    if (const char *folder = std::getenv("VOCORA_CONTACT_SHEETS")) {
        ASSERT_TRUE(SaveBitmapAsPng(sheet, std::filesystem::path(folder) / name));
    }
}

} // namespace

TEST(ContactSheet, TransitionsHalfWay)
{
    const tBitmap F = Outgoing(), T = Incoming();
    constexpr int kColumns = 6;
    // Six columns by four rows gives room for 24 panels. Each row is a panel, a gap and a 14-pixel
    // label strip.
    tBitmap sheet(kColumns * (kPanelW + kGap), 4 * (kPanelH + kGap + 14));
    std::vector<std::string> names;
    TransitionNames(names, nullptr);
    // Transitions are numbered from 1, so names is indexed by n and panel n goes to slot n - 1.
    // For example, n = 7 lands in column 0 of row 1.
    for (int n = 1; n <= kLastTransition; ++n) {
        tBitmap O(kPanelW, kPanelH);
        // At progress 0.5 the output has to differ from both the outgoing and the incoming
        // picture.
        Transition(F, T, O, n, 0.5, tPixelFormat::pf24bit);
        EXPECT_FALSE(SameBitmaps(O, F)) << names[n];
        EXPECT_FALSE(SameBitmaps(O, T)) << names[n];
        const int32_t x = ((n - 1) % kColumns) * (kPanelW + kGap), y = ((n - 1) / kColumns) * (kPanelH + kGap + 14);
        sheet.Draw(x, y + 14, O);
        Label(sheet, x, y, std::to_string(n) + " " + names[n]);
    }
    Save(sheet, "transitions.png");
}

TEST(ContactSheet, TitleEffectsMidWay)
{
    constexpr int32_t kW = 320, kH = 200, kColumns = 5;
    tVocoraData song;
    song.SetSongName("Moonlight Road");
    song.SetSongArtist("The Quiet Ones");
    song.SetSongYear("1999");
    song.Multibyte = 0;
    song.TitleEffectSpeed = 3; // reveals take 2250 ms, scrolls 4500 ms
    song.TitleFadeIn = 1;
    song.BackgroundEnabled = 0;
    song.BackgroundColour = RGB(20, 30, 90);
    song.TitleFont.Name.Set("Arial");
    song.TitleFont.Size = 22;
    song.TitleFont.Colour = RGB(255, 230, 120);
    song.TitleFont.Style = kFontBold;
    song.PlayWidth = kW;
    // Three rows of five panels, one panel for each title effect.
    tBitmap sheet(kColumns * (kW + kGap), 3 * (kH + kGap + 14));
    for (int effect = 0; effect < kTitleEffectCount; ++effect) {
        song.TitleEffect = uint8_t(effect);
        // Scrolls take 4500 ms at speed 3 and are sampled at 2250 ms. Every other effect takes
        // 2250 ms and is sampled at 1125 ms, so each one is caught half-way.
        const bool scroll = effect >= kTitleScrollTop && effect <= kTitleScrollRight;
        tBitmap frame;
        EXPECT_FALSE(RenderTitleAt(song, scroll ? 2250 : 1125, frame, kW, kH, tPixelFormat::pf24bit));
        tBitmap plain(kW, kH);
        // The reference is the background fill alone, so the frame has to carry some title ink.
        plain.Fill(song.BackgroundColour);
        EXPECT_FALSE(SameBitmaps(frame, plain)) << effect;
        const int32_t x = (effect % kColumns) * (kW + kGap), y = (effect / kColumns) * (kH + kGap + 14);
        sheet.Draw(x, y + 14, frame);
        Label(sheet, x, y, "effect " + std::to_string(effect));
    }
    Save(sheet, "title-effects.png");
}
