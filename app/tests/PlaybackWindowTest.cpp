// The karaoke window from start to end on a real X server (Xvfb), playing
// real media through the MCI and DirectShow back ends with SDL's dummy
// sound output: the order of states and events, the keys, step mode, the
// tempo and a song whose media is missing.
#include "playback/BatchMode.h"
#include "playback/PlaybackControls.h"
#include "playback/HotKey.h"
#include "playback/PlayEngine.h"
#include "ui/ScreenMonitors.h"
#include "services/MonitorList.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/MediaFixtures.h"
#include "players/InsertMediaDialog.h"
#include "app/Main.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

using namespace vocora;
namespace fs = std::filesystem;

namespace {

fs::path Folder()
{
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("vocora-playwindow-" + std::to_string(::getpid()));
        fs::create_directories(d);
        // Settings and templates of the test stay in its own folder.
        qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString((d / "config").string()));
        return d;
    }();
    return dir;
}

fs::path Wav(double seconds)
{
    const fs::path path = Folder() / ("tone" + std::to_string(int(seconds * 1000)) + ".wav");
    if (!fs::exists(path))
        mci::fixtures::WriteWav(path, seconds);
    return path;
}

// Two lines a part, the second part shorter: enough to see lines change.
void MakeSong(tVocoraData &song, const fs::path &media, int parts = 1)
{
    song.MediaIsFile = 1;
    song.MediaFileName.Set(media.string());
    song.SetSongName("Test Song");
    song.SetSongArtist("Test Artist");
    song.TitleEffect = 0; // no effect: the title holds a second, then fades
    while (song.Count() < parts)
        song.AddPart();
    for (int p = 0; p < parts; ++p) {
        tLyricsData &part = *song.GetPart(p);
        const char *texts[] = {"Twinkle twinkle little star", "How I wonder what you are"};
        for (int l = 0; l < 2; ++l) {
            auto *line = part.AddLine();
            line->SetText(texts[l]);
            line->StartTime = 200 + l * 900;
            line->AddTiming({7, 300});
            line->AddTiming({static_cast<uint8_t>(line->Text().size()), 800});
        }
    }
}

// Runs `act` on the karaoke window whenever its trail reaches `when`.
struct tWatch {
    std::vector<std::string> Trail;
    std::map<std::string, std::function<void(TPlaybackWnd &)>> Actions;
    TPlaybackWnd *Window = nullptr;

    void Attach(TPlaybackWnd &window)
    {
        Window = &window;
        window.OnTrail = [this](const std::string &entry) {
            Trail.push_back(entry);
            if (auto it = Actions.find(entry); it != Actions.end()) {
                auto act = it->second;
                // After the step that entered the state, as a user would.
                QTimer::singleShot(300, Window, [this, act] { act(*Window); });
            }
        };
    }
};

void Key(TPlaybackWnd &window, int key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&window, &press);
}

// The test's folder goes when the tests are over.
struct tFolderCleanup : ::testing::Environment {
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
};
const auto *const kCleanup = ::testing::AddGlobalTestEnvironment(new tFolderCleanup);

class PlayWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        Folder();
        InstallScreenEnumerator();
        MonitorList().RefreshMonitors();
        Settings() = tSettingsClass();
        Settings().DelayWait = false;
        Settings().TitleClickWait = false;
        ApplySettings(Settings());
    }
};

TEST_F(PlayWindow, PlaysASongFromTheCommandLineToItsEnd)
{
    tVocoraData song;
    MakeSong(song, Wav(2.0), 2);
    const fs::path file = Folder() / "end.vrd";
    ASSERT_EQ(song.SaveToFile(file.string()), 0);

    tWatch watch;
    ObservePlaybackWindows([&](TPlaybackWnd &w) { watch.Attach(w); });
    // The requester comes first: play.
    QTimer requester;
    QObject::connect(&requester, &QTimer::timeout, [] {
        if (auto *form = qobject_cast<TGetMedia *>(QApplication::activeModalWidget()))
            QTest::keyClick(form, Qt::Key_Return);
    });
    requester.start(20);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(RunVocora({file.string(), "/play"}), 0);
    ObservePlaybackWindows({});

    const std::vector<std::string> expected = {
        "0", "Karaoke Screen Appears", "2", "3", "5", "Karaoke Song Starts", "6",
        "8", "Karaoke Song Stops",     "10", "Karaoke Screen Disappears"};
    EXPECT_EQ(watch.Trail, expected);
    // The title (about two seconds) and the whole song were shown.
    EXPECT_GT(clock.elapsed(), 3500);
}

TEST_F(PlayWindow, EscapeStopsSpaceOnlySkipsInPlaylists)
{
    tVocoraData song;
    MakeSong(song, Wav(20.0));
    for (const bool allowSkip : {false, true}) {
        tWatch watch;
        ObservePlaybackWindows([&](TPlaybackWnd &w) { watch.Attach(w); });
        watch.Actions["6"] = [&](TPlaybackWnd &w) {
            Key(w, Qt::Key_Space);
            // Outside a playlist Space is nothing; Escape then stops.
            QTimer::singleShot(300, &w, [&w] {
                if (w.State() == kStatePlaying)
                    Key(w, Qt::Key_Escape);
            });
        };
        const int result = PlayKaraoke(song, 0, false, allowSkip);
        ObservePlaybackWindows({});
        EXPECT_EQ(result, allowSkip ? kPlaySkipped : kPlayStopped);
        EXPECT_EQ(watch.Trail.back(), "Karaoke Screen Disappears");
    }
}

// Any other key plays the sound effect it is the shortcut of; the frame-rate
// panel shows the statistics when asked for.
TEST_F(PlayWindow, EffectKeysPlayTheirSoundAndTheFrameRatePanelShows)
{
    tVocoraData song;
    MakeSong(song, Wav(20.0));
    Settings().SoundEffects = {{Wav(0.5).string(), ShortcutFromKey(Qt::Key_A, Qt::ShiftModifier)}};
    Settings().Framerate = true;
    ApplySettings(Settings());
    TPlaybackWnd window;
    // SDL's silent output has room for one sound at a time, and the song
    // holds it: the effects are heard through this instead.
    std::vector<std::string> sounds;
    window.PlaySound = [&](const std::string &file) {
        sounds.push_back(file);
        return true;
    };
    tWatch watch;
    watch.Attach(window);
    QString panel;
    watch.Actions["6"] = [&](TPlaybackWnd &w) {
        Key(w, Qt::Key_A);
        QKeyEvent shifted(QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier);
        QApplication::sendEvent(&w, &shifted);
        QTimer::singleShot(1500, &w, [&] {
            if (w.FrameRatePanel()->isVisible())
                panel = w.FrameRatePanel()->text();
            Key(w, Qt::Key_Escape);
        });
    };
    EXPECT_EQ(window.Run(song, 0, false, false), kPlayStopped);
    EXPECT_EQ(sounds, std::vector<std::string>{Wav(0.5).string()}) << "Shift+A only";
    EXPECT_TRUE(QRegularExpression("^\\d+fps - (16|24|32)Bit - Av\\.PrepTime: \\d+ IntelliCrop: \\d+ $").match(panel).hasMatch())
        << panel.toStdString();
}

TEST_F(PlayWindow, StepModeAdvancesOnEnterAndClosesAfterTheLastLine)
{
    tVocoraData song;
    MakeSong(song, Wav(2.0));
    TPlaybackWnd window;
    tWatch watch;
    watch.Attach(window);
    int presses = 0;
    QTimer enter;
    QObject::connect(&enter, &QTimer::timeout, [&] {
        if (window.State() == kStateStepping) {
            EXPECT_EQ(window.Controls()->Runn->text(), "Next");
            ++presses;
            Key(window, Qt::Key_Return);
        }
    });
    enter.start(250);
    EXPECT_EQ(window.Run(song, 0, true, false), kPlayEnded);
    // Lines 0 and 1 were shown; the second Enter went past the last line.
    EXPECT_EQ(presses, 2);
    EXPECT_EQ(std::count(watch.Trail.begin(), watch.Trail.end(), "Karaoke Song Starts"), 0);
    EXPECT_NE(std::find(watch.Trail.begin(), watch.Trail.end(), "7"), watch.Trail.end());
}

TEST_F(PlayWindow, TempoKeysStopAtTheBoundsAndShowThePercentage)
{
    tVocoraData song;
    MakeSong(song, Wav(20.0));
    // The back end that changes the tempo, told to play wave files.
    song.PreferredPlayer = kPlayerDirectShow;
    Settings().BackEnds[kPlayerDirectShow].Extensions = ".wav";
    ApplySettings(Settings());
    TPlaybackWnd window;
    tWatch watch;
    watch.Attach(window);
    std::vector<QString> shown;
    double fastest = 0, slowest = 0;
    watch.Actions["6"] = [&](TPlaybackWnd &w) {
        ASSERT_TRUE(w.Player()->CanChangeRate());
        for (int i = 0; i < 40; ++i)
            Key(w, Qt::Key_Up);
        fastest = w.Player()->GetRate();
        shown.push_back(w.Controls()->Sp->text());
        for (int i = 0; i < 60; ++i)
            Key(w, Qt::Key_Down);
        slowest = w.Player()->GetRate();
        shown.push_back(w.Controls()->Sp->text());
        Key(w, Qt::Key_Escape);
    };
    EXPECT_EQ(window.Run(song, 0, false, false), kPlayStopped);
    EXPECT_NEAR(fastest, 4.5, 1e-6);
    EXPECT_NEAR(slowest, 0.4, 1e-6);
    EXPECT_EQ(shown, (std::vector<QString>{"350%", "-60%"}));
}

TEST_F(PlayWindow, RewindWhilePausedStaysPaused)
{
    tVocoraData song;
    MakeSong(song, Wav(20.0));
    TPlaybackWnd window;
    tWatch watch;
    watch.Attach(window);
    bool pausedAfter = false;
    int32_t positionAfter = -1, positionBefore = -1;
    watch.Actions["6"] = [&](TPlaybackWnd &w) {
        QTimer::singleShot(1000, &w, [&] {
            Key(w, Qt::Key_Return); // pause
            ASSERT_EQ(w.Controls()->ShownState(), kPausedState);
            positionBefore = w.Player()->GetPosition();
            Key(w, Qt::Key_Left);
            QTimer::singleShot(400, &w, [&] {
                pausedAfter = w.Player()->IsPaused();
                positionAfter = w.Player()->GetPosition();
                Key(w, Qt::Key_Escape);
            });
        });
    };
    EXPECT_EQ(window.Run(song, 0, false, false), kPlayStopped);
    EXPECT_GT(positionBefore, 500);
    EXPECT_TRUE(pausedAfter);
    EXPECT_LT(positionAfter, 100);
}

TEST_F(PlayWindow, MissingMediaShowsTheErrorAndClosesNormally)
{
    tVocoraData song;
    MakeSong(song, Folder() / "gone.wav");
    TPlaybackWnd window;
    tWatch watch;
    watch.Attach(window);
    test::tBoxAnswerer boxes;
    EXPECT_EQ(window.Run(song, 0, false, false), kPlayEnded);
    ASSERT_EQ(boxes.Seen.size(), 1u);
    EXPECT_EQ(boxes.Seen[0].Caption, "Error");
    EXPECT_TRUE(boxes.Seen[0].Text.startsWith("There was an error starting the media for this karaoke\n"));
    const std::vector<std::string> expected = {"8", "Karaoke Song Stops", "10", "Karaoke Screen Disappears"};
    EXPECT_EQ(watch.Trail, expected);
}

} // namespace

namespace {

const QString kDemoSong = VOCORA_SOURCE_DIR "/samples/twinkle.vrd";

// The demo song played in the karaoke window and paused once the media has
// passed `from`: the screen after half a second paused, and in `time` the
// media time it was paused at.
QImage PausedScreen(int32_t from, int32_t &time)
{
    tVocoraData song;
    EXPECT_EQ(song.LoadFromFile(kDemoSong.toStdString(), true), 0);
    TPlaybackWnd window;
    tWatch watch;
    watch.Attach(window);
    QImage shot;
    time = -1;
    QTimer poll;
    watch.Actions["6"] = [&](TPlaybackWnd &w) {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (w.Player()->GetPosition() < from || time >= 0)
                return;
            Key(w, Qt::Key_Return);
            time = w.Player()->GetPosition();
            QTimer::singleShot(500, &w, [&] {
                EXPECT_EQ(w.Player()->GetPosition(), time) << "paused";
                shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(QImage::Format_RGB32);
                Key(w, Qt::Key_Escape);
            });
        });
        poll.start(10);
    };
    EXPECT_EQ(window.Run(song, 0, false, false), kPlayStopped);
    return shot;
}

// What vocora-tool renders of a song at a media time, at the size of `like`.
QImage ToolFrame(const QString &song, int32_t time, const QImage &like, const char *name)
{
    const fs::path rendered = Folder() / name;
    const QString size = QString("%1x%2").arg(like.width()).arg(like.height());
    EXPECT_EQ(QProcess::execute(VOCORA_TOOL_PATH, {"render", song, "--time", QString::number(time), "--size", size,
                                                   "-o", QString::fromStdString(rendered.string())}),
              0);
    return QImage(QString::fromStdString(rendered.string())).convertToFormat(QImage::Format_RGB32);
}

// The demo's background without its lyrics.
QImage BareDemoFrame(const QImage &like)
{
    tVocoraData plain;
    EXPECT_EQ(plain.LoadFromFile(kDemoSong.toStdString(), true), 0);
    plain.GetPart(0)->Lines.clear();
    plain.GetPart(1)->Lines.clear();
    const fs::path file = Folder() / "plain.vrd";
    EXPECT_EQ(plain.SaveToFile(file.string()), 0);
    return ToolFrame(QString::fromStdString(file.string()), 0, like, "background.png");
}

// The lyric pixels of a tool frame (wherever it differs from the bare
// background), and how many of them the screen shows in another colour.
struct tLyricMatch {
    int LyricPixels = 0;
    int Different = 0;
};
tLyricMatch MatchLyrics(const QImage &tool, const QImage &bare, const QImage &screen)
{
    tLyricMatch m;
    for (int y = 0; y < tool.height(); ++y)
        for (int x = 0; x < tool.width(); ++x) {
            if (tool.pixel(x, y) == bare.pixel(x, y))
                continue;
            ++m.LyricPixels;
            m.Different += tool.pixel(x, y) != screen.pixel(x, y);
        }
    return m;
}

// The demo song paused with a line half sung: the screen shows the lyrics
// exactly as vocora-tool renders them at the same media time (the spinning
// ball turns with the wall clock in the window, so a few of its pixels may
// differ).
TEST_F(PlayWindow, TheScreenShowsWhatTheToolRendersAtTheSameTime)
{
    int32_t time = -1;
    // Halfway through the first line of the first singer.
    const QImage shot = PausedScreen(7200, time);
    ASSERT_FALSE(shot.isNull());
    ASSERT_GE(time, 7200);
    const QImage tool = ToolFrame(kDemoSong, time, shot, "tool.png");
    ASSERT_EQ(tool.size(), shot.size());
    shot.save(QString::fromStdString((Folder() / "window.png").string()));

    const tLyricMatch m = MatchLyrics(tool, BareDemoFrame(shot), shot);
    EXPECT_GT(m.LyricPixels, 5000);
    EXPECT_LT(m.Different, m.LyricPixels / 50) << "of " << m.LyricPixels << " lyric pixels";
}

// A sound that reaches the singer 200 ms after the media position
// (Playback\AudioLatency): the screen paused at media time t shows the frame
// of t - 200 without the latency, and not the frame of t.
TEST_F(PlayWindow, TheAudioLatencyShowsTheFrameOfThatMuchEarlier)
{
    Settings().AudioLatency = 200;
    ApplySettings(Settings());
    int32_t time = -1;
    const QImage shot = PausedScreen(7400, time);
    ASSERT_FALSE(shot.isNull());
    ASSERT_GE(time, 7400);
    const QImage bare = BareDemoFrame(shot);

    const tLyricMatch earlier = MatchLyrics(ToolFrame(kDemoSong, time - 200, shot, "earlier.png"), bare, shot);
    EXPECT_GT(earlier.LyricPixels, 5000);
    EXPECT_LT(earlier.Different, earlier.LyricPixels / 50) << "of " << earlier.LyricPixels << " lyric pixels";
    const tLyricMatch same = MatchLyrics(ToolFrame(kDemoSong, time, shot, "same.png"), bare, shot);
    EXPECT_GT(same.Different, 4 * earlier.Different + 200) << "the frame of t itself is not the one shown";
}

} // namespace

namespace {

// The demo's lyrics over full-screen video: through DirectShow drawn straight
// onto the picture ("fast mode"); through MCI, libmpv (Windows Media Player,
// both controls: mpv's own window, and frames drawn on the panel) and libVLC
// (QuickTime) in the overlay window above the video panel. The
// screen shows both the picture and the sung colour.
TEST_F(PlayWindow, LyricsFloatOverFullScreenVideo)
{
    const fs::path video = Folder() / "picture.avi";
    mci::fixtures::EncodeMedia(video, {.Seconds = 14, .AudioCodec = "pcm_s16le", .VideoCodec = "mpeg4",
                                       .Width = 640, .Height = 360, .Fps = 25});
    struct tCase {
        uint8_t Id;
        int WMPForce; // the Windows Media Player control: 9 the newer one
        QString Label;
    };
    const tCase cases[] = {{kPlayerDirectShow, 0, "DirectShow (fast mode)"},
                           {kPlayerMCI, 0, "MCI Player"},
                           {kPlayerWMP, 0, "Windows Media Player 6"},
                           {kPlayerWMP, 9, "Windows Media Player 9/10"},
                           {kPlayerQuickTime, 0, "Apple Quicktime"}};
    const int wmpForce = CurrentPlayerSettings().WMPForce;
    for (const auto &[id, force, wantedLabel] : cases) {
        CurrentPlayerSettings().WMPForce = force;
        const std::string shotName = "video-" + std::to_string(id) + (id == kPlayerWMP ? "-" + std::to_string(force) : "");
        tVocoraData song;
        ASSERT_EQ(song.LoadFromFile(VOCORA_SOURCE_DIR "/samples/twinkle.vrd", true), 0);
        song.EmbedMedia = false;
        song.MediaFileName.Set(video.string());
        song.MediaHasVideo = true;
        song.FullScreenVideo = true;
        song.PreferredPlayer = id;
        // Switched on here whatever this machine's first look found.
        CurrentPlayerSettings().BackEnd(id).Enabled = true;
        const tColour sung = song.GetPart(0)->Lines[1]->HighlightColour;

        TPlaybackWnd window;
        tWatch watch;
        watch.Attach(window);
        QImage shot;
        QString label;
        bool tempo = false;
        QTimer poll;
        watch.Actions["6"] = [&](TPlaybackWnd &w) {
            QObject::connect(&poll, &QTimer::timeout, [&] {
                if (w.Player()->GetPosition() < 7200 || !shot.isNull())
                    return;
                label = w.Controls()->SongPlayer->text();
                tempo = w.Controls()->Faster->isVisibleTo(w.Controls());
                shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage().convertToFormat(
                    QImage::Format_RGB32);
                Key(w, Qt::Key_Escape);
            });
            poll.start(10);
        };
        EXPECT_EQ(window.Run(song, 0, false, false), kPlayStopped);
        ASSERT_FALSE(shot.isNull());
        shot.save(QString::fromStdString((Folder() / (shotName + ".png")).string()));
        if (const char *out = std::getenv("VOCORA_SHOTS"))
            shot.save(QString(out) + "/" + QString::fromStdString(shotName) + ".png");
        EXPECT_EQ(label, wantedLabel);
        EXPECT_EQ(tempo, id != kPlayerMCI) << "the tempo keys where the back end changes rates";

        const QRgb sungPixel = qRgb(RedOf(sung), GreenOf(sung), BlueOf(sung));
        int sungPixels = 0;
        std::set<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                sungPixels += shot.pixel(x, y) == sungPixel;
                colours.insert(shot.pixel(x, y));
            }
        EXPECT_GT(sungPixels, 50) << "the sung part of the line";
        EXPECT_GT(colours.size(), 200u) << "the moving picture";
    }
    CurrentPlayerSettings().WMPForce = wmpForce;
}

} // namespace
