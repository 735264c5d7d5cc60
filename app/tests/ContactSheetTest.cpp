// Every window of the program rendered in English and German, each to its
// own PNG and all on one contact sheet per language, for a person to look
// at: VOCORA_SHOTS names the folder. The recorders and the line preview are
// opened on a short song of four lines with a silent wave as its media.
#include "app/Main.h"
#include "app/PreferencesDialog.h"
#include "app/SettingsFile.h"
#include "app/TipOfTheDay.h"
#include "document/VocoraData.h"
#include "documentforms/EmbedProgressDialog.h"
#include "editor/AnimationWizard.h"
#include "editor/BallSelector.h"
#include "editor/ColourPicker.h"
#include "editor/LineEditDialog.h"
#include "editor/LinePreview.h"
#include "editor/LineTimingsEditor.h"
#include "editor/PlayFromSelector.h"
#include "editor/PictureEditor.h"
#include "editor/RecordWindow.h"
#include "editor/SingleLineRecorder.h"
#include "editor/SlideEditor.h"
#include "editor/SongEditor.h"
#include "editor/TimeSelector.h"
#include "finder/CodeGeneratorForm.h"
#include "finder/FileSelector.h"
#include "finder/FindForm.h"
#include "finder/FolderSelect.h"
#include "importers/BatchImportDialog.h"
#include "importers/ImportResultDialog.h"
#include "playback/BatchPlayConsole.h"
#include "playback/MessageCodeDialog.h"
#include "playback/PlaybackControls.h"
#include "playback/PlaybackOptions.h"
#include "players/InsertMediaDialog.h"
#include "players/MediaPreviewDialog.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "testsupport/BoxAnswerer.h"
#include "testsupport/TimedSong.h"
#include "ui/AboutBox.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"
#include "voicesuppressor/VoiceSuppressorDialog.h"

#include <QApplication>
#include <QPainter>
#include <QTemporaryDir>

#include <filesystem>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace vocora;

namespace {

// One rendered window: the name it is saved and labelled under, and its picture. ContactSheet lays
// the shots out in the order they were taken.
struct tShot {
    QString Name;
    QImage Picture;
};

// Returns the window's picture. The caller keeps ownership of the widget.
QImage Render(QWidget &window)
{
    // The window is shown and the event loop runs five rounds so its layout and queued paint
    // events settle before grab reads it. It is hidden again afterwards so it cannot cover the
    // next window's shot.
    window.show();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    // toImage turns the grabbed pixmap into a QImage, which QPainter can draw onto the sheet and
    // which can be saved as a PNG.
    QImage picture = window.grab().toImage();
    window.hide();
    return picture;
}

// The controls of a playing song whose back end can change tempo and key;
// the layout is chosen when the window shows.
std::unique_ptr<QWidget> PlaybackControls(bool shrunk)
{
    // The option is shared state that the controls read when they show, not when they are built.
    // It must be set here, before Render shows them, and it is reset to false after the window
    // list so that windows shot later do not inherit the shrunk layout.
    PlaybackOptions().ShrinkPlaybackControls = shrunk;
    auto controls = std::make_unique<TPlaybackControls>();
    controls->AllowSkip = true;
    controls->SetSongDetails("Greatest Hits", "The Band", "A Rather Long Song Name", "1999");
    controls->SetPlayerName("DirectShow");
    // A position of 65000 out of 200000 is 32.5%, so the progress display shows a partly advanced
    // song rather than an empty or full one.
    controls->SetProgress(65000, 200000);
    controls->ShowTempoControls(true);
    controls->SetTempoText("10%");
    controls->ShowKeyControls(true);
    controls->SetKeyText("+5");
    controls->ShowState(6);
    controls->SetStatus(Tr("Playing Karaoke") + "...");
    return controls;
}

// The shots in rows no wider than 2000 pixels, each under its name.
QImage ContactSheet(const std::vector<tShot> &shots)
{
    // The sheet is always kWidth wide. kGap is the margin round the sheet and between shots and
    // rows. kLabel is the band reserved above each picture for its name.
    constexpr int kWidth = 2000, kGap = 16, kLabel = 18;
    int x = kGap, y = kGap, rowHeight = 0;
    std::vector<QPoint> places;
    for (const tShot &shot : shots) {
        // A shot that would run past kWidth starts a new row, unless it is the first on its row (x
        // == kGap). That way a picture wider than 2000 pixels gets a row to itself and is cut at
        // the right edge instead of wrapping forever. For example, after shots 900 and 700 wide, x
        // = 16 + 916 + 716 = 1648. A 400-wide shot would reach 2048, so it goes to x = 16 on the
        // next row.
        if (x + shot.Picture.width() > kWidth && x > kGap) {
            x = kGap;
            // The next row starts below the tallest picture of this row, one gap, and the next
            // row's label band.
            y += rowHeight + kGap + kLabel;
            rowHeight = 0;
        }
        // The stored point is the picture's top-left corner. Its name is drawn in the kLabel band
        // above it.
        places.emplace_back(x, y + kLabel);
        x += shot.Picture.width() + kGap;
        rowHeight = std::max(rowHeight, shot.Picture.height());
    }
    // y already holds the top margin and every earlier row. The last row adds its label band and
    // tallest picture, and 2 * kGap leaves a margin at the bottom. For example, one row of
    // 300-pixel shots gives 16 + 300 + 18 + 32 = 366 pixels.
    QImage sheet(kWidth, y + rowHeight + kLabel + 2 * kGap, QImage::Format_RGB32);
    sheet.fill(QColor(90, 96, 110));
    QPainter p(&sheet);
    p.setPen(Qt::white);
    for (size_t i = 0; i < shots.size(); ++i) {
        // The text's baseline sits 5 pixels above the picture, inside the label band.
        p.drawText(places[i] + QPoint(0, -5), shots[i].Name);
        p.drawImage(places[i], shots[i].Picture);
    }
    return sheet;
}

} // namespace

TEST(ContactSheet, EveryWindowInEnglishAndGerman)
{
    const QByteArray folder = qgetenv("VOCORA_SHOTS");
    // Without a folder the test is skipped, so an ordinary test run writes no pictures.
    if (folder.isEmpty())
        GTEST_SKIP() << "set VOCORA_SHOTS to a folder to write the contact sheets";
    QTemporaryDir home;
    // Settings and data the windows write during the shots go into the temporary folder.
    // QTemporaryDir deletes that folder when the test ends.
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    // The store is backed by an ini file in the temporary folder. LoadSettings fills settings from
    // it, and the preferences and tip windows are then built on both.
    tSettingsStore store((home.path() + "/Vocora.ini").toStdString());
    tSettingsClass settings;
    LoadSettings(store, settings);

    // A media that fails to open says so in a box: answered, and the shot
    // still taken.
    vocora::test::tBoxAnswerer answerer;
    const std::filesystem::path media = (home.path() + "/media").toStdString();
    std::filesystem::create_directories(media);
    // Hue runs along x (0 to 359, the whole hue circle), and value rises with y from 80 to 179 (80
    // + 199/2). This gives the colour picker a gradient to show instead of a flat picture.
    QImage colours(360, 200, QImage::Format_RGB32);
    for (int y = 0; y < colours.height(); ++y)
        for (int x = 0; x < colours.width(); ++x)
            colours.setPixelColor(x, y, QColor::fromHsv(x, 200, 80 + y / 2));
    const std::string colourPicture = (media / "colours.png").string();
    colours.save(QString::fromStdString(colourPicture));

    // Each pass loads one language and then builds every window anew, so each window takes its
    // texts from the language just loaded.
    for (const char *language : {"default", "deutsch"}) {
        SetProgramLanguage(language);
        LoadLanguage();
        // The songs, picture and slide are made fresh for each language, so nothing the first
        // pass's windows changed carries into the second pass.
        tVocoraData song;
        song.AddPart();
        tVocoraData lyricsSong;
        test::FillTimedSong(lyricsSong, media);
        tPictureType picture;
        tSlideType slide{};
        std::vector<tShot> shots;
        // Each window is rendered the moment shoot is called. shots keeps the order, which is the
        // order on the sheet and of the saved files.
        auto shoot = [&](const QString &name, QWidget &window) { shots.push_back({name, Render(window)}); };
        // The windows are kept as factories, so each one is built only after the language is
        // loaded. Each is destroyed at the end of its own loop round, before the next one exists.
        const std::vector<std::pair<QString, std::function<std::unique_ptr<QWidget>()>>> windows = {
            {"main menu", []() -> std::unique_ptr<QWidget> { return std::make_unique<TMainCTRL>(); }},
            {"message box",
             []() -> std::unique_ptr<QWidget> {
                 // The song editor's question when it closes over unsaved changes.
                 return std::make_unique<TMyMessageBox>(Tr("The information in this karaoke has been changed since") +
                                                            "\n\r" + Tr("it was last saved, do you want to save changes?"),
                                                        Tr("File has changed, save changes?"),
                                                        MB_YESNOCANCEL | MB_ICONWARNING);
             }},
            {"preferences", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TPrefsFm>(store, settings); }},
            {"tip of the day", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<Ttip>(store, settings); }},
            {"about", []() -> std::unique_ptr<QWidget> { return std::make_unique<TAboutfm>(); }},
            {"find songs", []() -> std::unique_ptr<QWidget> { return std::make_unique<TFindform>(); }},
            {"file selector", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TFileSelector>(home.path().toStdString(), 0); }},
            {"code generator", []() -> std::unique_ptr<QWidget> { return std::make_unique<TFG>(); }},
            {"folder select", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TDirSelect>("Select a folder", home.path()); }},
            {"insert media", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TGetMedia>(song); }},
            {"media preview", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TMediaTester>(song); }},
            {"batch console", []() -> std::unique_ptr<QWidget> { return std::make_unique<TBatchPlayConsole>(); }},
            {"message codes", []() -> std::unique_ptr<QWidget> { return std::make_unique<TMG>(); }},
            {"voice suppressor", []() -> std::unique_ptr<QWidget> { return std::make_unique<TVoiceRem>(); }},
            {"import result", []() -> std::unique_ptr<QWidget> { return std::make_unique<TImpSuc>("3 files converted"); }},
            {"line timings", []() -> std::unique_ptr<QWidget> { return std::make_unique<TLinetime>(); }},
            {"select line", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TSelectLine>(song, -1); }},
            {"line edit", []() -> std::unique_ptr<QWidget> { return std::make_unique<TLEdit>("Add Part", "Name of the part", "Name", "Part 2"); }},
            {"time selector", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TTimeSelector>(song); }},
            {"play from", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TPlayFromSelector>(song); }},
            {"picture editor", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TPictureEditor>(true, false, picture); }},
            {"slide editor", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TSlideEditor>(song, slide); }},
            {"embedded copy",
             []() -> std::unique_ptr<QWidget> {
                 // The callback sends every text of this window through Tr, so it follows the
                 // loaded language like the others.
                 return std::make_unique<TEmbed>(true, "/songs/party.vrd", [](const char *text) { return Tr(text); });
             }},
            {"playback controls", [&]() -> std::unique_ptr<QWidget> { return PlaybackControls(false); }},
            {"playback controls shrunk", [&]() -> std::unique_ptr<QWidget> { return PlaybackControls(true); }},
            {"record all",
             [&]() -> std::unique_ptr<QWidget> {
                 // The recorders and the preview are opened on lyricsSong before they are
                 // returned, so the shot shows the song's lines rather than an empty window.
                 auto window = std::make_unique<TRecAll>();
                 window->Open(0, lyricsSong);
                 return window;
             }},
            {"record line",
             [&]() -> std::unique_ptr<QWidget> {
                 auto window = std::make_unique<TRecLine>();
                 window->Open(lyricsSong, 0, 1);
                 return window;
             }},
            {"line preview",
             [&]() -> std::unique_ptr<QWidget> {
                 auto window = std::make_unique<TLinePreview>();
                 window->Open(lyricsSong, 0, 0, true);
                 return window;
             }},
            {"colour picker", [&]() -> std::unique_ptr<QWidget> { return TColorPicker::CreateFromFile(colourPicture, nullptr); }},
            {"animation wizard",
             [&]() -> std::unique_ptr<QWidget> {
                 // Part 0 of lyricsSong is dereferenced without a check. It comes from
                 // FillTimedSong.
                 tLyricsData &part = *lyricsSong.GetPart(0);
                 return std::make_unique<TAnimWizard>(part.BallStream, &part, part.CustomBall);
             }},
            {"ball selector", [&]() -> std::unique_ptr<QWidget> { return std::make_unique<TSelectBB>(lyricsSong, 0); }},
            {"batch import",
             [&]() -> std::unique_ptr<QWidget> {
                 // Two template names are offered. The callback does nothing, so no template is
                 // applied while the window exists.
                 return std::make_unique<TBatchImport>(
                     std::vector<std::string>{"Vocora Default Template", "Party"},
                     [](tVocoraData &, const std::string &) {}, store);
             }},
        };
        for (const auto &[name, make] : windows) {
            std::unique_ptr<QWidget> window = make();
            shoot(name, *window);
        }
        // Resets the shared option that the shrunk playback controls left set, so the song editor
        // is built without it.
        PlaybackOptions().ShrinkPlaybackControls = false;
        TSongEdit editor;
        // A fixed size makes every page of the editor come out at the same dimensions on the
        // sheet.
        editor.resize(900, 620);
        // This loop relies on the page constants being consecutive integers from
        // kPageSongInformation to kPageLyricsEffects. The one editor is shot once per page, named
        // with the page's number.
        for (int page = kPageSongInformation; page <= kPageLyricsEffects; ++page) {
            editor.ShowPage(page);
            shoot(QString("song editor %1").arg(page), editor);
        }
        // Files are named with the language, a dash and the shot's name with spaces turned into
        // dashes, for example "deutsch-line-preview.png". The separate saves are not checked; only
        // the sheet's save is.
        const QString prefix = QString(folder) + "/" + language + "-";
        for (const tShot &shot : shots)
            shot.Picture.save(prefix + QString(shot.Name).replace(' ', '-') + ".png");
        EXPECT_TRUE(ContactSheet(shots).save(prefix + "contact-sheet.png"));
    }
    // The loop left the program language set to "deutsch". This resets the setting; LoadLanguage
    // is not called again.
    SetProgramLanguage("");
}
