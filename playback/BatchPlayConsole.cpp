/*
 * A Qt dialog for editing a batch playlist, where Playlist is the model and the BatchFiles tree
 * shows it, row i for entry i. Each edit changes Playlist.Entries first, then either rebuilds the
 * tree through ShowPlaylist or patches the affected rows, and clears Saved. The filling_ flag is
 * raised while the code fills the tree itself, so the change signals this causes are not read as
 * user edits. Start hides the dialog, runs PlayBatch through tConsoleBatchHost and shows the
 * dialog again. RunPlaylist takes the same host and PlayBatch path without the editor.
 */
#include "playback/BatchPlayConsole.h"

#include "ui/TranslateForm.h"
#include "ui/DesktopServices.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vocora {
namespace {

// Wraps Translate in the std::string callback form that BatchLoadFailureText and PlaylistRow take.
std::string TrStd(std::string_view text)
{
    return Translate(text);
}

const char *const kSongFilter = "Vocora Files (*.vrd);;All Files (*)";
const char *const kPlaylistFilter = "Vocora Playlist Files (*.VPL *.vpl);;All Files (*)";

// Runs the batch through a play-one-song step and the program's message box.
class tConsoleBatchHost : public tBatchPlayHost {
public:
    // Holds only a reference to the play step, so the tPlayKaraoke it was built from must outlive
    // the host. Each construction here is a local whose lifetime ends before its referenced
    // function object goes.
    tConsoleBatchHost(const tPlayKaraoke &play, QWidget *parent) : play_(play), parent_(parent) {}
    int PlayKaraoke(tVocoraData &song, int startPosition, bool askForMedia, bool allowSkip) override
    {
        return play_(song, startPosition, askForMedia, allowSkip);
    }
    // Any answer but OK, including closing the box, ends the batch; OK goes on with the next song.
    bool SkipAfterLoadFailure(const std::string &path) override
    {
        return ShowMessageBox(QString::fromStdString(BatchLoadFailureText(path, TrStd)), Tr("Error"),
                              MB_OKCANCEL | MB_ICONQUESTION, parent_) == IDOK;
    }

private:
    const tPlayKaraoke &play_;
    QWidget *parent_;
};

// Compares the suffix without regard to case, so "Party.VPL" counts as a playlist; a name without
// a dot has an empty suffix and fails.
bool IsPlaylistFile(const QString &file)
{
    return QFileInfo(file).suffix().compare("vpl", Qt::CaseInsensitive) == 0;
}

bool IsSongFile(const QString &file)
{
    return QFileInfo(file).suffix().compare("vrd", Qt::CaseInsensitive) == 0;
}

// QFile::encodeName gives the name in the local 8-bit filesystem encoding, which is the form the
// playlist entries and LoadPlaylist/SavePlaylist are handed.
std::string PathBytes(const QString &file)
{
    return QFile::encodeName(file).toStdString();
}

} // namespace

// Returns true once the batch has run, whether it finished or was ended; PlayBatch's result is not
// passed on.
bool RunPlaylist(const tBatchKaraokeFile &playlist, QWidget *parent)
{
    const tPlayKaraoke &play = InstalledPlayKaraoke();
    if (!play) {
        ShowMessageBox(Tr("Playing songs is not available in this build of") + " Vocora.", Tr("Please Note..."),
                       MB_ICONINFORMATION, parent);
        return false;
    }
    tConsoleBatchHost host(play, parent);
    PlayBatch(playlist, host, DefaultUniformDraw());
    return true;
}

// Copies the play step installed at this moment; a later install reaches this dialog only through
// SetPlayKaraoke.
TBatchPlayConsole::TBatchPlayConsole(QWidget *parent) : tFullSkinnedForm(parent), play_(InstalledPlayKaraoke())
{
    FormCreate();
}

// The "hint" property is what eventFilter shows in Status on hover; the filter installed here is
// what routes the button's Enter and Leave events to it.
QPushButton *TBatchPlayConsole::MakeButton(const char *name, const char *caption, const char *hint)
{
    auto *button = new QPushButton(Tr(caption), this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setProperty("hint", Tr(hint));
    button->setToolTip(Tr(hint));
    button->installEventFilter(this);
    return button;
}

// The widgets must all exist before the connections are made and before UpdateStartButton and
// ShowPlaylist run, since those touch StartButton, RandomOrder and Status.
void TBatchPlayConsole::FormCreate()
{
    setObjectName("BatchPlayConsole");
    setWindowTitle(Tr("Vocora Batch Play Setup"));
    setAcceptDrops(true);
    resize(720, 420);

    auto *outer = new QVBoxLayout(this);
    auto *buttons = new QHBoxLayout;
    NewButton = MakeButton("NewButton", "New", "Start a new playlist");
    LoadButton = MakeButton("LoadButton", "Load...", "Load a playlist from disk");
    SaveButton = MakeButton("SaveButton", "Save", "Save current playlist");
    SaveAsButton = MakeButton("SaveAsButton", "Save as...", "Save playlist as");
    AddButton = MakeButton("AddButton", "Add", "Add songs to your playlist");
    DeleteButton = MakeButton("DeleteButton", "Delete", "Delete songs from your playlist");
    UpButton = MakeButton("UpButton", "Up", "Move Selection Up");
    DownButton = MakeButton("DownButton", "Down", "Move Selection Down");
    StartButton = MakeButton("StartButton", "Start!", "Start the playback");
    for (QPushButton *b : {NewButton, LoadButton, SaveButton, SaveAsButton, AddButton, DeleteButton, UpButton,
                           DownButton})
        buttons->addWidget(b);
    buttons->addStretch();
    // A disabled button gets no hover events: its holder shows the hint.
    auto *startHolder = new QWidget(this);
    auto *startLayout = new QHBoxLayout(startHolder);
    startLayout->setContentsMargins(0, 0, 0, 0);
    startLayout->addWidget(StartButton);
    // UpdateStartButton gives this holder the same "hint" property as the button, so hovering the
    // holder shows it in Status.
    startHolder->installEventFilter(this);
    buttons->addWidget(startHolder);
    outer->addLayout(buttons);

    BatchFiles = new QTreeWidget(this);
    BatchFiles->setObjectName("BatchFiles");
    BatchFiles->setRootIsDecorated(false);
    BatchFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    BatchFiles->setHeaderLabels({Tr("File"), Tr("Album"), Tr("Song Name"), Tr("Artist"), Tr("Source")});
    BatchFiles->header()->setSectionResizeMode(QHeaderView::Interactive);
    BatchFiles->setColumnWidth(0, 160);
    // Filtered so the console's key shortcuts still work while the list has the focus.
    BatchFiles->installEventFilter(this);
    outer->addWidget(BatchFiles, 1);

    RandomOrder = new QCheckBox(Tr("Play in &Random Order"), this);
    RandomOrder->setObjectName("RandomOrder");
    Note = new QLabel(Tr("Media will be prompted for where songs have a tick before them.."), this);
    Note->setObjectName("Note");
    auto *options = new QHBoxLayout;
    options->addWidget(RandomOrder);
    options->addStretch();
    options->addWidget(Note);
    outer->addLayout(options);
    Status = new QLabel(this);
    Status->setObjectName("Status");
    Status->setFrameShape(QFrame::StyledPanel);
    outer->addWidget(Status);

    connect(NewButton, &QPushButton::clicked, this, &TBatchPlayConsole::NewButtonClicked);
    connect(LoadButton, &QPushButton::clicked, this, &TBatchPlayConsole::LoadButtonClicked);
    connect(SaveButton, &QPushButton::clicked, this, &TBatchPlayConsole::SaveButtonClicked);
    connect(SaveAsButton, &QPushButton::clicked, this, &TBatchPlayConsole::SaveAsButtonClicked);
    connect(AddButton, &QPushButton::clicked, this, &TBatchPlayConsole::AddButtonClicked);
    connect(DeleteButton, &QPushButton::clicked, this, &TBatchPlayConsole::DeleteButtonClicked);
    connect(UpButton, &QPushButton::clicked, this, [this] { MoveSelection(-1); });
    connect(DownButton, &QPushButton::clicked, this, [this] { MoveSelection(1); });
    connect(StartButton, &QPushButton::clicked, this, &TBatchPlayConsole::StartButtonClicked);
    // ShowPlaylist's setChecked emits toggled; without the filling_ check, loading a playlist
    // would mark it unsaved.
    connect(RandomOrder, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_)
            return;
        Playlist.Shuffle = on;
        Saved = false;
    });
    // itemChanged fires for every setText and setCheckState that FillRow makes, and for any
    // column. Only column 0 holds the tick, so only it is taken as a tick change.
    connect(BatchFiles, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *, int column) {
        if (!filling_ && column == 0)
            TicksChanged();
    });
    UpdateStartButton();
    ShowPlaylist();
}

void TBatchPlayConsole::SetPlayKaraoke(tPlayKaraoke play)
{
    play_ = std::move(play);
    UpdateStartButton();
}

// StartButton's parent is the holder built in FormCreate, so the hint with its "not available"
// note is shown even while the button is disabled.
void TBatchPlayConsole::UpdateStartButton()
{
    StartButton->setEnabled(static_cast<bool>(play_));
    QString hint = Tr("Start the playback");
    if (!play_)
        hint += " (" + Tr("playback is not available in this build") + ")";
    StartButton->setProperty("hint", hint);
    StartButton->setToolTip(hint);
    StartButton->parentWidget()->setProperty("hint", hint);
}

QString TBatchPlayConsole::StatusText() const
{
    if (PlaylistFileName.isEmpty())
        return Tr("Batch Playlist Editor") + " - " + Tr("New File");
    return Tr("Playlist") + ": " + PlaylistFileName;
}

// Fills the five columns in header order. The item is made checkable before its check state is
// set.
void TBatchPlayConsole::FillRow(QTreeWidgetItem *item, const std::string &entry)
{
    const tPlaylistRow row = PlaylistRow(entry, TrStd);
    const std::string *texts[] = {&row.File, &row.Album, &row.SongName, &row.Artist, &row.Source};
    for (int c = 0; c < 5; ++c)
        item->setText(c, QString::fromStdString(*texts[c]));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, row.Ticked ? Qt::Checked : Qt::Unchecked);
}

// Rebuilds every row from Entries in order, which restores the row i to entry i match that
// TicksChanged, DeleteButtonClicked and MoveSelection rely on.
void TBatchPlayConsole::ShowPlaylist()
{
    filling_ = true;
    BatchFiles->clear();
    for (const std::string &entry : Playlist.Entries)
        FillRow(new QTreeWidgetItem(BatchFiles), entry);
    RandomOrder->setChecked(Playlist.Shuffle);
    Status->setText(StatusText());
    filling_ = false;
}

// Rewrites every entry from its row's check box, not just the one changed, keeping each entry's
// path. The loop stops at the shorter of the tree and the list.
void TBatchPlayConsole::TicksChanged()
{
    for (int i = 0; i < BatchFiles->topLevelItemCount() && i < Playlist.Count(); ++i) {
        const bool ticked = BatchFiles->topLevelItem(i)->checkState(0) == Qt::Checked;
        std::string &entry = Playlist.Entries[static_cast<size_t>(i)];
        entry = tBatchKaraokeFile::MakeEntry(ticked, tBatchKaraokeFile::EntryPath(entry));
    }
    // A changed tick changes the file: it is unsaved like any other edit.
    Saved = false;
}

bool TBatchPlayConsole::Ask(const QString &caption, const QString &text)
{
    return ShowMessageBox(text, caption, MB_OKCANCEL | MB_ICONQUESTION, this) == IDOK;
}

// When Saved is true, nothing is asked and the caller goes ahead.
bool TBatchPlayConsole::ConfirmUnsaved(const char *question)
{
    return Saved || Ask(Tr("Save Warning"), Tr("Your current playlist has not been saved") + ", " + Tr(question));
}

// Declared in the header outside the anonymous namespace, so other files can build the same error
// line.
QString PlaylistFailureLine(const tBatchKaraokeFile &playlist)
{
    return playlist.LoadFailure.empty() ? QString() : "\n" + QString::fromStdString(playlist.LoadFailure);
}

// Saved becomes true even on failure, because the reset empty list counts as an unchanged new one.
// The tree is rebuilt in both cases.
bool TBatchPlayConsole::LoadPlaylistFile(const QString &file)
{
    const bool loaded = Playlist.LoadPlaylist(PathBytes(file));
    if (loaded) {
        PlaylistFileName = file;
    } else {
        Playlist.Reset();
        PlaylistFileName.clear();
    }
    Saved = true;
    ShowPlaylist();
    return loaded;
}

// On failure, the file name, Saved and the status stay as they were.
bool TBatchPlayConsole::SavePlaylistFile(const QString &file)
{
    if (!Playlist.SavePlaylist(PathBytes(file)))
        return false;
    PlaylistFileName = file;
    Saved = true;
    Status->setText(StatusText());
    return true;
}

// Appends unticked entries and fills only the new rows, so existing rows, ticks and the selection
// stay. An empty list returns early, leaving Saved untouched.
void TBatchPlayConsole::AddSongs(const QStringList &files)
{
    if (files.isEmpty())
        return;
    filling_ = true;
    for (const QString &file : files) {
        Playlist.Entries.push_back(tBatchKaraokeFile::MakeEntry(false, PathBytes(file)));
        FillRow(new QTreeWidgetItem(BatchFiles), Playlist.Entries.back());
    }
    filling_ = false;
    Saved = false;
}

// Example: dropping a.vrd, b.vpl and c.vrd loads b.vpl and adds neither song, because the return
// drops the songs gathered so far. Files with other extensions are skipped.
void TBatchPlayConsole::FilesDropped(const QStringList &files)
{
    QStringList songs;
    for (const QString &file : files) {
        if (IsPlaylistFile(file)) {
            // A playlist replaces the list; the rest of the drop is ignored.
            if (!ConfirmUnsaved("load a new list?"))
                return;
            // The list is already reset even when the load fails, so the failure line is read from
            // the reset Playlist.
            if (!LoadPlaylistFile(file))
                ShowMessageBox(Tr("Error loading specified playlist file") + PlaylistFailureLine(Playlist),
                               Tr("Playlist Error"), MB_ICONEXCLAMATION, this);
            return;
        }
        if (IsSongFile(file))
            songs << file;
    }
    AddSongs(songs);
}

// Always asks, even when the list is saved; only the wording depends on Saved.
void TBatchPlayConsole::NewButtonClicked()
{
    const QString question = Saved ? Tr("Start a new playlist?") + " " + Tr("are you sure?")
                                   : Tr("Your current playlist has not been saved") + ", " + Tr("are you sure?");
    if (!Ask(Tr("New Playlist"), question))
        return;
    Playlist.Reset();
    PlaylistFileName.clear();
    Saved = true;
    ShowPlaylist();
}

void TBatchPlayConsole::LoadButtonClicked()
{
    if (!ConfirmUnsaved("load a new list?"))
        return;
    const QString file =
        QFileDialog::getOpenFileName(this, Tr("Please select a Vocora playlist file"), QString(), kPlaylistFilter);
    if (file.isEmpty())
        return;
    if (!LoadPlaylistFile(file))
        ShowMessageBox(Tr("Error loading specified playlist file") + PlaylistFailureLine(Playlist), Tr("Playlist Error"),
                       MB_ICONEXCLAMATION, this);
}

// A list that has never been saved has no file name, so Save goes through Save as.
void TBatchPlayConsole::SaveButtonClicked()
{
    if (PlaylistFileName.isEmpty()) {
        SaveAsButtonClicked();
        return;
    }
    if (SavePlaylistFile(PlaylistFileName))
        ShowMessageBox(Tr("Playlist was saved sucessfully!"), Tr("Save Playlist"), MB_ICONINFORMATION, this);
    else
        ShowMessageBox(Tr("Error saving playlist to specified file"), Tr("Save Playlist"), MB_ICONEXCLAMATION, this);
}

void TBatchPlayConsole::SaveAsButtonClicked()
{
    QFileDialog dialog(this, Tr("Enter a name to save your playlist as"), QString(), kPlaylistFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed without an extension, such as "party", is saved as "party.vpl".
    dialog.setDefaultSuffix("vpl");
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (!SavePlaylistFile(dialog.selectedFiles().first()))
        ShowMessageBox(Tr("Error saving playlist to specified file"), Tr("Save Playlist"), MB_ICONEXCLAMATION, this);
}

void TBatchPlayConsole::AddButtonClicked()
{
    AddSongs(QFileDialog::getOpenFileNames(this, Tr("Select a Vocora file to use"), QString(), kSongFilter));
}

// Keeps the entries whose rows are not selected, matched by index, then rebuilds the tree, so the
// selection is cleared afterwards.
void TBatchPlayConsole::DeleteButtonClicked()
{
    if (BatchFiles->selectedItems().isEmpty())
        return;
    if (!Ask(Tr("Remove Song(s)"), Tr("Remove selected song(s) from the playlist?") + " " + Tr("Are you sure?")))
        return;
    std::vector<std::string> kept;
    for (int i = 0; i < BatchFiles->topLevelItemCount() && i < Playlist.Count(); ++i)
        if (!BatchFiles->topLevelItem(i)->isSelected())
            kept.push_back(Playlist.Entries[static_cast<size_t>(i)]);
    Playlist.Entries = std::move(kept);
    Saved = false;
    ShowPlaylist();
}

// Moves only the current item one place, not a whole multi-selection. Example: Up on row 0 gives
// to = -1 and nothing moves. Swapping the entries and moving the row keeps the two in step.
void TBatchPlayConsole::MoveSelection(int step)
{
    QTreeWidgetItem *current = BatchFiles->currentItem();
    if (!current || !current->isSelected())
        return;
    const int from = BatchFiles->indexOfTopLevelItem(current);
    const int to = from + step;
    if (to < 0 || to >= Playlist.Count())
        return;
    std::swap(Playlist.Entries[static_cast<size_t>(from)], Playlist.Entries[static_cast<size_t>(to)]);
    // Taking and reinserting the item can emit itemChanged, which must not trigger TicksChanged
    // mid-move.
    filling_ = true;
    QTreeWidgetItem *moved = BatchFiles->takeTopLevelItem(from);
    BatchFiles->insertTopLevelItem(to, moved);
    filling_ = false;
    BatchFiles->clearSelection();
    BatchFiles->setCurrentItem(moved);
    moved->setSelected(true);
    Saved = false;
}

// The host's message boxes are parented to this dialog's parent, since the dialog itself is hidden
// during the batch. Whether the dialog was maximised is read before hiding, so it returns in the
// same state.
void TBatchPlayConsole::StartButtonClicked()
{
    if (!play_)
        return;
    const bool maximised = isMaximized();
    hide();
    tConsoleBatchHost host(play_, parentWidget());
    PlayBatch(Playlist, host, DefaultUniformDraw());
    if (maximised)
        showMaximized();
    else
        showNormal();
}

// The close box and Escape both end here (QDialog's close event rejects).
void TBatchPlayConsole::reject()
{
    if (ConfirmUnsaved("exit the batch playlist editor?"))
        tFullSkinnedForm::reject();
}

// Resets Status each time the dialog is shown, for example when it comes back after a batch.
void TBatchPlayConsole::showEvent(QShowEvent *event)
{
    tFullSkinnedForm::showEvent(event);
    Status->setText(StatusText());
}

// Any watched object with a "hint" property, meaning the buttons and the Start holder, shows its
// hint on Enter and restores the status text on Leave.
bool TBatchPlayConsole::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Enter && watched->property("hint").isValid())
        Status->setText(watched->property("hint").toString());
    else if (event->type() == QEvent::Leave && watched->property("hint").isValid())
        Status->setText(StatusText());
    else if (event->type() == QEvent::KeyPress && watched == BatchFiles) {
        auto *key = static_cast<QKeyEvent *>(event);
        // The console's keys work while the list has the focus, too.
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
            (key->key() >= Qt::Key_1 && key->key() <= Qt::Key_9) || (key->modifiers() & Qt::ControlModifier)) {
            keyPressEvent(key);
            // Returning false for keys keyPressEvent did not accept lets the list handle them
            // itself.
            return key->isAccepted();
        }
    }
    return tFullSkinnedForm::eventFilter(watched, event);
}

// Digit keys 1–4 and 7–9 press buttons as they stand in the button row; 5 and 6 are not bound.
// Digits and Return match with or without modifiers, while N, O and S need Ctrl. A key for a
// disabled button is accepted but does nothing. Unbound keys are ignored and handed to the base
// form.
void TBatchPlayConsole::keyPressEvent(QKeyEvent *event)
{
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    QPushButton *button = nullptr;
    switch (event->key()) {
    case Qt::Key_1: button = NewButton; break;
    case Qt::Key_2: button = LoadButton; break;
    case Qt::Key_3: button = SaveButton; break;
    case Qt::Key_4: button = SaveAsButton; break;
    case Qt::Key_7: button = AddButton; break;
    case Qt::Key_8: button = DeleteButton; break;
    case Qt::Key_9:
    case Qt::Key_Return:
    case Qt::Key_Enter: button = StartButton; break;
    case Qt::Key_N: button = ctrl ? NewButton : nullptr; break;
    case Qt::Key_O: button = ctrl ? LoadButton : nullptr; break;
    case Qt::Key_S: button = ctrl ? SaveButton : nullptr; break;
    case Qt::Key_Escape:
        reject();
        event->accept();
        return;
    default: break;
    }
    if (!button) {
        event->ignore();
        tFullSkinnedForm::keyPressEvent(event);
        return;
    }
    event->accept();
    if (button->isEnabled())
        button->click();
}

void TBatchPlayConsole::dragEnterEvent(QDragEnterEvent *event)
{
    AcceptFileDrag(event);
}

// FilesDropped sorts the dropped names by extension: playlists replace the list and song files are
// appended.
void TBatchPlayConsole::dropEvent(QDropEvent *event)
{
    FilesDropped(TakeDroppedFiles(event));
}

} // namespace vocora
