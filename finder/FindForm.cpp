/*
 * Builds the find form, runs a song search over a folder tree and turns the chosen row into a
 * result. The constructor lays out the widgets and loads the last options from settings, and
 * showEvent seeds the folder from SelectedFile. FindButtonClicked runs the whole search inside its
 * own handler, filling FilesFound through hooks that pump events, so Stop, Cancel and closing can
 * set StopRequested mid-search. OK, Stop and double-click read the row's stored path; embedded
 * they close the dialog, stand-alone they launch VocoraProgram. done writes the options back on
 * every close.
 */
#include "finder/FindForm.h"

#include "finder/FolderSelect.h"
#include "services/ProgramInfo.h"
#include "services/SettingsStore.h"
#include "ui/HelpDisplay.h"
#include "ui/ScreenMonitors.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <filesystem>

namespace vocora {
namespace {

// Settings section shared by ReadOptions and WriteOptions; renaming it orphans the stored options.
const char *const kKey = "FindSongReq";
constexpr int kMinWidth = 600;
constexpr int kMinHeight = 431;

QString FromUtf8(const std::string &text)
{
    return QString::fromStdString(text);
}

} // namespace

TFindform::TFindform(QWidget *parent) : tFullSkinnedForm(parent), VocoraProgram(GetProgramPath().string())
{
    setObjectName("Findform");
    setWindowTitle("Vocora - Find Songs");
    setMinimumSize(kMinWidth, kMinHeight);
    // Opens 140 by 60 pixels larger than the minimum, at 740 by 491, so the result columns have
    // room.
    resize(kMinWidth + 140, kMinHeight + 60);

    auto *outer = new QVBoxLayout(this);
    auto *top = new QGridLayout;
    auto *findLabel = new QLabel("&Find what:", this);
    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    // The buddy lets the ampersand mnemonic, Alt+F here, move focus into the edit box.
    findLabel->setBuddy(Edit1);
    auto *whereLabel = new QLabel("Where to search", this);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName("Edit2");
    whereLabel->setBuddy(Edit2);
    Browse = new QPushButton("Browse...", this);
    Browse->setObjectName("Browse");
    auto *modeLabel = new QLabel("Match:", this);
    Mode = new QComboBox(this);
    Mode->setObjectName("Mode");
    Mode->addItems({"Contain", "Start with", "End with", "Don't Contain"});
    modeLabel->setBuddy(Mode);
    top->addWidget(findLabel, 0, 0);
    top->addWidget(Edit1, 0, 1);
    top->addWidget(modeLabel, 0, 2);
    top->addWidget(Mode, 0, 3);
    top->addWidget(whereLabel, 1, 0);
    top->addWidget(Edit2, 1, 1, 1, 2);
    top->addWidget(Browse, 1, 3);
    outer->addLayout(top);

    auto *fields = new QGroupBox("Search in", this);
    auto *fieldRow = new QHBoxLayout(fields);
    // Creates a checkbox in the group, stores it in the member passed by reference and names it
    // after that member.
    const auto check = [&](QCheckBox *&box, const char *name, const char *caption) {
        box = new QCheckBox(caption, fields);
        box->setObjectName(name);
        fieldRow->addWidget(box);
    };
    check(Album, "Album", "Alb&um Names");
    check(SongName, "SongName", "So&ng Names");
    check(FileN, "FileN", "File Na&me");
    check(Artists, "Artists", "Song &Artists");
    check(SLyrics, "SLyrics", "Song &Lyrics");
    outer->addWidget(fields);

    FilesFound = new QTreeWidget(this);
    FilesFound->setObjectName("FilesFound");
    FilesFound->setRootIsDecorated(false);
    FilesFound->setAllColumnsShowFocus(true);
    FilesFound->setHeaderLabels({"Filename", "Path", "Album Name", "Song Name", "Song Artist"});
    FilesFound->header()->setSectionsClickable(true);
    FilesFound->header()->setSortIndicatorShown(true);
    FilesFound->setColumnWidth(0, 150);
    FilesFound->setColumnWidth(1, 170);
    outer->addWidget(FilesFound, 1);

    Status = new QLabel(" ", this);
    Status->setObjectName("Status");
    Status->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(Status);

    auto *buttons = new QHBoxLayout;
    const auto button = [&](QPushButton *&b, const char *name, const char *caption) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
        // With auto-default off, a focused button ignores Enter, so the key reaches keyPressEvent
        // and starts a search instead of clicking that button.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    };
    button(HelpButton, "HelpButton", "Help");
    buttons->addStretch();
    button(FindButton, "FindButton", "Begin Search");
    button(Ok, "Ok", "OK");
    button(Stop, "Stop", "Stop Search");
    button(Cancel, "Cancel", "Cancel");
    outer->addLayout(buttons);

    connect(FindButton, &QPushButton::clicked, this, &TFindform::FindButtonClicked);
    connect(Ok, &QPushButton::clicked, this, &TFindform::OkClicked);
    connect(Stop, &QPushButton::clicked, this, &TFindform::StopClicked);
    connect(Cancel, &QPushButton::clicked, this, &TFindform::CancelClicked);
    connect(Browse, &QPushButton::clicked, this, &TFindform::BrowseClicked);
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, {}, "findsongs.html"); });
    connect(FilesFound, &QTreeWidget::itemDoubleClicked, this, [this] { OkClicked(); });
    // SortBy always sorts ascending, so a second click on the same header does not reverse the
    // order.
    connect(FilesFound->header(), &QHeaderView::sectionClicked, this, &TFindform::SortBy);

    ReadOptions();
    TranslateForm(this);
}

TFindform::~TFindform() = default;

tFindOptions TFindform::Options() const
{
    tFindOptions o;
    o.Album = Album->isChecked();
    o.SongName = SongName->isChecked();
    o.FileNameS = FileN->isChecked();
    o.Artists = Artists->isChecked();
    o.Lyrics = SLyrics->isChecked();
    o.FindMode = Mode->currentIndex();
    return o;
}

void TFindform::SetOptions(const tFindOptions &o)
{
    Album->setChecked(o.Album);
    SongName->setChecked(o.SongName);
    FileN->setChecked(o.FileNameS);
    Artists->setChecked(o.Artists);
    SLyrics->setChecked(o.Lyrics);
    // FindMode comes from settings, so it is clamped to the four Mode entries: a stored 7 shows as
    // 3, Don't Contain, and -1 as 0, Contain.
    Mode->setCurrentIndex(std::clamp(o.FindMode, 0, 3));
}

void TFindform::ReadOptions()
{
    // A settings file that can not be read leaves the defaults.
    const tSettingsStore store;
    // A default-built tFindOptions supplies the value for each key missing from the store.
    const tFindOptions d;
    tFindOptions o;
    o.Album = store.ReadFlag(kKey, "Album", d.Album);
    o.SongName = store.ReadFlag(kKey, "SongName", d.SongName);
    o.FileNameS = store.ReadFlag(kKey, "FileNameS", d.FileNameS);
    o.Artists = store.ReadFlag(kKey, "Artists", d.Artists);
    o.Lyrics = store.ReadFlag(kKey, "Lyrics", d.Lyrics);
    o.FindMode = store.ReadInteger(kKey, "FindMode", d.FindMode);
    SetOptions(o);
}

void TFindform::WriteOptions() const
{
    tSettingsStore store;
    const tFindOptions o = Options();
    store.WriteFlag(kKey, "Album", o.Album);
    store.WriteFlag(kKey, "SongName", o.SongName);
    store.WriteFlag(kKey, "FileNameS", o.FileNameS);
    store.WriteFlag(kKey, "Artists", o.Artists);
    store.WriteFlag(kKey, "Lyrics", o.Lyrics);
    store.WriteInteger(kKey, "FindMode", o.FindMode);
    store.Flush();
}

void TFindform::showEvent(QShowEvent *event)
{
    tFullSkinnedForm::showEvent(event);
    // A form reshown after a search that never finished would otherwise ignore Begin Search, which
    // returns while Searching is set.
    Searching = false;
    // An empty SelectedFile leaves Where to search as it was; otherwise the box gets the folder
    // holding the file, or the path itself less its slash when it already names a folder.
    if (!SelectedFile.empty()) {
        std::string folder = std::filesystem::path(SelectedFile).parent_path().string();
        if (!SelectedFile.empty() && SelectedFile.back() == '/')
            folder = SelectedFile.substr(0, SelectedFile.size() - 1);
        Edit2->setText(QFile::decodeName(QByteArray::fromStdString(folder)));
    }
    // Stand-alone, the form sits near the top-left corner; called from the player, it is centred
    // on the control monitor.
    if (StandAlone)
        move(20, 20);
    else
        CentreOnControlMonitorWhilePlaying(this);
    // Caps the size at the usable area of the form's screen so it cannot grow past it.
    if (const QScreen *s = screen())
        setMaximumSize(s->availableGeometry().size());
    Edit1->setFocus();
}

void TFindform::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        FindButtonClicked();
        return;
    // Escape goes through StopClicked rather than the dialog's own reject, so stand-alone it opens
    // the selected song for editing instead of closing.
    case Qt::Key_Escape:
        StopClicked();
        return;
    case Qt::Key_F1:
        HelpButton->click();
        return;
    default:
        tFullSkinnedForm::keyPressEvent(event);
    }
}

void TFindform::FindButtonClicked()
{
    // processEvents inside the hooks can deliver a second Enter or click; this guard keeps a
    // nested search from starting.
    if (Searching)
        return;
    Searching = true;
    StopRequested = false;
    FilesFound->clear();
    // Sorting is off while rows are added so they stay in found order; SortBy re-applies the
    // chosen column once the search ends.
    FilesFound->setSortingEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    std::string folder = QFile::encodeName(Edit2->text().trimmed()).toStdString();
    // An empty Where to search box searches the process's current folder.
    if (folder.empty())
        folder = std::filesystem::current_path().string();
    std::vector<std::string> unreadable;
    const tSongSearch search(Edit1->text().toStdString(), Options());
    tSearchHooks hooks;
    // Each hook pumps events so Stop, Cancel or closing can run and set StopRequested; the hooks
    // hand back whether the search should carry on.
    hooks.Scanning = [&](const std::string &path) {
        Status->setText(Tr("Scanning") + " " + QFile::decodeName(QByteArray::fromStdString(path)));
        QApplication::processEvents();
        return !StopRequested;
    };
    hooks.BetweenFiles = [&] {
        QApplication::processEvents();
        return !StopRequested;
    };
    hooks.Found = [&](const tFoundSong &song) {
        auto *row = new QTreeWidgetItem(FilesFound);
        row->setText(0, FromUtf8(song.FileName));
        row->setText(1, FromUtf8(song.Folder));
        row->setText(2, FromUtf8(song.Album));
        row->setText(3, FromUtf8(song.SongName));
        row->setText(4, FromUtf8(song.Artist));
        // The full path is kept in the row's user data, so a selection never has to rebuild it
        // from the shown Filename and Path texts.
        row->setData(0, Qt::UserRole, QByteArray::fromStdString(song.FilePath));
    };
    hooks.FolderFailed = [&](const std::string &path, int) { unreadable.push_back(path); };
    search.Run(folder, hooks);

    QApplication::restoreOverrideCursor();
    QString status = StopRequested ? Tr("Aborted") + "..." : Tr("Search Completed") + "...";
    // Names only the first unreadable folder and counts the rest: three failures show the first
    // path followed by (+2).
    if (!unreadable.empty())
        status += "  " + Tr("Folders that could not be read") + ": " +
                  QFile::decodeName(QByteArray::fromStdString(unreadable.front())) +
                  (unreadable.size() > 1 ? QString(" (+%1)").arg(unreadable.size() - 1) : QString());
    Status->setText(status);
    SortBy(SortColumn);
    // Cleared so a stop during this search does not carry over into the next one.
    StopRequested = false;
    Searching = false;
}

std::string TFindform::SelectedRowFile() const
{
    const QTreeWidgetItem *row = FilesFound->currentItem();
    // A current row that is not selected counts as none; an empty answer is how callers see that
    // nothing was chosen.
    if (!row || !row->isSelected())
        return {};
    return row->data(0, Qt::UserRole).toByteArray().toStdString();
}

void TFindform::StartVocora(const std::string &file, const char *command)
{
    // An argument vector: the path reaches vocora whole, blanks and all.
    RunProgram(VocoraProgram, {file, command}, false);
}

void TFindform::OkClicked()
{
    const std::string file = SelectedRowFile();
    // OK with nothing selected behaves as Stop: it closes when embedded and stays open
    // stand-alone.
    if (file.empty()) {
        StopClicked();
        return;
    }
    SelectedFile = file;
    // Stand-alone, OK plays the song and leaves the form open for another pick; embedded, it
    // closes with SelectedFile set.
    if (StandAlone)
        StartVocora(file, "/PLAY");
    else
        accept();
}

void TFindform::StopClicked()
{
    // Stand-alone, Stop and Escape open the selected song for editing and halt a running search
    // but never close the form.
    if (StandAlone) {
        const std::string file = SelectedRowFile();
        if (!file.empty())
            StartVocora(file, "/EDIT");
        StopRequested = true;
        return;
    }
    StopRequested = true;
    reject();
}

void TFindform::CancelClicked()
{
    StopRequested = true;
    reject();
}

void TFindform::BrowseClicked()
{
    QString folder = Edit2->text();
    // While in playback mode the chooser opens on the control slot, otherwise on the primary slot.
    const int monitor = ProgramStatus().InPlaybackMode ? kControlSlot : kPrimarySlot;
    if (SelectFolder(Tr("Select search directory"), folder, monitor, this))
        Edit2->setText(folder);
}

void TFindform::SortBy(int column)
{
    SortColumn = column;
    FilesFound->sortItems(column, Qt::AscendingOrder);
}

void TFindform::done(int result)
{
    // Every way of closing stops a running search; the handler that runs it
    // returns once it sees the request.
    StopRequested = true;
    // Options are saved on each close, accepted or not, so the last checkbox and Match settings
    // return next time.
    WriteOptions();
    tFullSkinnedForm::done(result);
}

bool ShowFindForm(bool stayOnTop, bool standAlone, std::string &selectedFile, QWidget *parent)
{
    // The form lives on this stack frame; exec runs it modally and it is destroyed on return.
    TFindform form(parent);
    if (stayOnTop)
        form.setWindowFlag(Qt::WindowStaysOnTopHint);
    form.StandAlone = standAlone;
    form.SelectedFile = selectedFile;
    const bool ok = form.exec() == QDialog::Accepted;
    // selectedFile is written back only on accept; a cancel leaves the caller's value as it was
    // passed.
    if (ok)
        selectedFile = form.SelectedFile;
    return ok;
}

} // namespace vocora
