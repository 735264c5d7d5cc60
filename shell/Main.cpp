/*
 * Builds the main menu window and sends the command line to the action it asks for. RunVocora
 * parses the arguments, prints help or the version, reports actions not in this build, plays a
 * song named on the command line, or opens the menu. TMainCTRL lays out ten numbered tool buttons
 * from a table, each with a translated caption and hint; hovering a button's cell shows its hint
 * in the status line, and the keys 1 to 9 click the first nine buttons. Dropping a song file
 * collapses the window while the song loads and plays, then restores it.
 */
#include "shell/Main.h"

#include "document/TEmbed.h"
#include "shell/CommandLine.h"
#include "shell/Settings.h"
#include "shell/Translation.h"
#include "shell/messageboxes.h"
#include "voicesuppressor/TVoiceRem.h"
#include "vocora_version.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

#include <iostream>

namespace vocora {
namespace {

QString Tr(const char *text)
{
    // Translate works in UTF-8, so its result is converted into a QString.
    return QString::fromStdString(Translate(text));
}

QSize PrimaryScreenSize()
{
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->geometry().size();
    // 1024 x 768 is used when Qt reports no primary screen.
    return {1024, 768};
}

void CentreOnScreen(QWidget *w)
{
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect r = screen->geometry();
        // For a 1920 x 1080 screen at 0, 0 and this 610 x 147 window: 960 - 305 = 655 and 540 - 73
        // = 467.
        w->move(r.left() + r.width() / 2 - w->width() / 2, r.top() + r.height() / 2 - w->height() / 2);
    }
}

QString ProgramVersionText()
{
    // The minor version is padded to two digits: major 1, minor 5 gives "1.05".
    return QString("%1.%2").arg(VOCORA_VERSION_MAJOR).arg(VOCORA_VERSION_MINOR, 2, 10, QChar('0'));
}

constexpr int kClientWidth = 610;
constexpr int kClientHeight = 147;

} // namespace

struct TMainCTRL::tButtonSpec {
    const char *Name;
    const char *Caption;
    const char *Hint;
    // The window it opens exists in this build.
    bool Available;
};

TMainCTRL::TMainCTRL(QWidget *parent) : QWidget(parent)
{
    setObjectName("MainCTRL");
    setWindowTitle("Vocora - Main Menu");
    setFixedSize(kClientWidth, kClientHeight);
    setAcceptDrops(true);
    setFocusPolicy(Qt::StrongFocus);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 4);
    outer->setSpacing(2);

    auto *top = new QHBoxLayout;
    Version = new QLabel("Version " + ProgramVersionText(), this);
    Version->setObjectName("Version");
    BetaShow = new QLabel("BETA", this);
    BetaShow->setObjectName("BetaShow");
    BetaShow->setStyleSheet("color: red; font-weight: bold;");
    // The BETA label is shown only in pre-release builds.
    BetaShow->setVisible(VOCORA_PRERELEASE);
    CopyLabel = new QLabel(Tr("Karaoke for Windows Made Easy") + "! " +
                               QString::fromUtf8("\u00A9 2026 the Vocora developers"),
                           this);
    CopyLabel->setObjectName("CopyLabel");
    top->addWidget(Version);
    top->addWidget(BetaShow);
    top->addStretch();
    top->addWidget(CopyLabel);
    outer->addLayout(top);

    // The rows are in the same order as fields below; row i becomes grid column i and button
    // number i + 1. Available false leaves the button disabled and adds a note to its hint.
    static const tButtonSpec specs[] = {
        {"PlayButton", "Play Karaoke", "Click to play a karaoke back", false},
        {"RegisterBatchButton", "Batch Play", "Click to Batch Play a karaoke back", false},
        {"EditFileButton", "Edit Karaoke", "Click here to edit a new/existing karaoke", false},
        {"BatchConvertButton", "Batch Convert", "Click here to use the batch file converter", false},
        {"CodeGenButton", "Codes Generate", "Click here to use the File Code Generator", false},
        {"VoiceSupressorButton", "Voice Supressor", "Click here to use the WAV voice supressor", true},
        {"TipOfDayButton", "Tip of   the day", "Click here for tip of the day", false},
        {"PrefsButton", "Prefs", "Click for Vocora Preferences", false},
        {"AboutButton", "About", "Click for more information about Vocora", false},
    };
    auto *grid = new QGridLayout;
    grid->setSpacing(4);
    QToolButton **fields[] = {&PlayButton,    &RegisterBatchButton,  &EditFileButton,
                              &BatchConvertButton, &CodeGenButton, &VoiceSupressorButton,
                              &TipOfDayButton, &PrefsButton,         &AboutButton};
    // numbered_ gets exactly these nine buttons in order, so keys 1 to 9 map onto indices 0 to 8;
    // HELP, in column 9, is not among them.
    for (int i = 0; i < 9; ++i) {
        *fields[i] = AddButton(grid, i, specs[i]);
        numbered_.push_back(*fields[i]);
    }
    HELP = AddButton(grid, 9, {"HELP", "Help", "Click here for On-Line Help...", true});
    connect(HELP, &QToolButton::clicked, this, &TMainCTRL::HELPClicked);
    // The voice suppressor dialog runs modally with the menu as parent.
    connect(VoiceSupressorButton, &QToolButton::clicked, this, [this] { TVoiceRem(this).exec(); });
    outer->addLayout(grid);

    Status = new QLabel(WelcomeText(), this);
    Status->setObjectName("Status");
    Status->setAlignment(Qt::AlignCenter);
    outer->addWidget(Status);

    TipOfTheDayOnStartup = new QTimer(this);
    TipOfTheDayOnStartup->setObjectName("TipOfTheDayOnStartup");
    TipOfTheDayOnStartup->setSingleShot(true);
    // A 10 ms single shot fires only once the event loop runs, after the constructor returns; the
    // lambda clicks the tip button only when it is enabled.
    TipOfTheDayOnStartup->setInterval(10);
    connect(TipOfTheDayOnStartup, &QTimer::timeout, this, [this] {
        TipOfTheDayOnStartup->stop();
        if (TipOfDayButton->isEnabled())
            TipOfDayButton->click();
    });
    if (Settings().TipsEnabled)
        TipOfTheDayOnStartup->start();

    CentreOnScreen(this);
}

QToolButton *TMainCTRL::AddButton(QGridLayout *grid, int column, const tButtonSpec &spec)
{
    // The cell holds the button and its caption and shows the hint even when
    // the button is disabled (disabled widgets get no hover events).
    auto *cell = new QWidget(this);
    auto *layout = new QVBoxLayout(cell);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto *button = new QToolButton(cell);
    button->setObjectName(spec.Name);
    button->setFixedSize(52, 52);
    // The button's text is its number, the same digit that clicks it from the keyboard.
    button->setText(QString::number(column + 1));
    button->setEnabled(spec.Available);
    auto *caption = new QLabel(Tr(spec.Caption), cell);
    caption->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    caption->setWordWrap(true);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addWidget(caption);
    QString hint = Tr(spec.Hint);
    if (!spec.Available)
        hint += " (" + Tr("not available in this build") + ")";
    // eventFilter reads this property back from the cell under the mouse.
    cell->setProperty("hint", hint);
    button->setToolTip(hint);
    cell->installEventFilter(this);
    grid->addWidget(cell, 0, column);
    return button;
}

QString TMainCTRL::WelcomeText() const
{
    return Tr("Welcome to") + " Vocora\n" + Tr("Karaoke for Windows Made Easy");
}

bool TMainCTRL::eventFilter(QObject *watched, QEvent *event)
{
    // Enter shows the watched cell's hint and Leave brings back the welcome text; the base
    // filter's result is returned so the event is not swallowed.
    if (event->type() == QEvent::Enter)
        Status->setText(watched->property("hint").toString());
    else if (event->type() == QEvent::Leave)
        Status->setText(WelcomeText());
    return QWidget::eventFilter(watched, event);
}

void TMainCTRL::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Raising and activating on every show puts the menu in front again after it comes back.
    raise();
    activateWindow();
}

void TMainCTRL::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Qt::Key_1 to Qt::Key_9 are consecutive codes, so key - Qt::Key_1 indexes numbered_ from
        // 0 to 8.
        QToolButton *button = numbered_[static_cast<size_t>(key - Qt::Key_1)];
        if (button->isEnabled())
            button->click();
        // A digit key is consumed even when its button is disabled.
        return;
    }
    QWidget::keyPressEvent(event);
}

void TMainCTRL::Collapse()
{
    if (collapsed_)
        return;
    // The early return keeps a second Collapse from saving the collapsed geometry over the real
    // one.
    collapsedFrom_ = QRect(pos(), size());
    collapsed_ = true;
    // The minimum size is cleared because the fixed size pins it; the window is then shrunk and
    // moved to the centre of where it was.
    setMinimumSize(0, 0);
    resize(0, 0);
    move(collapsedFrom_.left() + collapsedFrom_.width() / 2, collapsedFrom_.top() + collapsedFrom_.height() / 2);
    // Disabled while collapsed, so the menu takes no input during playback.
    setEnabled(false);
}

void TMainCTRL::Restore()
{
    if (!collapsed_)
        return;
    collapsed_ = false;
    // setFixedSize restores both minimum and maximum from the saved size, then the old position is
    // applied.
    setFixedSize(collapsedFrom_.size());
    move(collapsedFrom_.topLeft());
    setEnabled(true);
}

void TMainCTRL::HELPClicked()
{
    // The help page lies in ../help beside the executable's folder, made absolute before it is
    // opened.
    const QString page = QDir(QCoreApplication::applicationDirPath()).filePath("../help/mainmenu.html");
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(page).absoluteFilePath()));
}

void TMainCTRL::dragEnterEvent(QDragEnterEvent *event)
{
    // Only drags carrying URLs are accepted; dropEvent then keeps the local files among them.
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TMainCTRL::dropEvent(QDropEvent *event)
{
    QStringList files;
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            files << url.toLocalFile();
    event->acceptProposedAction();
    // The drop is accepted even when no local file remains; FilesDropped ignores an empty list.
    FilesDropped(files);
}

void TMainCTRL::FilesDropped(const QStringList &files)
{
    if (files.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const QString file = files.first();
    // The suffix is upper-cased so ".vrd" matches too; a name without a suffix gives "." and
    // reaches the error message.
    const QString ext = "." + QFileInfo(file).suffix().toUpper();
    if (ext == ".VRD") {
        // The wait cursor is pushed once here and popped once at the end of this function;
        // PlayDroppedSong pops and pushes it again in between.
        PlayDroppedSong(file);
    } else if (ext == ".VPL") {
        QApplication::restoreOverrideCursor();
        ShowMessageBox(Tr("Playlists are not available in this build of") + " Vocora.", Tr("Please Note..."),
                       MB_ICONINFORMATION, this);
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
    Collapse();
    tVocoraData song;
    const int result = song.LoadFromFile(file.toStdString(), true);
    // Qt's override cursors stack, so this pop is matched by the push before Restore, keeping the
    // count balanced for the pop in FilesDropped; the message box meanwhile shows the normal
    // cursor.
    QApplication::restoreOverrideCursor();
    if (result != 0) {
        const tLoadFailure failure = MainMenuLoadFailure(result);
        ShowMessageBox(QString::fromStdString(failure.Text), QString::fromStdString(failure.Caption),
                       MB_ICONEXCLAMATION, this);
    } else {
        // InPlaybackMode is set only for the call to PlayLoadedSong and cleared straight after.
        ProgramStatus().InPlaybackMode = true;
        PlayLoadedSong(song, this);
        ProgramStatus().InPlaybackMode = false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    Restore();
}

// Shows its notice and returns false every time.
bool PlayLoadedSong(tVocoraData &, QWidget *parent)
{
    ShowMessageBox(Tr("Playing songs is not available in this build of") + " Vocora.", Tr("Please Note..."),
                   MB_ICONINFORMATION, parent);
    return false;
}

// Returns 1 when loading fails or the song is not played, 0 only when PlayLoadedSong reports
// success; the message boxes here have no parent window.
int PlaySongFromCommandLine(const QString &file)
{
    tVocoraData song;
    const int result = song.LoadFromFile(file.toStdString(), true);
    if (result != 0) {
        const tLoadFailure failure = CommandLineLoadFailure(result);
        ShowMessageBox(QString::fromStdString(failure.Text), QString::fromStdString(failure.Caption),
                       MB_ICONEXCLAMATION);
        return 1;
    }
    ProgramStatus().InPlaybackMode = true;
    const bool played = PlayLoadedSong(song, nullptr);
    ProgramStatus().InPlaybackMode = false;
    return played ? 0 : 1;
}

void InitialiseApplication()
{
    // The provider reads the settings and the screen size each time it is called.
    SetDocumentDefaultsProvider([] {
        const QSize screen = PrimaryScreenSize();
        return DocumentDefaultsFromSettings(Settings(), screen.width(), screen.height());
    });
    // The progress form gets three callbacks: whether to suppress it, how to translate its texts,
    // and how to centre it.
    InstallEmbedProgressForm([] { return ProgramStatus().SuppressEmbedProgress; },
                             [](const char *text) { return Tr(text); }, CentreOnScreen);
}

namespace {
int RunMainMenu()
{
    TMainCTRL menu;
    menu.show();
    // The menu lives on this stack frame for as long as the event loop runs.
    return QApplication::exec();
}

// The 1 it returns serves as the program's exit code.
int NotInThisBuild(const char *what)
{
    ShowMessageBox(Tr(what) + " " + Tr("is not available in this build of") + " Vocora.", Tr("Please Note..."),
                   MB_ICONINFORMATION);
    return 1;
}
} // namespace

int RunVocora(const std::vector<std::string> &args)
{
    const tCommandLine cl = ParseCommandLine(args);
    switch (cl.Action) {
    case tStartAction::Help:
        std::cout << UsageText("vocora");
        return 0;
    case tStartAction::Version:
        std::cout << "vocora " << VOCORA_VERSION_STRING << (VOCORA_PRERELEASE ? " (pre-release)" : "") << "\n";
        return 0;
    case tStartAction::ShowPlaylist:
        return NotInThisBuild("Playing a playlist");
    // Unlike the playlist and find-songs actions, the batch console and the editor show their
    // notice and then still open the main menu.
    case tStartAction::BatchConsole:
        NotInThisBuild("The batch play console");
        return RunMainMenu();
    case tStartAction::FindSongs:
        return NotInThisBuild("Finding songs");
    case tStartAction::PlaySong:
        return PlaySongFromCommandLine(QString::fromStdString(cl.File));
    case tStartAction::EditSong:
        NotInThisBuild("The song editor");
        return RunMainMenu();
    case tStartAction::MainMenu:
        break;
    }
    return RunMainMenu();
}

} // namespace vocora
