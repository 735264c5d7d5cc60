// The DirectShow back end on real media: a generated video and sound played
// through the GStreamer graph with a sound output that keeps real time.
#include "testsupport/MediaFixtures.h"
#include "players/MyMediaPlayer.h"
#include "players/backends/directshow/DirectShowPlayer.h"
#include "players/backends/mci/MCIPlayer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using clock_type = std::chrono::steady_clock;

// Blue as a tColour value; read back from a snapshot through PixelAt, the same blue shows as
// 0x0000FF.
constexpr tColour kBackground = 0x00FF0000; // blue
constexpr uint32_t kWhite = 0x00FFFFFF;

// Reads pixel (x, y) from a buffer packed at four bytes per pixel in B, G, R, X order, with rows
// width pixels long and no padding. It returns 0xRRGGBB and drops X, so the fourth byte never
// affects a comparison: bytes FF 00 00 7F give 0x0000FF.
uint32_t PixelAt(const std::vector<uint8_t> &bgrx, int width, int x, int y)
{
    const size_t i = (size_t(y) * width + x) * 4;
    return bgrx[i] | (bgrx[i + 1] << 8) | (bgrx[i + 2] << 16);
}

// What the sound output rendered: its length and the rising zero crossings of
// its first channel (the tone's pitch).
struct tRenderedLog {
    // These are atomics because the test reads them between sleeps while OnAudio keeps adding;
    // Last is touched only inside Add.
    std::atomic<int64_t> Frames{0};
    std::atomic<int64_t> Crossings{0};
    std::atomic<int> Rate{0};
    int16_t Last = 0;
    // A crossing counts when the previous first-channel sample was negative and this one is zero
    // or above. Last carries over between calls, so a crossing split across two buffers counts
    // once. Crossings divided by seconds heard give the pitch, about 440 a second for the 440 Hz
    // tone.
    void Add(const gst::tRenderedAudio &a)
    {
        for (size_t i = 0; i < a.Frames; ++i) {
            // Samples are interleaved, so the first channel of frame i sits at i times Channels.
            const int16_t s = a.Samples[i * size_t(a.Channels)];
            Crossings += Last < 0 && s >= 0;
            Last = s;
        }
        Frames += int64_t(a.Frames);
        // Taken from the latest buffer; the tests divide rendered frames by it to get seconds of
        // sound.
        Rate = a.Rate;
    }
};

class DirectShowPlayerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One directory per process id, shared by every test in the suite and removed in
        // TearDownTestSuite.
        Dir = fs::temp_directory_path() / ("vocora_dsplayer_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        // clip.avi is the 320 × 160, 12 s video most tests open; tone.avi has sound only; tone.wav
        // is for MCI; notes.avi is text under a video extension.
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 12.0, .AudioCodec = "pcm_s16le", .Width = 320,
                                                     .Height = 160, .Fps = 25});
        mci::fixtures::EncodeMedia(Dir / "tone.avi", {.Seconds = 3.0, .AudioCodec = "pcm_s16le"});
        mci::fixtures::WriteWav(Dir / "tone.wav", 2.0);
        std::ofstream(Dir / "notes.avi") << "not a video at all\n";
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    static std::string Path(const char *name) { return (Dir / name).string(); }

    void SetUp() override
    {
        // The timing flags are reset before and after each test, so the AdjustOtherPlayers one
        // test turns on never reaches another.
        PlayerTimingFlags() = {};
        gst::tGraphOptions engine;
        // The counted output hands every rendered buffer to Rendered, which the rate and key tests
        // measure.
        engine.Audio = gst::tAudioOutput::Counted;
        engine.OnAudio = [this](const gst::tRenderedAudio &a) { Rendered.Add(a); };
        const tPlayerEnvironment env{&Settings, NoTranslation, {}};
        std::vector<std::unique_ptr<tPlayer>> players;
        // MCI is listed first, yet the default settings put DirectShow first, so the chooser still
        // picks DirectShow for an AVI.
        players.push_back(std::make_unique<tMCIPlayer>(env));
        players.push_back(std::make_unique<tDirectShowPlayer>(env, engine));
        // Taken before the list moves into the chooser; it stays valid as long as Chooser owns the
        // player.
        DS = static_cast<tDirectShowPlayer *>(players.back().get());
        Chooser = std::make_unique<tMyMediaPlayer>(env, std::move(players));
    }
    void TearDown() override { PlayerTimingFlags() = {}; }
    tOffscreenVideoPanel &Panel() { return static_cast<tOffscreenVideoPanel &>(DS->LetterBoxPanel()); }

    static inline fs::path Dir;
    tPlayerSettings Settings; // the default order: DirectShow before MCI
    tRenderedLog Rendered;
    tDirectShowPlayer *DS = nullptr;
    std::unique_ptr<tMyMediaPlayer> Chooser;
};

TEST_F(DirectShowPlayerTest, OpensBeforeMciPausedOnItsFirstFrameWithTheSizeKnown)
{
    ASSERT_TRUE(DS->IsAvailable());
    tVideoParent parent;
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), &parent, kBackground)) << Chooser->TakeLastError();
    EXPECT_EQ(Chooser->PlayerID(), kPlayerDirectShow);
    // Opened and held on its first frame, so it counts as both paused and playing.
    EXPECT_TRUE(Chooser->IsPaused());
    EXPECT_TRUE(Chooser->IsPlaying());
    EXPECT_EQ(Chooser->GetPosition(), 0);
    EXPECT_EQ(Chooser->VideoWidth(), 320);
    EXPECT_EQ(Chooser->VideoHeight(), 160);
    EXPECT_NEAR(Chooser->GetLength(), 12000, 50);
    EXPECT_EQ(Chooser->GetRate(), 1.0) << "before any SetRate";
    EXPECT_TRUE(Chooser->CanChangeRate());
    EXPECT_EQ(Chooser->OverlayDC(), &DS->Canvas());
    EXPECT_EQ(Chooser->OverlayColorKey(), kOverlayColorKey);
    EXPECT_FALSE(DS->LetterBoxPanelVisible());
    EXPECT_EQ(DS->VideoWindow().Parent, &parent);
    EXPECT_EQ(DS->VideoWindow().Bounds, (tMyRect{-10, -10, -5, -5})) << "off screen until placed";
    EXPECT_GE(DS->Canvas().FramesPresented(), 1) << "the first frame came with the pause";

    // No CD part here.
    EXPECT_FALSE(DS->CanPlayCDs());
    EXPECT_EQ(DS->CDTracks(), nullptr);

    // A sound file is no DirectShow extension: MCI takes it.
    ASSERT_TRUE(Chooser->OpenFile(Path("tone.wav"), nullptr, 0));
    EXPECT_EQ(Chooser->PlayerID(), kPlayerMCI);
    // Opening through the chooser closed the DirectShow player, so it reports position 0 and no
    // overlay.
    EXPECT_EQ(DS->GetPosition(), 0) << "closed";
    EXPECT_EQ(DS->OverlayDC(), nullptr);
}

TEST_F(DirectShowPlayerTest, LyricsOnTheCanvasShowOverTheMovingPicture)
{
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), nullptr, kBackground));
    Chooser->SetVideoRect({0, 0, 400, 400});
    const tMyRect area = DS->VideoArea(400, 400);
    // Scaling 320 × 160 by 1.25 to fill 400 across gives 400 × 200, centred with (400 − 200) / 2 =
    // 100 above and below.
    EXPECT_EQ(area, (tMyRect{0, 100, 400, 300}));

    // The playback window's part: background outside the video, the key
    // inside, and a "lyric" drawn over it.
    tOverlaySurface &canvas = *Chooser->OverlayDC();
    ASSERT_EQ(canvas.Width(), 400);
    ASSERT_EQ(canvas.Height(), 400);
    auto paint = [&](int x0, int y0, int x1, int y1, uint32_t bgrx) {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                std::memcpy(canvas.Bits() + (size_t(y) * 400 + x) * 4, &bgrx, 4);
    };
    paint(0, 0, 400, 400, 0x000000FF); // blue as B, G, R
    // The key fills the video area, where the picture is to show; the white bar at 100..300 ×
    // 180..220 inside it stands for a lyric.
    paint(area.Left, area.Top, area.Right, area.Bottom, canvas.KeyPixel());
    paint(100, 180, 300, 220, kWhite);

    Chooser->Play();
    std::this_thread::sleep_for(300ms);
    std::vector<uint8_t> first, later;
    // Two compositions 300 ms apart, compared below to show the picture changing under the
    // overlay.
    canvas.Compose(first);
    std::this_thread::sleep_for(300ms);
    canvas.Compose(later);
    EXPECT_GT(canvas.FramesPresented(), 5);
    EXPECT_GT(canvas.PictureTimeMs(), 300);

    const uint32_t key = canvas.KeyPixel();
    EXPECT_EQ(PixelAt(later, 400, 200, 50), 0x0000FFu) << "background above the video";
    EXPECT_EQ(PixelAt(later, 400, 200, 200), kWhite) << "the lyric stays over the picture";
    // Samples every tenth pixel of the video area, 20 rows by 40 columns. Skipping the 80 samples
    // under the lyric leaves 720 checked, and more than 100 must have changed.
    int moving = 0;
    for (int y = area.Top; y < area.Bottom; y += 10)
        for (int x = 0; x < 400; x += 10) {
            const uint32_t p = PixelAt(later, 400, x, y);
            if (y >= 180 && y < 220 && x >= 100 && x < 300)
                continue;
            ASSERT_NE(p, key) << x << "," << y << ": the video shows through the key";
            moving += p != PixelAt(first, 400, x, y);
        }
    EXPECT_GT(moving, 100) << "the picture moves on";
}

TEST_F(DirectShowPlayerTest, RateChangesTheTempoAndKeepsThePitch)
{
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), nullptr, 0));
    Chooser->SetRate(1.5);
    EXPECT_EQ(Chooser->GetRate(), 1.5);
    Chooser->Play();
    std::this_thread::sleep_for(500ms); // let the output settle at the new rate
    const int32_t from = Chooser->GetPosition();
    // The counters are read after the settling wait, so only the measured second is compared.
    const int64_t framesFrom = Rendered.Frames, crossingsFrom = Rendered.Crossings;
    const auto start = clock_type::now();
    std::this_thread::sleep_for(1s);
    const int32_t to = Chooser->GetPosition();
    const double wall = std::chrono::duration<double>(clock_type::now() - start).count();
    // Seconds of sound rendered in the window, as frames over the sample rate: for instance 44100
    // frames at 44100 Hz is 1.0.
    const double heard = double(Rendered.Frames - framesFrom) / Rendered.Rate;

    // Medium time over wall time: 1500 ms of position in 1.0 s gives 1.5.
    EXPECT_NEAR((to - from) / 1000.0 / wall, 1.5, 0.1) << "1.5 s of the medium a second";
    // Starved, the AVI's sound rendered two thirds of each second.
    EXPECT_GT(heard / wall, 0.85) << "the sound output rendered a whole second a second";
    // Crossings per second of sound heard; 440 within 15 shows the faster tempo left the pitch
    // alone.
    EXPECT_NEAR(double(Rendered.Crossings - crossingsFrom) / heard, 440.0, 15.0) << "the tone keeps its pitch";

    Chooser->Pause();
    EXPECT_TRUE(Chooser->IsPaused());
    const int32_t held = Chooser->GetPosition();
    std::this_thread::sleep_for(200ms);
    EXPECT_EQ(Chooser->GetPosition(), held);
    // Unlike tMCIPlayer::Pause, which resumes when already paused, a second Pause here must leave
    // it paused.
    Chooser->Pause();
    EXPECT_TRUE(Chooser->IsPaused()) << "Pause on a paused graph leaves it paused";

    Chooser->Stop();
    EXPECT_FALSE(Chooser->IsPlaying());
    EXPECT_FALSE(Chooser->IsPaused());
    EXPECT_EQ(Chooser->GetPosition(), 0);
}

// Two semitones up: the 440 Hz tone sounds at 493.9 Hz and the medium still
// moves one second a second; three down, 370 Hz. A new file plays in its own key.
TEST_F(DirectShowPlayerTest, KeyChangesThePitchAndKeepsTheTempo)
{
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), nullptr, 0));
    ASSERT_TRUE(Chooser->CanChangeKey());
    EXPECT_EQ(Chooser->GetKey(), 0);
    Chooser->Play();
    // Each semitone multiplies the frequency by 2^(1/12): 440 × 2^(2/12) = 493.88 and 440 ×
    // 2^(−3/12) = 369.99.
    for (const auto &[key, hertz] : {std::pair{2, 493.88}, std::pair{-3, 369.99}}) {
        Chooser->SetKey(key);
        EXPECT_EQ(Chooser->GetKey(), key);
        std::this_thread::sleep_for(1500ms); // what was queued at the old key plays out
        const int32_t from = Chooser->GetPosition();
        const int64_t framesFrom = Rendered.Frames, crossingsFrom = Rendered.Crossings;
        const auto start = clock_type::now();
        std::this_thread::sleep_for(1s);
        const int32_t to = Chooser->GetPosition();
        const double wall = std::chrono::duration<double>(clock_type::now() - start).count();
        const double heard = double(Rendered.Frames - framesFrom) / Rendered.Rate;
        // The position must still move one second per wall second, within 0.1, at any key.
        EXPECT_NEAR((to - from) / 1000.0 / wall, 1.0, 0.1) << key << ": the tempo stays";
        EXPECT_NEAR(double(Rendered.Crossings - crossingsFrom) / heard, hertz, 5.0) << key;
    }
    // Nine semitones lies above the range, so GetKey reports kMaxKey.
    Chooser->SetKey(9);
    EXPECT_EQ(Chooser->GetKey(), kMaxKey) << "clamped to its range";
    // Reopening the same file brings the key back to 0.
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), nullptr, 0));
    EXPECT_EQ(Chooser->GetKey(), 0);
}

TEST_F(DirectShowPlayerTest, AdjustmentFlagScalesTheSeekInto100NsUnits)
{
    ASSERT_TRUE(Chooser->OpenFile(Path("clip.avi"), nullptr, 0));
    PlayerTimingFlags().AdjustOtherPlayers = true;
    Chooser->SetPosition(10000);
    int64_t engine = 0;
    // The engine counts in 100 ns units, so 100370000 is 10037 ms: with the flag on, a seek to
    // 10000 landed 37 ms further on.
    ASSERT_TRUE(DS->Graph()->GetCurrentPosition(engine));
    // The pitch shifter stamps its output from sample counts: within a unit.
    EXPECT_NEAR(engine, 100370000, 1);
    EXPECT_EQ(Chooser->GetPosition(), 9599) << "Trunc(10037 / 1.0037265208 - 400)";
    PlayerTimingFlags().AdjustOtherPlayers = false;
    // The same engine spot with the flag off: the raw 10037 ms comes back unscaled.
    EXPECT_EQ(Chooser->GetPosition(), 10037);
}

TEST_F(DirectShowPlayerTest, WithoutAnOverlayTheVideoIsLetterBoxedInThePanel)
{
    tVideoParent parent;
    // Sound only: no size event, so the size stays 320 × 240, and no overlay.
    ASSERT_TRUE(DS->OpenFile(Path("tone.avi"), &parent, kBackground)) << DS->LastError;
    EXPECT_EQ(DS->VideoWidth(), 320);
    EXPECT_EQ(DS->VideoHeight(), 240);
    EXPECT_EQ(DS->OverlayDC(), nullptr);
    EXPECT_TRUE(DS->LetterBoxPanelVisible());
    EXPECT_EQ(Panel().Parent(), &parent);
    EXPECT_TRUE(DS->IsPaused());

    // A video where the overlay is not used.
    DS->OverlayAllowed = false;
    ASSERT_TRUE(DS->OpenFile(Path("clip.avi"), &parent, kBackground));
    EXPECT_EQ(DS->OverlayDC(), nullptr);
    EXPECT_TRUE(DS->VideoWindow().InLetterBoxPanel);
    // Until SetVideoRect places it, the panel sits off screen at this small rect.
    EXPECT_EQ(Panel().Bounds(), (tMyRect{-100, -100, -80, -80}));
    DS->SetVideoRect({0, 0, 400, 400});
    EXPECT_EQ(Panel().Bounds(), (tMyRect{0, 0, 400, 400}));
    // The panel takes the whole rect, and the video window inside it is letter-boxed as in the
    // overlay test.
    EXPECT_EQ(DS->VideoWindow().Bounds, (tMyRect{0, 100, 400, 300}));
    DS->Play();
    std::this_thread::sleep_for(300ms);
    EXPECT_GT(Panel().FramesPresented(), 5);
    const auto shot = Panel().Snapshot();
    ASSERT_EQ(shot.size(), 400u * 400 * 4);
    // Row 50 lies above the picture, so it shows the kBackground set at open.
    EXPECT_EQ(PixelAt(shot, 400, 200, 50), 0x0000FFu) << "the panel's colour above the picture";
    DS->RefreshVideo();
    EXPECT_GE(Panel().Repaints(), 1);

    DS->Close();
    // Close hides the panel and detaches it from its parent.
    EXPECT_FALSE(DS->LetterBoxPanelVisible());
    EXPECT_EQ(Panel().Parent(), nullptr);
    EXPECT_FALSE(DS->IsPlaying());
}

TEST_F(DirectShowPlayerTest, FilesTheEngineCannotPlayFailWithItsMessage)
{
    // Text under an .avi name: the engine cannot find a stream type, and the panel is never shown.
    EXPECT_FALSE(DS->OpenFile(Path("notes.avi"), nullptr, 0));
    EXPECT_EQ(DS->LastError, "Could not determine type of stream.") << "the engine's own message, no lead-in";
    EXPECT_FALSE(DS->LetterBoxPanelVisible());

    EXPECT_FALSE(DS->OpenFile(Path("missing.avi"), nullptr, 0));
    EXPECT_FALSE(DS->LastError.empty());
    // After a failed open the player reports as closed, with no position and no length.
    EXPECT_EQ(DS->GetPosition(), 0);
    EXPECT_EQ(DS->GetLength(), 0);
}

} // namespace
} // namespace vocora
