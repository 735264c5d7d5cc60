/*
 * Checks how pictures become backgrounds and how the slide show picks and draws them.
 * RenderPicture and RenderPictureFromStream fill a target bitmap by tiling, keeping aspect or
 * stretching, and fall back to the background colour. tSlideShowhandler orders a song's slides and
 * resolves their transitions in Prepare, then draws the frame for a song time in DrawBackground.
 * The SlideSong fixture gives every slide test the same pictures by index: 0 red, 1 green and 2
 * undecodable. Slides must be added before Prepare, because Prepare reads the slide list and fills
 * the handler's Pictures.
 */
#include "render/KaraokeBackground.h"
#include "render/Transitions.h"
#include "render/SlideShowHandler.h"

#include "testsupport/PictureFixtures.h"

#include <gtest/gtest.h>

using namespace vocora;

namespace {

// The fixture's frame and the width and height passed to Prepare both use this size, so the slide
// pictures are scaled to the whole frame.
constexpr int32_t kW = 64, kH = 48;
constexpr tColour kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0), kGreen = RGB(0, 255, 0);

// Builds a solid w x h PNG in colour c, four bytes per pixel with alpha fixed at 255.
tStream Png(int w, int h, tColour c)
{
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {RedOf(c), GreenOf(c), BlueOf(c), 255});
    return test::MakePng(w, h, rgba);
}

// Pictures are indexed in the order they are added, which is how Slide's picture argument refers
// to them.
void AddPicture(tVocoraData &song, const tStream &bytes, const char *name = "p.png")
{
    tPictureRecord record{};
    record.PictureFile.Set(name);
    song.Pictures.AddPicture(record)->Stream = bytes;
}

// The brace order follows tSlideType: picture, transition, tenths, leave flag, start, end. In
// these tests a cleared leave flag removes the slide at its end time, and tenths 5 gives half a
// second of transition.
tSlideType Slide(uint16_t picture, int32_t start, int32_t end, bool leave = true, uint8_t transition = 0,
                 uint8_t tenths = 0)
{
    return {picture, transition, tenths, tFlag(leave), start, end};
}

// A song with a plain blue background, a red and a green picture and one
// that does not decode.
struct SlideSong : ::testing::Test {
    tVocoraData song;
    tSlideShowhandler handler;
    tBitmap frame{kW, kH};
    void SetUp() override
    {
        // With no background picture, a gap between slides shows the fill colour passed to
        // DrawBackground.
        song.BackgroundEnabled = 0;
        song.BackgroundColour = kBlue;
        song.SlideShowEnabled = 1;
        song.FullScreenSlideShow = 1;
        // A zero offset makes the time given to At equal the slide time; the remove test sets 100
        // to shift them apart.
        song.SongTimeOffset = 0;
        song.MaintainBackgroundAspect = 0;
        AddPicture(song, Png(8, 8, kRed));
        AddPicture(song, Png(8, 8, kGreen));
        AddPicture(song, {'n', 'o', 't', ' ', 'p', 'n', 'g'});
    }
    void Prepare(tMyRect slideRect = {})
    {
        handler.Prepare(song, kW, 0, false, slideRect, kH, tPixelFormat::pf24bit);
    }
    // Returns whether the frame changed: true when a slide switches or on each transition step,
    // false when nothing moved.
    bool At(int32_t t) { return handler.DrawBackground(frame, t, RGB(1, 2, 3)); }
};

} // namespace

TEST(KaraokeBackground, RenderPictureModes)
{
    tBitmap source(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            source.SetPixel(x, y, RGB(uint8_t(10 * x), uint8_t(10 * y), 7));
    tBitmap target;
    // Tiling the 3 x 2 source over 7 x 5 repeats it, so target (4, 3) takes source (4 mod 3, 3 mod
    // 2) = (1, 1), and (6, 4) takes (0, 0).
    RenderPicture(source, target, kBlue, false, true, 5, 7);
    ASSERT_EQ(target.Width(), 7);
    EXPECT_EQ(target.Pixel(4, 3), source.Pixel(1, 1)) << "tiled across and down";
    EXPECT_EQ(target.Pixel(6, 4), source.Pixel(0, 0));
    // Keep aspect: a 2:1 picture in a square sits in a centred 10 x 5 band.
    tBitmap wide(4, 2);
    wide.Fill(kRed);
    RenderPicture(wide, target, kBlue, true, false, 10, 10);
    EXPECT_EQ(target.Pixel(5, 0), kBlue);
    EXPECT_EQ(target.Pixel(5, 5), kRed);
    EXPECT_EQ(target.Pixel(5, 9), kBlue);
    RenderPicture(tBitmap(), target, kGreen, false, false, 4, 4);
    EXPECT_EQ(target.Pixel(3, 3), kGreen) << "no source: the background colour";
}

TEST(KaraokeBackground, StreamsThatDoNotMakeAPicture)
{
    tBitmap target;
    // Asking for 16-bit output packs each pixel to 5-6-5, so red comes back only as its 565 round
    // trip.
    EXPECT_TRUE(RenderPictureFromStream(Png(4, 4, kRed), "a.png", target, false, false, 6, 6, kBlue,
                                        tPixelFormat::pf16bit));
    EXPECT_EQ(target.PixelFormat(), tPixelFormat::pf16bit);
    EXPECT_EQ(target.Pixel(2, 2), Unpack565(Pack565(kRed)));
    // Each bad stream makes the call return false, yet still leaves a 6 x 6 target in the
    // background colour.
    for (const tStream &bad : {tStream{0x89, 'P'}, tStream{1, 2, 3, 4, 5}, Png(1, 5, kRed)}) {
        EXPECT_FALSE(RenderPictureFromStream(bad, "a.png", target, false, false, 6, 6, kBlue, tPixelFormat::pf24bit));
        EXPECT_EQ(target.Pixel(5, 5), kBlue);
        EXPECT_EQ(target.Width(), 6);
    }
}

TEST_F(SlideSong, OrderKeepsListOrderForEqualStartsAndDrawsRandom)
{
    song.Slides.AddSlide(Slide(0, 1000, 2000));
    song.Slides.AddSlide(Slide(1, 1000, 2000, true, kRandomTransition));
    song.Slides.AddSlide(Slide(1, 500, 2000, true, 3));
    // Slide 3 names a picture that does not exist, so Order holds only three entries. The rest
    // sort by start time: list index 2 at 500 first, then 0 and 1 in list order.
    song.Slides.AddSlide(Slide(7, 0, 2000)); // no such picture
    // A fixed seed makes the random transition repeatable.
    handler.Random.seed(42);
    Prepare();
    EXPECT_EQ(handler.Order, (std::vector<int>{2, 0, 1}));
    // ResolvedTransition follows Order: entry 0 is the slide with transition 3, and entry 2 is the
    // random one resolved to a real transition.
    ASSERT_EQ(handler.ResolvedTransition.size(), 3u);
    EXPECT_EQ(handler.ResolvedTransition[0], 3);
    EXPECT_EQ(handler.ResolvedTransition[1], 0);
    EXPECT_GE(handler.ResolvedTransition[2], 1);
    EXPECT_LE(handler.ResolvedTransition[2], kLastTransition);
    // Two slides from the same moment: the later one in the list shows.
    At(1500);
    EXPECT_EQ(frame.Pixel(10, 10), kGreen);
}

TEST_F(SlideSong, RemoveAtTimeLeavesTheBackgroundUntilTheNextSlide)
{
    // With offset 100, At(900) checks slide time 1000, the first slide's end, where it is still
    // shown. At(950) checks 1050, after the end; with the leave flag cleared, the fill colour
    // shows.
    song.SongTimeOffset = 100;
    song.Slides.AddSlide(Slide(0, 0, 1000, false));
    song.Slides.AddSlide(Slide(1, 2000, 2500, true));
    Prepare();
    EXPECT_TRUE(At(0));
    EXPECT_EQ(frame.Pixel(0, 0), kRed);
    EXPECT_FALSE(At(900)) << "slide time 1000: still on";
    EXPECT_TRUE(At(950));
    EXPECT_EQ(frame.Pixel(0, 0), RGB(1, 2, 3)) << "no background picture: the fill colour";
    EXPECT_TRUE(At(1900));
    EXPECT_EQ(frame.Pixel(0, 0), kGreen);
    At(9000);
    EXPECT_EQ(frame.Pixel(0, 0), kGreen) << "left until removed";
    At(1000);
    // At 1000 the slide time is 1100: the first slide has ended and the second has not begun, so
    // no slide is current.
    EXPECT_EQ(handler.CurrentSlide, -1) << "seeking back returns to earlier slides";
}

TEST_F(SlideSong, TransitionsReportEveryStepAndOneChangeAfter)
{
    // An end of 0 with the leave flag set keeps each slide up until the next one starts.
    song.Slides.AddSlide(Slide(0, 1000, 0, true, 0, 0));
    song.Slides.AddSlide(Slide(1, 2000, 0, true, kCrossFade, 5));
    Prepare();
    // A zero-length transition switches at once and reports one change.
    EXPECT_FALSE(At(900));
    EXPECT_TRUE(At(1000));
    EXPECT_EQ(frame.Pixel(5, 5), kRed);
    EXPECT_FALSE(At(1040));
    // Half a second of cross-fade from red to green.
    EXPECT_TRUE(At(2250));
    EXPECT_EQ(frame.Pixel(5, 5), RGB(255 * 128 >> 8, 255 * 127 >> 8, 0));
    EXPECT_TRUE(At(2400));
    EXPECT_TRUE(At(2500)) << "the first frame after the transition";
    EXPECT_EQ(frame.Pixel(5, 5), kGreen);
    EXPECT_FALSE(At(2540));
}

TEST_F(SlideSong, AFailedPictureShowsTheBackground)
{
    song.BackgroundEnabled = 1;
    song.BackgroundStream = Png(4, 4, RGB(255, 0, 255));
    song.BackgroundFileName.Set("bg.png");
    song.Slides.AddSlide(Slide(2, 0, 0));
    // Here the magenta background matches the overlay key passed to Prepare, and picture 2 fails
    // to decode, leaving its entry empty.
    handler.Prepare(song, kW, RGB(255, 0, 255), true, {}, kH, tPixelFormat::pf24bit);
    EXPECT_TRUE(handler.PictureLoaded);
    EXPECT_TRUE(handler.Pictures[2].IsEmpty());
    At(100);
    EXPECT_EQ(frame.Pixel(30, 30), RGB(254, 1, 254)) << "background, nudged off the overlay key";

    // Split screen: the background over the whole window, nothing in the slide area.
    song.FullScreenSlideShow = 0;
    // Inside the slide rectangle in split screen, the background keeps the exact key colour rather
    // than the nudged one.
    Prepare({40, 8, 60, 18});
    At(100);
    EXPECT_EQ(frame.Pixel(50, 12), RGB(255, 0, 255));
}

TEST_F(SlideSong, SplitScreenCentresTheScaledSlide)
{
    song.FullScreenSlideShow = 0;
    song.Slides.AddSlide(Slide(0, 0, 0));
    // The 8 x 8 picture fills the full 10-pixel height of the 20 x 10 slide area, rows 8 to 17.
    // Outside its columns the blue background colour shows.
    Prepare({40, 8, 60, 18});
    // 8 x 8 fitted to 20 x 10 is 10 x 10, centred at 45..54.
    EXPECT_EQ(handler.Pictures[0].Width(), 10);
    EXPECT_TRUE(At(0));
    EXPECT_EQ(frame.Pixel(44, 12), kBlue);
    EXPECT_EQ(frame.Pixel(45, 12), kRed);
    EXPECT_EQ(frame.Pixel(54, 17), kRed);
    EXPECT_EQ(frame.Pixel(55, 12), kBlue);
    // A slide that is already showing reports no change on the next frame.
    EXPECT_FALSE(At(40));
}
