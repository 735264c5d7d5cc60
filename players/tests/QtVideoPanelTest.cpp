// The Qt video panel shows the device's picture inside its parent.
#include "testsupport/MediaFixtures.h"
#include "players/MyMediaPlayer.h"
#include "players/QtVideoPanel.h"

#include <QApplication>
#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace vocora {
namespace {

// Writes a 2-second 320x180 AVI with PCM sound into a per-process folder and returns the folder.
// The caller removes it.
std::filesystem::path MakeClip()
{
    const auto dir = std::filesystem::temp_directory_path() / ("vocora_panel_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    mci::fixtures::EncodeMedia(dir / "clip.avi", {.Seconds = 2.0, .AudioCodec = "pcm_s16le", .Width = 320,
                                                  .Height = 180, .Fps = 25});
    return dir;
}

// Qt panels, each noted in `panels` as the chooser's back end makes it.
tVideoPanelFactory RecordingPanels(std::vector<TVideoPanel *> &panels)
{
    // Wraps the Qt factory. The pointer to each panel is recorded while ownership goes to the
    // caller, and `panels` is captured by reference, so it must outlive the factory.
    return [&panels, qtPanels = QtVideoPanelFactory()] {
        std::unique_ptr<tVideoPanel> panel = qtPanels();
        panels.push_back(static_cast<TVideoPanel *>(panel.get()));
        return panel;
    };
}

void PumpFor(int ms)
{
    // Runs ms/20 rounds of event processing and a 20 ms sleep each, so a value below 20 does
    // nothing.
    for (int i = 0; i < ms / 20; ++i) {
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

TEST(TVideoPanel, ShowsTheVideoLetterboxedInItsParent)
{
    const auto dir = MakeClip();
    tPlayerSettings settings;
    // "2" puts MCI first in the order.
    settings.PlayerOrder = PlayerOrderFromText("2");
    std::vector<TVideoPanel *> panels;
    const tVideoPanelFactory recorded = RecordingPanels(panels);
    tMyMediaPlayer chooser({&settings, NoTranslation, recorded});
    QWidget window;
    window.resize(480, 360);
    TVideoParent parent(&window);
    // The background 0x404040 is the colour the bands are later compared with.
    ASSERT_TRUE(chooser.OpenFile((dir / "clip.avi").string(), &parent, 0x00404040));
    // 40,30 to 440,330 gives the 400x300 panel checked below.
    chooser.SetVideoRect({40, 30, 440, 330});
    window.show();
    chooser.Play();
    PumpFor(800);
    const QImage shot = window.grab().toImage();
    if (const char *out = std::getenv("VOCORA_SHOT"))
        shot.save(out);
    // The MCI back end's panel, the only one the chooser's panel factory made.
    ASSERT_EQ(panels.size(), 1u);
    auto *panel = panels.front()->Widget();
    EXPECT_EQ(panel->geometry(), QRect(40, 30, 400, 300));
    // 16:9 in 400x300: bands of the background above and below the picture.
    EXPECT_EQ(shot.pixelColor(240, 35), QColor(0x40, 0x40, 0x40));
    EXPECT_NE(shot.pixelColor(240, 180), QColor(0x40, 0x40, 0x40));
    chooser.CloseCurrent();
    std::filesystem::remove_all(dir);
}

TEST(TVideoPanel, AParentWindowClosedDuringPlaybackTakesThePanelWithIt)
{
    const auto dir = MakeClip();
    tPlayerSettings settings;
    settings.PlayerOrder = PlayerOrderFromText("2");
    std::vector<TVideoPanel *> panels;
    const tVideoPanelFactory recorded = RecordingPanels(panels);
    tMyMediaPlayer chooser({&settings, NoTranslation, recorded});
    // Allocated on the heap so it can be deleted while the device still plays into its panel.
    auto *window = new QWidget;
    TVideoParent parent(window);
    ASSERT_TRUE(chooser.OpenFile((dir / "clip.avi").string(), &parent, 0));
    chooser.SetVideoRect({0, 0, 320, 180});
    window->show();
    chooser.Play();
    PumpFor(200);
    delete window; // frames keep coming from the video thread
    PumpFor(300);
    EXPECT_TRUE(chooser.IsPlaying());
    // After 500 ms of pumping, playback has gone on past 300 ms without the window.
    EXPECT_GT(chooser.GetPosition(), 300);
    // Called after the window is gone, with the chooser and its back end still holding the panel.
    chooser.SetVideoRect({0, 0, 100, 100});
    chooser.ActivateVideo();
    chooser.CloseCurrent();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace vocora
