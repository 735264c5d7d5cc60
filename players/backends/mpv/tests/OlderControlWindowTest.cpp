// The Windows Media Player back end's older control in a real window (run
// under Xvfb): mpv draws into its own child of the video panel, letter-boxed
// on the background colour, and plays, pauses, seeks and changes rate
// through the player interface.
#include "players/QtVideoPanel.h"
#include "players/backends/mpv/WindowsMediaPlayer.h"
#include "testsupport/MediaFixtures.h"

#include <QApplication>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <thread>

namespace vocora {
namespace {

namespace fs = std::filesystem;
using tClock = std::chrono::steady_clock;

// Runs Qt's event loop for `ms` milliseconds in 10 ms steps, so the window and the panel's child
// get painted and resized while mpv plays on its own threads.
void PumpFor(int ms)
{
    const auto until = tClock::now() + std::chrono::milliseconds(ms);
    while (tClock::now() < until) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

class OlderControlWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test runs that happen at the same time out of each other's files.
        Dir = fs::temp_directory_path() / ("vocora_mpvwindow_" + std::to_string(::getpid()));
        fs::create_directories(Dir);
        // Four seconds is enough for everything the test plays: a seek to about 2 s, then 0.8 s of
        // wall time at rate 1.5, which ends near 3.2 s of the medium.
        mci::fixtures::EncodeMedia(Dir / "clip.avi", {.Seconds = 4.0, .AudioCodec = "pcm_s16le",
                                                     .Width = 320, .Height = 160, .Fps = 25});
    }
    static void TearDownTestSuite() { fs::remove_all(Dir); }
    void SetUp() override
    {
        // The older control is handed an X11 window to draw into, so other platforms cannot run
        // this test.
        if (QGuiApplication::platformName() != "xcb")
            GTEST_SKIP() << "needs an X server (the test runs under xvfb-run)";
        // No window manager under Xvfb: a frameless window at the corner.
        Window.setWindowFlags(Qt::FramelessWindowHint);
        Window.setGeometry(0, 0, 600, 500);
        Window.setStyleSheet("background: black");
        Window.show();
        PumpFor(100);
    }
    QImage Screen() const
    {
        return QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
    }

    static inline fs::path Dir;
    tPlayerSettings Settings; // WMPForce 0: the older control
    QWidget Window;
    TVideoParent Parent{&Window};
    // Members are destroyed in reverse order, so the player closes and frees mpv before the window
    // it draws in goes away.
    tWMPPlayer Player{tPlayerEnvironment{&Settings, NoTranslation, QtVideoPanelFactory()}};
};

TEST_F(OlderControlWindow, ShowsThePictureInItsOwnWindowAndKeepsTime)
{
    // OpenFile reads the low byte of a colour as red and the third byte as blue, so 0x00FF0000 is
    // pure blue, the qRgb(0, 0, 255) checked below.
    constexpr tColour kBlue = 0x00FF0000;
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), &Parent, kBlue)) << Player.LastError;
    EXPECT_FALSE(Player.UsesNewerControl());
    EXPECT_EQ(Player.VideoWidth(), 320);
    EXPECT_EQ(Player.VideoHeight(), 160);
    EXPECT_TRUE(Player.IsPaused()) << "an open leaves the medium paused at its start";
    ASSERT_NE(Player.Panel().NativeWindow(), 0);

    Player.SetVideoRect({100, 50, 500, 450});
    Player.Play();
    PumpFor(700);
    const int32_t playing = Player.GetPosition();
    // Readings include the control's 150 ms lead, so 700 ms of play should read between 550 and
    // 1100 ms, leaving room for start-up delay and timer slack.
    EXPECT_GT(playing, 150 + 400);
    EXPECT_LT(playing, 150 + 700 + 250);

    // 320×160 in the 400×400 panel: bands above and below on the
    // background colour, the moving picture between them.
    const QImage shot = Screen();
    if (const char *out = std::getenv("VOCORA_SHOTS"))
        shot.save(QString(out) + "/wmp6-window.png");
    // Scaled to the panel's 400 px width, the 320×160 picture is 400×200, so half of the panel's
    // 400 rows are band; rows 60 and 440 lie 10 px inside the panel's top and bottom edges.
    EXPECT_EQ(shot.pixel(300, 60), qRgb(0, 0, 255)) << "the band above the picture";
    EXPECT_EQ(shot.pixel(300, 440), qRgb(0, 0, 255)) << "the band below";
    EXPECT_EQ(shot.pixel(50, 250), qRgb(0, 0, 0)) << "the window outside the panel";
    std::set<QRgb> colours;
    for (int y = 160; y < 340; y += 3)
        for (int x = 110; x < 490; x += 3)
            colours.insert(shot.pixel(x, y));
    EXPECT_GT(colours.size(), 100u) << "the picture";

    Player.Pause();
    EXPECT_TRUE(Player.IsPaused());
    const int32_t held = Player.GetPosition();
    PumpFor(300);
    EXPECT_NEAR(Player.GetPosition(), held, 40) << "a pause holds the position";

    Player.SetPosition(2150);
    // While paused, HeardSeconds returns the seek target itself, so the reading should come back
    // as 2150 without waiting for mpv to finish the seek.
    EXPECT_NEAR(Player.GetPosition(), 2150, 60);
    EXPECT_TRUE(Player.IsPaused());

    ASSERT_TRUE(Player.CanChangeRate());
    Player.SetRate(1.5);
    EXPECT_DOUBLE_EQ(Player.GetRate(), 1.5);
    Player.Play();
    const auto from = tClock::now();
    PumpFor(800);
    const double wall = std::chrono::duration<double, std::milli>(tClock::now() - from).count();
    // The rate is measured as milliseconds of the medium gained per millisecond of wall time since
    // Play.
    EXPECT_NEAR((Player.GetPosition() - 2150) / wall, 1.5, 0.3) << "a second and a half of the medium a second";

    Player.Close();
    EXPECT_FALSE(Player.IsPlaying());
    EXPECT_TRUE(Player.IsAvailable());
    // Close destroyed the older control's engine, so this open creates a new one; that is why the
    // rate is back to 1.0 and the position is back at the start.
    ASSERT_TRUE(Player.OpenFile((Dir / "clip.avi").string(), &Parent, kBlue)) << "reopens: " << Player.LastError;
    EXPECT_NEAR(Player.GetPosition(), 150, 40) << "from the start";
    EXPECT_DOUBLE_EQ(Player.GetRate(), 1.0) << "a new control plays at the normal rate";
}

} // namespace
} // namespace vocora
