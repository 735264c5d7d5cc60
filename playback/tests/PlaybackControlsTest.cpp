/*
 * Drives the playback controls window and the lyrics overlay through their widgets on two
 * offscreen screens. Each test shows a state, clicks buttons or presses keys, and reads back which
 * buttons show, what captions say, which commands reach OnCommand and where the window sits. The
 * fixture resets the playback options, points both windows at the second screen and records every
 * options save in saved_. Commands are recorded only after Connect, since an unconnected window
 * sends nothing. With VOCORA_SHOTS set, Shot also saves pictures of the windows.
 */
#include "playback/PlaybackControls.h"
#include "ui/ScreenMonitors.h"
#include "playback/LyricsOverlayForm.h"
#include "playback/PlaybackOptions.h"
#include "services/Translation.h"
#include "ui/BitmapAnimator.h"
#include "ui/ImageButton.h"
#include "ui/SkinnedForm.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

using namespace vocora;

namespace {

// The binary runs on two offscreen screens: 1024x768 at 0,0 and 800x600 right
// of it. Each test gets default settings, the controls and the lyrics on the
// second screen, and a settings store in a folder of its own.
class PlaybackControlsTest : public testing::Test {
protected:
    // Config and data paths point into the fixture's own temporary folder, so anything written
    // during a test lands there. The saver is replaced before each test so every save is counted
    // in saved_.
    void SetUp() override
    {
        qputenv("XDG_CONFIG_HOME", (home_.path() + "/config").toUtf8());
        qputenv("XDG_DATA_HOME", (home_.path() + "/data").toUtf8());
        PlaybackOptions() = tPlaybackOptions();
        InstallScreenEnumerator();
        MonitorList().RefreshMonitors();
        MonitorList().SetChosenMonitors(MonitorList().DisplayName(1), MonitorList().DisplayName(1));
        SetPlaybackOptionsSaver([this](const tPlaybackOptions &options) { saved_.push_back(options); });
    }
    // Unhooks the saver because its lambda captures this and must not run once the fixture is
    // gone. It also restores default options for the next test.
    void TearDown() override
    {
        PlaybackOptions() = tPlaybackOptions();
        SetPlaybackOptionsSaver({});
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
    }

    // The commands go into Sent().
    void Connect(TPlaybackControls &controls)
    {
        // This replaces any earlier handler. A test can disconnect again by setting OnCommand to
        // nullptr.
        controls.OnCommand = [this](int command) { sent_.push_back(command); };
    }
    const std::vector<int> &Sent() const { return sent_; }

    // The window as the screen shows it: outside its shape, a grey check
    // stands for whatever lies behind.
    static void Shot(QWidget &w, const char *name)
    {
        const char *out = std::getenv("VOCORA_SHOTS");
        if (!out)
            return;
        // grab renders the whole widget, including pixels the mask hides on screen, so those
        // pixels are hatched over afterwards.
        QImage shot = w.grab().toImage();
        if (!w.mask().isEmpty()) {
            QPainter p(&shot);
            // The clip is the image rectangle minus the mask, so only the parts the screen would
            // not show get the grey pattern.
            p.setClipRegion(QRegion(shot.rect()) - w.mask());
            p.fillRect(shot.rect(), QBrush(Qt::gray, Qt::Dense4Pattern));
        }
        shot.save(QString(out) + "/" + name + ".png");
    }

    // Each fixture owns its own temporary folder, which QTemporaryDir removes when the fixture is
    // destroyed.
    QTemporaryDir home_;
    std::vector<tPlaybackOptions> saved_;
    std::vector<int> sent_;
};

// Uses isHidden rather than isVisible. isVisible is false for every child of a window that was
// never shown, while isHidden tells whether the widget itself was hidden.
bool Shown(const QWidget *w)
{
    return !w->isHidden();
}

} // namespace

TEST(PlaybackTimeText, MinutesAndSecondsOfBoth)
{
    // Times are milliseconds shown as mm:ss for position and length. Seconds are truncated, so
    // 59999 gives 00:59. A negative position shows 00:00, and 1000 ms of length shows 00:01.
    const struct {
        int32_t Position, Length;
        const char *Text;
    } cases[] = {
        {0, 0, "00:00/00:00"},
        {65000, 200000, "01:05/03:20"},
        {59999, 600000, "00:59/10:00"},
        {5999999, 6000000, "99:59/00:00"}, // minutes count modulo 100
        {-1500, 1000, "00:00/00:01"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PlaybackTimeText(c.Position, c.Length), c.Text) << c.Position << " " << c.Length;
}

TEST_F(PlaybackControlsTest, StateDecidesTheStartAndRewindButtons)
{
    TPlaybackControls controls;
    // Each row holds the state shown, whether Runn is visible, its caption and whether Rewind is
    // visible. The rows run in order on one window, so state 8 hides Runn but keeps the "Next"
    // caption left by state 7.
    const struct {
        int State;
        bool Runn;
        const char *Caption;
        bool Rewind;
    } cases[] = {
        {0, false, "Start", false}, {1, true, "Start", false},  {5, true, "Pause", false},
        {6, true, "Pause", true},   {kPausedState, true, "Play", true}, {4, true, "Start", false},
        {7, true, "Next", false},   {8, false, "Next", false}, // hidden, the caption left as it was
    };
    for (const auto &c : cases) {
        controls.ShowState(c.State);
        EXPECT_EQ(controls.ShownState(), c.State);
        EXPECT_EQ(Shown(controls.Runn), c.Runn) << c.State;
        EXPECT_EQ(controls.Runn->text(), c.Caption) << c.State;
        EXPECT_EQ(Shown(controls.Rewind), c.Rewind) << c.State;
    }
}

TEST_F(PlaybackControlsTest, ButtonsSendThePlaybackWindowsCommands)
{
    TPlaybackControls controls;
    // State 6 shows both Runn and Rewind, so both can be clicked before anything is connected.
    controls.ShowState(6);
    controls.Runn->click();
    controls.Rewind->click();
    EXPECT_TRUE(Sent().empty()) << "nothing is sent before the playback window is connected";

    Connect(controls);
    // What Runn sends depends on the state shown at the click. It sends continue in states 1 and
    // 4, pause in 5 and 6, next line in 7, and play in kPausedState.
    const struct {
        int State;
        int Command;
    } runn[] = {{1, kCommandContinue}, {4, kCommandContinue}, {5, kCommandPause},
                {6, kCommandPause},    {7, kCommandNextLine}, {kPausedState, kCommandPlay}};
    std::vector<int> expected;
    for (const auto &c : runn) {
        controls.ShowState(c.State);
        controls.Runn->click();
        expected.push_back(c.Command);
    }
    controls.Rewind->click();
    controls.Slower->click();
    controls.Faster->click();
    controls.KeyUp->click();
    controls.KeyDown->click();
    expected.insert(expected.end(), {kCommandRewind, kCommandSlower, kCommandFaster, kCommandKeyUp, kCommandKeyDown});
    EXPECT_EQ(Sent(), expected);
    // Pins the two tempo commands to the numbers 5 and 4, so renumbering them fails here.
    EXPECT_EQ(kCommandSlower, 5);
    EXPECT_EQ(kCommandFaster, 4);
}

// The key sits beside the tempo, shown only for a back end that changes it,
// and leaves room to the shrunk layout.
TEST_F(PlaybackControlsTest, TheKeyBesideTheTempo)
{
    TPlaybackControls controls;
    controls.show();
    EXPECT_FALSE(Shown(controls.KeyPanel)) << "no key before a back end that can change it";
    controls.ShowKeyControls(true);
    controls.SetKeyText("+2");
    EXPECT_TRUE(Shown(controls.KeyPanel));
    EXPECT_EQ(controls.KeyValue->text(), "+2");
    // The key panel must sit clear of the control panel and wholly inside the window.
    EXPECT_FALSE(controls.KeyPanel->geometry().intersects(controls.ControlsPanel->geometry()));
    EXPECT_TRUE(controls.rect().contains(controls.KeyPanel->geometry()));
    Shot(controls, "controls-with-key");
    // ShrinkClicked toggles the layout. The shrunk layout hides the key panel, and the second call
    // brings it back.
    controls.ShrinkClicked();
    EXPECT_FALSE(Shown(controls.KeyPanel));
    controls.ShrinkClicked();
    EXPECT_TRUE(Shown(controls.KeyPanel));
}

// German captions are longer: the key's caption keeps a space before the
// value ("Tonart: +5"), and the row of buttons gives skip and start the room
// their captions need without running into each other, in both layouts.
TEST_F(PlaybackControlsTest, GermanCaptionsKeepTheirRoom)
{
    // Loads the German captions for this test. The default language is loaded again at the end.
    SetProgramLanguage("deutsch");
    LoadLanguage();
    for (bool shrunk : {false, true}) {
        // The option is read when the window is built, so it is set before each window is
        // constructed in the loop.
        PlaybackOptions().ShrinkPlaybackControls = shrunk;
        TPlaybackControls controls;
        controls.AllowSkip = true;
        controls.ShowKeyControls(true);
        controls.SetKeyText("+5");
        controls.ShowState(5);
        controls.show();
        auto *keyCaption = controls.findChild<QLabel *>("KeyCaption");
        ASSERT_TRUE(keyCaption);
        EXPECT_EQ(keyCaption->text(), "Tonart:");
        if (!shrunk) {
            // The value must start past the caption's width with a trailing space. This is checked
            // only in the full layout.
            EXPECT_GE(controls.KeyValue->x(), QFontMetrics(keyCaption->font()).horizontalAdvance("Tonart: "));
        }
        const QFontMetrics metrics(controls.Skipbutton->font());
        EXPECT_GT(controls.Skipbutton->width(), metrics.horizontalAdvance(controls.Skipbutton->text())) << shrunk;
        EXPECT_GT(controls.Runn->width(), metrics.horizontalAdvance(controls.Runn->text())) << shrunk;
        // The button row from left to right. Each button's right edge must lie left of the next
        // one's x, so no two buttons touch.
        QWidget *const row[] = {controls.Skipbutton, controls.Abort, controls.Runn, controls.Rewind, controls.Shrink};
        for (int i = 0; i + 1 < 5; ++i)
            EXPECT_LT(row[i]->geometry().right(), row[i + 1]->x()) << shrunk << " button " << i;
    }
    SetProgramLanguage("default");
    LoadLanguage();
}

TEST_F(PlaybackControlsTest, SkipAndExitGoAfterOneUseAndClosingStops)
{
    // AllowSkip is never set on this window, so Skip stays hidden even once it is shown.
    TPlaybackControls single;
    Connect(single);
    single.close();
    // Closing a window that was never shown sends no stop.
    EXPECT_TRUE(Sent().empty()) << "a window never shown stops nothing when closed";
    single.show();
    EXPECT_FALSE(Shown(single.Skipbutton)) << "no skipping a single song";
    // Disconnected so that nothing this window sends later, even as it goes out of scope, adds to
    // Sent().
    single.OnCommand = nullptr;

    TPlaybackControls controls;
    controls.AllowSkip = true;
    controls.show();
    ASSERT_TRUE(Shown(controls.Skipbutton));
    controls.Skipbutton->click();
    controls.Abort->click();
    EXPECT_TRUE(Shown(controls.Skipbutton) && Shown(controls.Abort)) << "ignored while not connected";
    EXPECT_TRUE(Sent().empty());

    // Once connected, Skip sends kCommandSkip and hides itself. Closing while Abort still shows
    // sends kCommandStop.
    Connect(controls);
    controls.Skipbutton->click();
    EXPECT_FALSE(Shown(controls.Skipbutton));
    controls.close();
    EXPECT_EQ(Sent(), (std::vector<int>{kCommandSkip, kCommandStop})) << "closing while Abort shows stops";
    controls.show();
    EXPECT_FALSE(Shown(controls.Skipbutton)) << "used once, gone for the run";
    // Abort sends its stop once and hides, so the close that follows sends no second stop.
    controls.Abort->click();
    EXPECT_FALSE(Shown(controls.Abort));
    controls.close();
    EXPECT_EQ(Sent(), (std::vector<int>{kCommandSkip, kCommandStop, kCommandStop})) << "no second stop on close";
}

TEST_F(PlaybackControlsTest, KeysGoToThePlaybackWindow)
{
    TPlaybackControls controls;
    controls.AllowSkip = true;
    controls.show();
    Connect(controls);
    std::vector<int> keys;
    // OnKey gets every key, including Return, Space and Tab. No button consumes them, and Escape
    // does not close the window, since no stop reaches Sent().
    controls.OnKey = [&](QKeyEvent *e) { keys.push_back(e->key()); };
    for (int key : {Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Tab, Qt::Key_A})
        QTest::keyClick(&controls, static_cast<Qt::Key>(key));
    EXPECT_EQ(keys, (std::vector<int>{Qt::Key_Return, Qt::Key_Space, Qt::Key_Escape, Qt::Key_Left, Qt::Key_Tab,
                                      Qt::Key_A}));
    EXPECT_TRUE(Sent().empty()) << "no button takes Space or Enter for itself";
    EXPECT_TRUE(Shown(controls.Skipbutton));
}

TEST_F(PlaybackControlsTest, ShrinkSwitchesLayoutsStoresTheChoiceAndCentres)
{
    // Set before construction so the window starts in the bubble layout.
    PlaybackOptions().ShrinkPlaybackControls = true;
    TPlaybackControls controls;
    controls.AllowSkip = true;
    controls.SetSongDetails("Greatest Hits", "The Band", "A Rather Long Song Name", "1999");
    controls.SetPlayerName("DirectShow");
    controls.SetProgress(65000, 200000);
    controls.SetTempoText("10%");
    controls.ShowState(6);
    controls.SetStatus("Playing Karaoke...");
    controls.show();

    // The second screen is 800x600 at x 1024.
    ASSERT_TRUE(controls.IsShrunk());
    EXPECT_EQ(controls.size(), kBubbleWindowSize);
    // 1024 + 400 is the middle of the second screen. 240 and 139 are half the bubble's width and
    // height, rounded down.
    EXPECT_EQ(controls.pos(), QPoint(1024 + 400 - 240, 300 - 139));
    EXPECT_EQ(controls.mask(), BubbleWindowShape());
    // The shared bubble: its picture, the logo in the small bubble, no gadgets.
    EXPECT_TRUE(controls.Bubble());
    EXPECT_EQ(controls.Logo()->pos(), kBubbleLogoPlace);
    EXPECT_FALSE(Shown(controls.GadgetButton(0)));
    EXPECT_FALSE(Shown(controls.Ctrls) || Shown(controls.HelpButton) || Shown(controls.Tagline));
    EXPECT_EQ(controls.StatusText->geometry(), QRect(182, 78, 270, 26));
    EXPECT_EQ(controls.InfoPanel->geometry(), QRect(100, 135, 355, 118));
    Shot(controls, "controls-shrunk");

    // Clicking Shrink flips the option, saves it through the saver at once and lays the window out
    // in full size.
    controls.Shrink->click();
    EXPECT_FALSE(PlaybackOptions().ShrinkPlaybackControls);
    ASSERT_EQ(saved_.size(), 1u) << "kept at once";
    EXPECT_FALSE(saved_[0].ShrinkPlaybackControls);
    EXPECT_FALSE(controls.IsShrunk());
    EXPECT_EQ(controls.size(), QSize(580, 453));
    // Centred again for 580x453: 290 is half the width, and 226 is half of 453 rounded down.
    EXPECT_EQ(controls.pos(), QPoint(1024 + 400 - 290, 300 - 226));
    EXPECT_TRUE(Shown(controls.Ctrls) && Shown(controls.Tagline) && Shown(controls.HelpButton));
    EXPECT_EQ(controls.InfoPanel->geometry(), QRect(45, 153, 486, 253));
    // The program's frame, with its close gadget only and no grips.
    EXPECT_FALSE(controls.Bubble());
    // The full layout takes the shape the shared skinned frame gives a window of this size with
    // both flags false.
    EXPECT_EQ(controls.mask(), FullSkinnedShape(controls.size(), false, false));
    EXPECT_TRUE(Shown(controls.GadgetButton(0)));
    EXPECT_FALSE(Shown(controls.GadgetButton(1)) || Shown(controls.GadgetButton(2)));
    EXPECT_TRUE(controls.Grips().empty());
    EXPECT_EQ(controls.StatusText->geometry().topLeft(), QPoint(182, 88));
    // The status label's width is the window width less 233, which is 347 here, ending 51 pixels
    // short of the right edge.
    EXPECT_EQ(controls.StatusText->width(), 580 - 233);
    // The control panel keeps a fixed offset of 38,87 inside the info panel, whose top-left is
    // 45,153.
    EXPECT_EQ(controls.ControlsPanel->geometry().topLeft(), QPoint(45 + 38, 153 + 87));
    EXPECT_TRUE(Shown(controls.Skipbutton) && Shown(controls.Rewind)) << "the layout leaves the state's buttons";
    Shot(controls, "controls-full");

    // A second click returns to the bubble and saves again, so every click makes exactly one save.
    controls.Shrink->click();
    ASSERT_EQ(saved_.size(), 2u);
    EXPECT_TRUE(saved_[1].ShrinkPlaybackControls);
    EXPECT_TRUE(controls.IsShrunk());
}

TEST_F(PlaybackControlsTest, ProgressTimeAndReadingOrder)
{
    TPlaybackControls controls;
    controls.SetProgress(65000, 200000);
    EXPECT_EQ(controls.Progress->maximum(), 200000);
    EXPECT_EQ(controls.Progress->value(), 65000);
    EXPECT_EQ(controls.Time->text(), "01:05/03:20");
    controls.SetProgress(300000, 0);
    // QProgressBar shows a busy indicator when maximum equals minimum, so a zero length must still
    // leave the bar a real range.
    EXPECT_GT(controls.Progress->maximum(), controls.Progress->minimum()) << "never a busy bar";
    EXPECT_EQ(controls.Time->text(), "05:00/00:00");

    controls.ShowTempoControls(false);
    EXPECT_FALSE(Shown(controls.Slower) || Shown(controls.Faster));
    // The reading order is applied as the layout direction of the song labels.
    controls.SetReadingOrder(true);
    EXPECT_EQ(controls.SongName->layoutDirection(), Qt::RightToLeft);
    controls.SetReadingOrder(false);
    EXPECT_EQ(controls.AlbumName->layoutDirection(), Qt::LeftToRight);
}

TEST_F(PlaybackControlsTest, DraggingALabelMovesTheWindow)
{
    TPlaybackControls controls;
    controls.show();
    const QPoint start = controls.pos();
    // Pressing at 5,5 and moving to 25,15 inside a label drags the whole window by the same 20,10.
    QTest::mousePress(controls.AlbumName, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseMove(controls.AlbumName, QPoint(25, 15));
    QTest::mouseRelease(controls.AlbumName, Qt::LeftButton, {}, QPoint(25, 15));
    EXPECT_EQ(controls.pos(), start + QPoint(20, 10));
}

TEST_F(PlaybackControlsTest, OverlayCoversThePlaybackMonitorAndPassesClicksKeysAndPaints)
{
    TLyricsoverlayForm overlay;
    EXPECT_EQ(overlay.windowTitle(), "Vocora Karaoke Playback");
    // FC starts hidden and is shown only later in this test.
    EXPECT_FALSE(Shown(overlay.FC));
    // The overlay paints every pixel of its area itself, and it is shown without taking activation
    // from whatever window is active.
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_OpaquePaintEvent));
    EXPECT_TRUE(overlay.testAttribute(Qt::WA_ShowWithoutActivating));

    const QRegion lyrics = QRegion(10, 10, 200, 40) + QRegion(30, 300, 100, 20);
    // SetLyricsRegion returns true only when the mask actually changes. Passing the same region
    // again gives false.
    EXPECT_TRUE(overlay.SetLyricsRegion(lyrics));
    EXPECT_FALSE(overlay.SetLyricsRegion(lyrics)) << "unchanged";
    EXPECT_EQ(overlay.mask(), lyrics);
    EXPECT_TRUE(overlay.SetLyricsRegion(QRegion()));
    // In Qt an empty region clears the mask, so the whole window would show. A 1x1 mask keeps
    // almost everything see-through.
    EXPECT_EQ(overlay.mask(), QRegion(0, 0, 1, 1)) << "an empty shape would cover the video";

    // The playback window's back buffer: a line of lyrics on black.
    QImage buffer(800, 600, QImage::Format_RGB32);
    buffer.fill(Qt::black);
    QPainter lyric(&buffer);
    QFont big = lyric.font();
    big.setPixelSize(40);
    lyric.setFont(big);
    lyric.setPen(Qt::yellow);
    const QRect line(100, 280, 600, 60);
    lyric.drawText(line, Qt::AlignCenter, "Sing along with Vocora");
    lyric.end();
    std::vector<QRect> painted;
    // OnRepaint copies the exposed rectangle straight from the buffer. Since the overlay draws
    // nothing else, the grab must equal the buffer pixel for pixel.
    overlay.OnRepaint = [&](QPainter &p, const QRect &r) {
        painted.push_back(r);
        p.drawImage(r, buffer, r);
    };
    overlay.show();
    // Once shown, the overlay takes the whole second screen.
    EXPECT_EQ(overlay.geometry(), QRect(1024, 0, 800, 600));
    EXPECT_TRUE(overlay.SetLyricsRegion(QRegion(line)));
    const QImage shot = overlay.grab().toImage();
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(shot, buffer) << "every pixel comes from the back buffer";
    Shot(overlay, "overlay");

    int clicks = 0;
    std::vector<int> keys;
    overlay.OnClick = [&] { ++clicks; };
    overlay.OnKey = [&](QKeyEvent *e) { keys.push_back(e->key()); };
    // FC is placed and shown so that a click on this child can be checked to reach OnClick, just
    // as a click on the overlay itself does.
    overlay.FC->setGeometry(10, 10, 120, 20);
    overlay.FC->show();
    QTest::mouseClick(&overlay, Qt::LeftButton, {}, QPoint(300, 300));
    QTest::mouseClick(overlay.FC, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(&overlay, Qt::Key_Escape);
    EXPECT_EQ(keys, std::vector<int>{Qt::Key_Escape});
}
