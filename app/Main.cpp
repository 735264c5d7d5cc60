/*
 * Builds the program's main menu window and runs the start-up path chosen by the command line.
 * RunVocora parses the arguments and answers --help and --version at once. Otherwise it reports
 * settings or translation files that failed to load, offers a report of an earlier crash, runs the
 * action through RunAction and saves the settings. TMainCTRL shows nine numbered tool buttons plus
 * Help, with hints in a status line. Before each tool that takes over, it collapses to a disabled
 * zero-size window and restores its old geometry afterwards. Songs and playlists can also be
 * dropped on it or given on the command line.
 */
#include "ui/TranslateForm.h"
#include "app/Main.h"

#include "document/FormServices.h"
#include "documentforms/EmbedProgressDialog.h"
#include "document/TemplateManager.h"
#include "editor/SongEditor.h"
#include "playback/PlayEngine.h"
#include "ui/ScreenMonitors.h"
#include "playback/BatchPlayConsole.h"
#include "app/CommandLine.h"
#include "app/PreferencesDialog.h"
#include "app/TipOfTheDay.h"
#include "ui/AboutBox.h"
#include "ui/DesktopServices.h"
#include "ui/HelpDisplay.h"
#include "ui/HintWindow.h"
#include "app/Settings.h"
#include "app/SettingsFile.h"
#include "services/SettingsStore.h"
#include "platform/SystemInfo.h"
#include "services/Translation.h"
#include "ui/VocoraApplication.h"
#include "ui/MessageBox.h"
#include "ui/DamagedSongQuestion.h"
#include "importers/BatchImportDialog.h"
#include "app/TraySync.h"
#include "voicesuppressor/VoiceSuppressorDialog.h"
#include "finder/CodeGeneratorForm.h"
#include "finder/FileSelector.h"
#include "finder/FindForm.h"
#include "vocora_version.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <iostream>

namespace vocora {
namespace {

// Centres by the widget's current size on the primary screen; with no primary screen the widget
// stays where it is.
void CentreOnScreen(QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        w->move(r.left() + r.width() / 2 - w->width() / 2, r.top() + r.height() / 2 - w->height() / 2);
    }
}

QString ProgramVersionText()
{
    return QString::fromStdString(GetProgramVersion());
}

// The main menu's fixed size in pixels, set in the constructor.
constexpr int kClientWidth = 610;
constexpr int kClientHeight = 147;

} // namespace

// One menu button: object name, caption and hint (translated when shown) and the standard style
// icon it uses.
struct TMainCTRL::tButtonSpec {
    const char *Name;
    const char *Caption;
    const char *Hint;
    // The window it opens exists in this build.
    bool Available;
    QStyle::StandardPixmap Icon;
};

TMainCTRL::TMainCTRL(QWidget *parent) : tFullSkinnedForm(parent)
{
    setObjectName("MainCTRL");
    setWindowTitle(Tr("Vocora - Main Menu"));
    // A fixed size, so Collapse must clear the minimum before it can shrink the window, and
    // Restore fixes the size again.
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);
    // Light texts and stage-blue buttons on the frame's navy.
    setStyleSheet("QLabel { color: #e8e8ff; }"
                  "QToolButton { background: #3a4296; border: 1px solid #6a72c6; border-radius: 8px; }"
                  "QToolButton:hover { background: #5560c0; }"
                  "QToolButton:disabled { background: #262a5a; border-color: #363a70; }"
                  "#Status { color: #ffd866; }");

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 4);
    outer->setSpacing(2);

    auto *top = new QHBoxLayout;
    Version = new QLabel("Version " + ProgramVersionText(), this);
    Version->setObjectName("Version");
    BetaShow = new QLabel("BETA", this);
    BetaShow->setObjectName("BetaShow");
    BetaShow->setStyleSheet("color: red; font-weight: bold;");
    // The BETA mark shows only in pre-release builds.
    BetaShow->setVisible(IsPreReleaseBuild());
    CopyLabel = new QLabel(Tr("Karaoke Made Easy") + "! " +
                               QString::fromUtf8("\u00A9 2026 the Vocora developers"),
                           this);
    CopyLabel->setObjectName("CopyLabel");
    top->addWidget(Version);
    top->addWidget(BetaShow);
    top->addStretch();
    top->addWidget(CopyLabel);
    outer->addLayout(top);

    // The index in this table is the grid column and, through numbered_, the digit key, so
    // PlayButton is key 1 and AboutButton key 9.
    static const tButtonSpec specs[] = {
        {"PlayButton", "Play Karaoke", "Click to play a karaoke back", true, QStyle::SP_MediaPlay},
        {"RegisterBatchButton", "Batch Play", "Click to Batch Play a karaoke back", true,
         QStyle::SP_FileDialogListView},
        {"EditFileButton", "Edit Karaoke", "Click here to edit a new/existing karaoke", true,
         QStyle::SP_FileDialogContentsView},
        {"BatchConvertButton", "Batch Convert", "Click here to use the batch file converter", true,
         QStyle::SP_BrowserReload},
        {"CodeGenButton", "Codes Generate", "Click here to use the File Code Generator", true,
         QStyle::SP_FileDialogDetailedView},
        {"VoiceSupressorButton", "Voice Supressor", "Click here to use the WAV voice supressor", true,
         QStyle::SP_MediaVolumeMuted},
        {"TipOfDayButton", "Tip of   the day", "Click here for tip of the day", true,
         QStyle::SP_MessageBoxInformation},
        {"PrefsButton", "Prefs", "Click for Vocora Preferences", true, QStyle::SP_ComputerIcon},
        {"AboutButton", "About", "Click for more information about Vocora", true, QStyle::SP_FileDialogInfoView},
    };
    // Columns as wide as their captions need (a long German word breaks only
    // at the soft hyphens its translation carries), packed close together.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(2);
    grid->setVerticalSpacing(0);
    // Lists the same nine buttons in the same order as specs; the loop stores in each member the
    // button built from the spec at the same index.
    QToolButton **fields[] = {&PlayButton,    &RegisterBatchButton,  &EditFileButton,
                              &BatchConvertButton, &CodeGenButton, &VoiceSupressorButton,
                              &TipOfDayButton, &PrefsButton,         &AboutButton};
    for (int i = 0; i < 9; ++i) {
        *fields[i] = AddButton(grid, i, specs[i]);
        numbered_.push_back(*fields[i]);
    }
    // Help sits in column 9 but is not added to numbered_, so no digit key reaches it.
    HELP = AddButton(grid, 9, {"HELP", "Help", "Click here for On-Line Help...", true, QStyle::SP_DialogHelpButton});
    connect(HELP, &QToolButton::clicked, this, &TMainCTRL::HELPClicked);
    connect(VoiceSupressorButton, &QToolButton::clicked, this, [this] { TVoiceRem(this).exec(); });
    connect(BatchConvertButton, &QToolButton::clicked, this, &TMainCTRL::BatchConvertButtonClicked);
    connect(RegisterBatchButton, &QToolButton::clicked, this, [this] { RunBatchConsole(nullptr); });
    connect(PlayButton, &QToolButton::clicked, this, &TMainCTRL::PlayButtonClicked);
    connect(EditFileButton, &QToolButton::clicked, this, &TMainCTRL::EditFileButtonClicked);
    connect(CodeGenButton, &QToolButton::clicked, this, [this] { TFG(this).exec(); });
    // Each click makes its own settings store, which lives only while the dialog is open.
    connect(TipOfDayButton, &QToolButton::clicked, this, [this] {
        tSettingsStore store;
        Ttip(store, Settings(), this).exec();
    });
    connect(PrefsButton, &QToolButton::clicked, this, [this] {
        tSettingsStore store;
        TPrefsFm(store, Settings(), this).exec();
    });
    connect(AboutButton, &QToolButton::clicked, this, [this] { TAboutfm(this).exec(); });
    outer->addLayout(grid);

    Status = new QLabel(WelcomeText(), this);
    Status->setObjectName("Status");
    Status->setAlignment(Qt::AlignCenter);
    outer->addWidget(Status);

    // Started by RunMainMenu when tips are enabled, so it fires from the event loop after the menu
    // is shown. The tip opens only if its button is enabled, as a click would.
    TipOfTheDayOnStartup = new QTimer(this);
    TipOfTheDayOnStartup->setObjectName("TipOfTheDayOnStartup");
    TipOfTheDayOnStartup->setSingleShot(true);
    TipOfTheDayOnStartup->setInterval(10);
    connect(TipOfTheDayOnStartup, &QTimer::timeout, this, [this] {
        TipOfTheDayOnStartup->stop();
        if (TipOfDayButton->isEnabled())
            TipOfDayButton->click();
    });
    CentreOnScreen(this);
}

QToolButton *TMainCTRL::AddButton(QGridLayout *grid, int column, const tButtonSpec &item)
{
    // The cell holds the button and its caption and shows the hint even when
    // the button is disabled (disabled widgets get no hover events).
    auto *cell = new QWidget(this);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *button = new QToolButton(cell);
    button->setObjectName(item.Name);
    button->setFixedSize(44, 44);
    button->setIcon(style()->standardIcon(item.Icon));
    button->setIconSize(QSize(28, 28));
    // A button that is not available is disabled, its caption gets no pointing cursor and its hint
    // gets a note.
    button->setEnabled(item.Available);
    auto *caption = new QLabel(Tr(item.Caption), cell);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setWordWrap(true);
    // The caption under a button is a link to it.
    caption->setObjectName(QString(item.Name) + "Caption");
    // eventFilter reads linkTo to turn a mouse release on the caption into a click on this button.
    caption->setProperty("linkTo", QVariant::fromValue<QObject *>(button));
    if (item.Available)
        caption->setCursor(Qt::PointingHandCursor);
    caption->installEventFilter(this);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addWidget(caption);
    QString hint = Tr(item.Hint);
    if (!item.Available)
        hint += " (" + Tr("not available in this build") + ")";
    // The hint is kept on the cell, whose Enter event makes eventFilter show it in the status
    // line.
    cell->setProperty("hint", hint);
    button->setToolTip(hint);
    cell->installEventFilter(this);
    grid->addWidget(cell, 0, column);
    return button;
}

QString TMainCTRL::WelcomeText() const
{
    return Tr("Welcome to") + " Vocora\n" + Tr("Karaoke Made Easy");
}

bool TMainCTRL::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        // Only captions carry linkTo; a release on one clicks the button when it is enabled and is
        // consumed either way.
        if (auto *button = qobject_cast<QToolButton *>(watched->property("linkTo").value<QObject *>())) {
            if (button->isEnabled())
                button->click();
            return true;
        }
    }
    // Enter shows the watched widget's hint property; Leave puts the welcome text back.
    if (event->type() == QEvent::Enter)
        Status->setText(watched->property("hint").toString());
    else if (event->type() == QEvent::Leave)
        Status->setText(WelcomeText());
    return tFullSkinnedForm::eventFilter(watched, event);
}

void TMainCTRL::showEvent(QShowEvent *event)
{
    tFullSkinnedForm::showEvent(event);
    // Raises and activates the menu each time it is shown, so it comes up in front of other
    // windows.
    raise();
    activateWindow();
}

void TMainCTRL::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Keys 1 to 9 map to indexes 0 to 8 of numbered_, so key 3 clicks EditFileButton; a digit
        // for a disabled button is still consumed.
        QToolButton *button = numbered_[static_cast<size_t>(key - Qt::Key_1)];
        if (button->isEnabled())
            button->click();
        return;
    }
    // The menu is the program's main window: Esc does not close it as it
    // would a dialog.
    QWidget::keyPressEvent(event);
}

void TMainCTRL::Collapse()
{
    if (collapsed_)
        return;
    // Keeps the geometry to return to; a second call while collapsed returns early, so that
    // geometry is not overwritten with the zero size.
    collapsedFrom_ = QRect(pos(), size());
    collapsed_ = true;
    setMinimumSize(0, 0);
    resize(0, 0);
    // The empty window sits at the old centre: from (100, 200) at 610 by 147 it moves to (405,
    // 273).
    move(collapsedFrom_.left() + collapsedFrom_.width() / 2, collapsedFrom_.top() + collapsedFrom_.height() / 2);
    // Disabling the menu disables its children too, which is why the tools it opens are made
    // without a parent.
    setEnabled(false);
}

void TMainCTRL::Restore()
{
    if (!collapsed_)
        return;
    collapsed_ = false;
    // setFixedSize puts back both the minimum cleared by Collapse and the old size.
    setFixedSize(collapsedFrom_.size());
    move(collapsedFrom_.topLeft());
    setEnabled(true);
}

void TMainCTRL::BatchConvertButtonClicked()
{
    tSettingsStore store;
    // The converter gets the template names and a callback that applies a template, chosen by
    // name, to each converted song.
    TBatchImport converter(
        ListTemplates(true), [](tVocoraData &song, const std::string &name) { ApplyTemplate(name, song); }, store,
        this);
    converter.exec();
}

void TMainCTRL::RunBatchConsole(TBatchPlayConsole *loaded)
{
    // No parent: the collapsed menu is disabled, and so would be its children.
    TBatchPlayConsole fresh;
    // A console already loaded from a dropped playlist is used as it is; otherwise an empty one
    // opens.
    TBatchPlayConsole &console = loaded ? *loaded : fresh;
    Collapse();
    {
        // The playback scene lives only while the console runs and is gone before the menu is
        // restored.
        tPlaybackScene scene;
        console.exec();
    }
    Restore();
}

QString TMainCTRL::ChooseSongToPlay()
{
    // With UseWinFS the standard file dialog is used and the selector's stored folder and sort
    // order are left unchanged.
    if (Settings().UseWinFS)
        return QFileDialog::getOpenFileName(nullptr, Tr("Select Vocora File To Play"), QString(),
                                            "Vocora Files (*.vrd);;All Files (*)");
    TFileSelector selector(Settings().FileSelPath, Settings().SortMethod ? kSortByArtist : kSortByName);
    const bool chosen = selector.exec() == QDialog::Accepted;
    // The selector starts where it was left, sorted as it was left.
    if (selector.CurrentFolder != ".")
        Settings().FileSelPath = selector.CurrentFolder;
    // The sort order is saved even when the selector was cancelled; a folder of "." is not stored.
    Settings().SortMethod = selector.SortMethod == kSortByArtist;
    // Cancel gives an empty string, which ends the play loop; the chosen name is decoded from the
    // local 8-bit file name encoding.
    return chosen ? QFile::decodeName(QByteArray::fromStdString(selector.ChosenFile)) : QString();
}

void TMainCTRL::PlayButtonClicked()
{
    Collapse();
    {
        tPlaybackScene scene;
        // Choose, play, come back: until the chooser is left.
        for (;;) {
            const QString file = ChooseSongToPlay();
            if (file.isEmpty())
                break;
            tVocoraData song;
            // The name goes back into the local 8-bit encoding that ChooseSongToPlay decoded it
            // from.
            const int result = song.LoadFromFile(QFile::encodeName(file).toStdString(), true);
            if (result != 0) {
                const tLoadFailure failure = MainMenuLoadFailure(result);
                ShowMessageBox(QString::fromStdString(failure.Text), QString::fromStdString(failure.Caption),
                               MB_ICONEXCLAMATION, this);
                continue;
            }
            if (!GoOnWithDamagedSong(song, QFile::encodeName(file).toStdString(), this))
                continue;
            PlayKaraoke(song, 0, true, false);
        }
    }
    Restore();
}

void TMainCTRL::EditFileButtonClicked()
{
    Collapse();
    {
        // No parent: the collapsed menu is disabled, and so would be its children.
        TSongEdit editor;
        editor.exec();
    }
    Restore();
}

void TMainCTRL::HELPClicked()
{
    ShowHelpTopic(this, {}, "mainmenu.html");
}

void TMainCTRL::dragEnterEvent(QDragEnterEvent *event)
{
    AcceptFileDrag(event);
}

void TMainCTRL::dropEvent(QDropEvent *event)
{
    FilesDropped(TakeDroppedFiles(event));
}

void TMainCTRL::FilesDropped(const QStringList &files)
{
    // Only the first dropped file is used. Its upper-cased suffix picks the action, so song.vrd
    // and SONG.Vrd both play, and any other suffix is refused with a message.
    if (files.isEmpty())
        return;
    // The wait cursor is set once here and each branch removes it before showing anything.
    // PlayDroppedSong removes it after loading and sets it again on return, so the restore at the
    // end balances it.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString file = files.first();
    const QString ext = "." + QFileInfo(file).suffix().toUpper();
    if (ext == ".VRD") {
        PlayDroppedSong(file);
    } else if (ext == ".VPL") {
        TBatchPlayConsole console;
        const bool loaded = console.LoadPlaylistFile(file);
        QApplication::restoreOverrideCursor();
        if (loaded)
            RunBatchConsole(&console);
        else
            ShowMessageBox(console.Playlist.LoadFailure.empty() ? Tr("This is not a valid Vocora playlist file...")
                                                                : Tr("Error loading specified playlist file") +
                                                                      PlaylistFailureLine(console.Playlist),
                           Tr("Please Note..."), MB_ICONEXCLAMATION, this);
        return;
    } else {
        QApplication::restoreOverrideCursor();
        ShowMessageBox(Tr("Error loading specified file."), Tr("Error"), MB_ICONEXCLAMATION, this);
        return;
    }
    QApplication::restoreOverrideCursor();
}

void TMainCTRL::PlayDroppedSong(const QString &file)
{
    // The menu collapses before loading, so a failure message appears while it is collapsed.
    Collapse();
    tVocoraData song;
    const int result = song.LoadFromFile(file.toStdString(), true);
    QApplication::restoreOverrideCursor();
    if (result != 0) {
        const tLoadFailure failure = MainMenuLoadFailure(result);
        ShowMessageBox(QString::fromStdString(failure.Text), QString::fromStdString(failure.Caption),
                       MB_ICONEXCLAMATION, this);
    } else if (GoOnWithDamagedSong(song, file.toStdString(), this)) {
        PlayLoadedSong(song);
    }
    // The wait cursor is set again because FilesDropped restores it once more after this returns.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Restore();
}

int PlayLoadedSong(tVocoraData &song)
{
    tPlaybackScene scene;
    // Returns PlayKaraoke's result; PlayDroppedSong and PlaySongFromCommandLine do not use it.
    return PlayKaraoke(song, 0, true, false);
}

int PlaySongFromCommandLine(const QString &file)
{
    tVocoraData song;
    const int result = song.LoadFromFile(file.toStdString(), true);
    // Returns 1 when the song does not load or a damaged one is declined, and 0 after playing. A
    // positive result is reported as a system error, a negative one as not a song. The message box
    // has no parent because no main menu is shown on this path.
    if (result != 0) {
        // Said where the program was started from too, as tools say it.
        std::cerr << "vocora: " << file.toStdString() << ": "
                  << (result > 0 ? SystemErrorText(result) : "not a Vocora song") << "\n";
        const tLoadFailure failure = CommandLineLoadFailure(result);
        ShowMessageBox(QString::fromStdString(failure.Text), QString::fromStdString(failure.Caption),
                       MB_ICONEXCLAMATION);
        return 1;
    }
    if (!GoOnWithDamagedSong(song, file.toStdString()))
        return 1;
    PlayLoadedSong(song);
    return 0;
}

void InitialiseApplication()
{
    // The settings module: the monitor list first, then every setting (which
    // may register the file types and sets the monitor slots).
    InstallScreenEnumerator();
    MonitorList().SetTranslator(Translate);
    MonitorList().RefreshMonitors();
    InstallSettingsHooks();
    LoadSettings();
    ProgramStatus() = tProgramStatus();
    SetTemplateStore(MakeTemplateStore());
    SetFormServices({[](const char *text) { return Tr(text); },
                     [](const QString &text, const QString &caption, unsigned flags, QWidget *parent) {
                         return ShowMessageBox(text, caption, flags, parent);
                     }});
    // Batch play plays its songs through the karaoke window.
    InstallPlayEngine();
    // Every save of the settings keeps the tray program in step.
    InstallTrayProgramSync();
    // The exception handler comes last in the settings module.
    InstallExceptionHandler(true);
    InstallCrashRecording();
    // The defaults are built on each request from the current settings and the playback slot's
    // size, so later changes to either are picked up.
    SetDocumentDefaultsProvider([] {
        const tMonitorList &monitors = MonitorList();
        return DocumentDefaultsFromSettings(Settings(), monitors.SlotWidth(kPlaybackSlot),
                                            monitors.SlotHeight(kPlaybackSlot));
    });
    // Embed progress is hidden while the program status asks for it. The form is centred on the
    // control monitor during playback when that succeeds, else on the primary screen.
    InstallEmbedProgressForm([] { return ProgramStatus().SuppressEmbedProgress; },
                             [](const char *text) { return Tr(text); },
                             [](QWidget *form) {
                                 if (!CentreOnControlMonitorWhilePlaying(form))
                                     CentreOnScreen(form);
                             });
    // The application's hints come last, as the program's own hint window.
    InstallHintWindow();
}

int PlayPlaylistFromCommandLine(const QString &file)
{
    tBatchKaraokeFile playlist;
    // The playlist name goes in the local 8-bit encoding. On failure a line goes to standard
    // error, the loader's own text when it has one, then a message box follows and the exit code
    // is 1.
    if (!playlist.LoadPlaylist(QFile::encodeName(file).toStdString())) {
        std::cerr << "vocora: "
                  << (playlist.LoadFailure.empty() ? file.toStdString() + ": not a Vocora playlist" : playlist.LoadFailure)
                  << "\n";
        ShowMessageBox(Tr("Unable to play the specified play list, there was an error loading the playlist file") +
                           PlaylistFailureLine(playlist),
                       Tr("Batch Play Mode"), MB_ICONEXCLAMATION);
        return 1;
    }
    tPlaybackScene scene;
    // The exit code is 0 only when RunPlaylist reports success.
    return RunPlaylist(playlist, nullptr) ? 0 : 1;
}

void OpenBatchConsoleFromCommandLine(const QString &file)
{
    TBatchPlayConsole console;
    // A failed load shows the error and returns; RunAction then still opens the main menu.
    if (!console.LoadPlaylistFile(file)) {
        ShowMessageBox(Tr("Error loading the specified playlist file") + PlaylistFailureLine(console.Playlist),
                       Tr("Batch Play Mode"), MB_ICONEXCLAMATION);
        return;
    }
    tPlaybackScene scene;
    console.exec();
}

void EditSongFromCommandLine(const QString &file)
{
    TSongEdit editor;
    // The file is handed to the editor before exec, in the local 8-bit encoding.
    editor.SetPendingFile(QFile::encodeName(file).toStdString());
    editor.exec();
}

namespace {
int RunMainMenu()
{
    // The menu lives on the stack until the event loop ends, and the loop's result becomes the
    // exit code.
    TMainCTRL menu;
    menu.show();
    // The tip of the day comes once, over the menu, when the program starts.
    if (Settings().TipsEnabled)
        menu.TipOfTheDayOnStartup->start();
    return QApplication::exec();
}

int RunAction(const tCommandLine &cl)
{
    // Help and Version fall through to the main menu here, but RunVocora answers both before
    // calling this.
    switch (cl.Action) {
    case tStartAction::Help:
    case tStartAction::Version:
        break;
    case tStartAction::ShowPlaylist:
        // Showing a playlist, the find form and playing a song end the program without the main
        // menu; the batch console and the editor go on to it.
        return PlayPlaylistFromCommandLine(QString::fromStdString(cl.File));
    case tStartAction::BatchConsole:
        OpenBatchConsoleFromCommandLine(QString::fromStdString(cl.File));
        return RunMainMenu();
    case tStartAction::FindSongs: {
        // On its own: the form starts vocora itself to play or edit a song.
        std::string file;
        ShowFindForm(false, true, file);
        return 0;
    }
    case tStartAction::PlaySong:
        return PlaySongFromCommandLine(QString::fromStdString(cl.File));
    case tStartAction::EditSong:
        EditSongFromCommandLine(QString::fromStdString(cl.File));
        return RunMainMenu();
    case tStartAction::MainMenu:
        break;
    }
    return RunMainMenu();
}
} // namespace

int RunVocora(const std::vector<std::string> &args)
{
    // Help and version print and return before any settings, translation or crash handling, and
    // skip SaveSettings.
    const tCommandLine cl = ParseCommandLine(args);
    if (cl.Action == tStartAction::Help) {
        std::cout << UsageText("vocora");
        return 0;
    }
    if (cl.Action == tStartAction::Version) {
        std::cout << "vocora " << VOCORA_VERSION_STRING << (IsPreReleaseBuild() ? " (pre-release)" : "") << "\n";
        return 0;
    }
    // A settings file that cannot be read leaves the defaults in force (and
    // the file as it is), a language file the program in English; say why.
    if (const std::string why = tSettingsStore().ReadFailure(); !why.empty())
        std::cerr << "vocora: " << why << "\n";
    Translator().FontSizeDelta();
    if (const std::string why = Translator().LoadFailure(); !why.empty())
        std::cerr << "vocora: " << why << "\n";
    // When ExceptionHandler() gives a handler, the user is offered a report of the previous crash
    // before the action runs.
    if (ExceptionHandler())
        OfferReportOfPreviousCrash();
    const int result = RunAction(cl);
    // Every run that did something ends by saving the settings, once.
    SaveSettings();
    return result;
}

} // namespace vocora
