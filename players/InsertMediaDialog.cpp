/*
 * Builds and runs the modal requester that shows a song's details and medium before it plays and
 * returns the user's choice. FormCreate builds every widget once, and Prepare then fills them from
 * the song with Tag set to 1, so the signals its own setText and combo calls raise do not write
 * back. Later edits of track, file name or drive go through MediaEdited, which writes the track
 * and file name into the song and restarts a single-shot timer whose timeout runs MediaCheck;
 * MediaCheck enables play or shows the red cross. Keys reach HandleKey both from keyPressEvent and
 * from an event filter on the children, and RequestMedia runs construction, Prepare and exec in
 * that order.
 */
#include "players/InsertMediaDialog.h"

#include "document/PictureDialogs.h"
#include "document/TemplateManager.h"
#include "documentforms/ApplyTemplateDialog.h"
#include "document/VocoraData.h"
#include "ui/ScreenMonitors.h"
#include "players/MyMediaPlayer.h"
#include "ui/TranslateForm.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

namespace vocora {
namespace {

// Each edit restarts the single-shot timer, so a burst of typing leads to one check, 500 ms after
// the last change.
constexpr int kMediaCheckDelayMs = 500;
// Page indices in the order MakeMediaPages adds the pages; Prepare picks a page by them and
// MediaCheck tests the current page against them.
constexpr int kCDPage = 0;
constexpr int kFilePage = 1;
constexpr int kEmbeddedPage = 2;
// Top of the spin range; the two-digit validator also keeps typed tracks at 99 or below.
constexpr int kMaxTrack = 99;
constexpr int kMaxFileNameLength = 255;
constexpr int kButtonSize = 44;

// File-name bytes in the local 8-bit encoding, the form the std::filesystem checks and the song's
// MediaFileName use.
std::string PathBytes(const QString &text)
{
    return QFile::encodeName(text).toStdString();
}

// Inverse of PathBytes, for showing a stored name in an edit.
QString FromPathBytes(const std::string &bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

bool IsExistingFile(const std::string &path)
{
    // The error_code overload makes an unreadable path give false instead of throwing; an empty
    // path is false without a lookup.
    std::error_code ec;
    return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

QString ExtensionOf(const std::string &path)
{
    // std::filesystem's extension keeps the dot, so "song.kar" gives ".kar" and a name without one
    // gives an empty string.
    return FromPathBytes(std::filesystem::path(path).extension().string());
}

// The red cross over a play button that cannot play: drawn on a clear
// ground, so only the cross covers the button.
QPixmap RedCross(int size)
{
    QPixmap cross(size, size);
    cross.fill(Qt::transparent);
    QPainter painter(&cross);
    painter.setRenderHint(QPainter::Antialiasing);
    // For the 44-pixel button the inset is 7, so the strokes run from (7,7) to (37,37) and across;
    // the dark pen, two pixels wider, is drawn first so the bright stroke on top keeps a dark rim.
    const int inset = size / 6;
    const QLineF strokes[] = {QLineF(inset, inset, size - inset, size - inset),
                              QLineF(size - inset, inset, inset, size - inset)};
    painter.setPen(QPen(QColor(90, 0, 0), size / 6.0 + 2, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(strokes, 2);
    painter.setPen(QPen(QColor(230, 20, 20), size / 6.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawLines(strokes, 2);
    return cross;
}

QString PreferredPlayerText(uint8_t id)
{
    const std::string name = PlayerName(id);
    // An empty player name falls back to the generic text.
    return Tr(name.empty() ? "Any suitable player" : name);
}

bool IsEditableText(QObject *target)
{
    auto *edit = qobject_cast<QLineEdit *>(target);
    // Only an enabled, writable line edit counts; the edits made read-only by Prepare therefore
    // let the digit shortcuts through.
    return edit && edit->isEnabled() && !edit->isReadOnly();
}

} // namespace

TUpDown::TUpDown(QLineEdit *associate, int min, int max, QWidget *parent)
    : QWidget(parent), associate_(associate), min_(min), max_(max)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    Up = new QToolButton(this);
    Up->setArrowType(Qt::UpArrow);
    Down = new QToolButton(this);
    Down->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {Up, Down}) {
        b->setObjectName("SpinButton");
        b->setFixedSize(16, 11);
        b->setAutoRepeat(true);
        // No focus, so clicking an arrow leaves the focus in the number edit.
        b->setFocusPolicy(Qt::NoFocus);
        layout->addWidget(b);
    }
    connect(Up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(Down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void TUpDown::Step(int by)
{
    bool ok = false;
    const int now = associate_->text().toInt(&ok);
    // Text that is not a number, such as an empty edit, resets to the minimum; otherwise the step
    // is clamped, so "99" stepped up stays 99. setText raises textChanged, so a step reaches
    // MediaEdited like typing.
    associate_->setText(QString::number(ok ? std::clamp(now + by, min_, max_) : min_));
}

TGetMedia::TGetMedia(tVocoraData &song, QWidget *parent) : tFullSkinnedForm(parent), song_(song)
{
    FormCreate();
}

QString TGetMedia::NoWarnings()
{
    // MediaCheck compares the warning text with this string, so both sides must come from the same
    // translation.
    return Tr("None");
}

QToolButton *TGetMedia::AddButton(QGridLayout *grid, int column, const char *name, const char *caption,
                                  QStyle::StandardPixmap icon, QLabel *&label)
{
    auto *button = new QToolButton(this);
    button->setObjectName(name);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIcon(style()->standardIcon(icon));
    button->setIconSize(QSize(28, 28));
    // The caption is returned through the reference so that the caller's member points at it.
    label = new QLabel(caption, this);
    label->setObjectName(QString(name) + "Label");
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // Button in row 0 and caption in row 1 of the given column.
    grid->addWidget(button, 0, column, Qt::AlignHCenter);
    grid->addWidget(label, 1, column);
    return button;
}

QWidget *TGetMedia::MakeMediaPages()
{
    // The three pages are added in the order of kCDPage, kFilePage and kEmbeddedPage; changing
    // that order breaks the page tests.
    Media = new QStackedWidget(this);
    Media->setObjectName("Media");

    auto *cdPage = new QWidget(Media);
    auto *cd = new QHBoxLayout(cdPage);
    cd->setContentsMargins(0, 0, 0, 0);
    CDDrive = new QComboBox(cdPage);
    CDDrive->setObjectName("CDDrive");
    CDDrive->setMinimumWidth(80);
    Track = new QLineEdit(cdPage);
    Track->setObjectName("Track");
    Track->setMaxLength(2);
    Track->setFixedWidth(36);
    // Digits only, typed or pasted.
    Track->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,2}"), Track));
    TrackSpin = new TUpDown(Track, 1, kMaxTrack, cdPage);
    TrackSpin->setObjectName("TrackSpin");
    cd->addWidget(new QLabel("CD Drive:", cdPage));
    cd->addWidget(CDDrive);
    cd->addSpacing(12);
    cd->addWidget(new QLabel("Track:", cdPage));
    cd->addWidget(Track);
    cd->addWidget(TrackSpin);
    cd->addStretch();
    Media->addWidget(cdPage);

    auto *filePage = new QWidget(Media);
    auto *file = new QHBoxLayout(filePage);
    file->setContentsMargins(0, 0, 0, 0);
    Filename = new QLineEdit(filePage);
    Filename->setObjectName("Filename");
    Filename->setMaxLength(kMaxFileNameLength);
    Browse = new QPushButton("Browse", filePage);
    Browse->setObjectName("Browse");
    // Keeps a focused Browse from becoming the dialog's default button for Enter.
    Browse->setAutoDefault(false);
    file->addWidget(new QLabel("Media File:", filePage));
    file->addWidget(Filename, 1);
    file->addWidget(Browse);
    Media->addWidget(filePage);

    auto *embeddedPage = new QWidget(Media);
    auto *embedded = new QHBoxLayout(embeddedPage);
    embedded->setContentsMargins(0, 0, 0, 0);
    // The embedded page only names the medium; there is nothing to edit there.
    EmbeddedName = new QLabel(embeddedPage);
    EmbeddedName->setObjectName("EmbeddedName");
    embedded->addWidget(EmbeddedName);
    Media->addWidget(embeddedPage);
    return Media;
}

QFrame *TGetMedia::MakeKeyHelp()
{
    auto *panel = new QFrame(this);
    panel->setObjectName("KeyHelp");
    panel->setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(panel);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setVerticalSpacing(0);
    // Key name and meaning per row; the key column gets the KeyName object name for its stylesheet
    // colour.
    static const char *const keys[][2] = {
        {"Arrow Up/Down:", "Speed up/down."},
        {"Arrow Left:", "Rewind Song"},
        {"Enter:", "Play/Pause/Continue"},
        {"Escape:", "End Presentation"},
        {"Space Bar:", "Skip Song (Batch Play)"},
    };
    int row = 0;
    for (const auto &[key, meaning] : keys) {
        auto *keyLabel = new QLabel(key, panel);
        keyLabel->setObjectName("KeyName");
        grid->addWidget(keyLabel, row, 0);
        grid->addWidget(new QLabel(meaning, panel), row, 1);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    return panel;
}

void TGetMedia::FormCreate()
{
    setObjectName("GetMedia");
    setWindowTitle("Vocora - Insert Media Requester");
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet("#GetMedia { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #22286e, stop:1 #0a0c28); }"
                  "QLabel { color: #e8e8ff; }"
                  "QLabel:disabled { color: #8088b8; }"
                  "QLineEdit:disabled { background: transparent; color: #c8ccf0; }"
                  "#DetailName, #KeyName { color: #ffd866; }"
                  "#KeyHelp { background: #161a4a; border: 1px solid #4a52a6; border-radius: 6px; }"
                  "#MediaBox { border: 1px solid #4a52a6; border-radius: 6px; }"
                  "QToolButton { background: #3a4296; border: 1px solid #6a72c6; border-radius: 8px; }"
                  "QToolButton:hover { background: #5560c0; }"
                  "QToolButton:checked { background: #1c2060; border: 2px solid #ffd866; }"
                  "QToolButton:disabled { background: #262a5a; border-color: #363a70; }"
                  "#SpinButton { border-radius: 2px; }");

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 12, 14, 10);

    auto *details = new QGridLayout;
    details->setHorizontalSpacing(10);
    details->setVerticalSpacing(2);
    // Label is a reference to the form's member pointer, so the loop below sets AlbumLabel and the
    // others directly.
    struct tDetail {
        const char *Caption;
        const char *Name;
        QLabel *&Label;
    };
    const tDetail rows[] = {
        {"Album:", "AlbumLabel", AlbumLabel},   {"Artist:", "ArtistLabel", ArtistLabel},
        {"Song Name:", "SongNameLabel", SongNameLabel}, {"Year:", "YearLabel", YearLabel},
        {"Player:", "PlayerLabel", PlayerLabel}, {"Notes:", "NotesLabel", NotesLabel},
        {"Warnings:", "WarningsLabel", WarningsLabel},
    };
    int row = 0;
    for (const tDetail &d : rows) {
        auto *caption = new QLabel(d.Caption, this);
        caption->setObjectName("DetailName");
        caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        d.Label = new QLabel(this);
        d.Label->setObjectName(d.Name);
        // Plain text, so song details that hold markup characters are shown as typed.
        d.Label->setTextFormat(Qt::PlainText);
        d.Label->setMinimumWidth(300);
        details->addWidget(caption, row, 0);
        details->addWidget(d.Label, row, 1);
        ++row;
    }
    details->setColumnStretch(1, 1);
    outer->addLayout(details);

    auto *mediaBox = new QFrame(this);
    mediaBox->setObjectName("MediaBox");
    auto *mediaLayout = new QVBoxLayout(mediaBox);
    mediaLayout->setContentsMargins(8, 6, 8, 6);
    mediaLayout->addWidget(MakeMediaPages());
    outer->addSpacing(4);
    outer->addWidget(mediaBox);
    outer->addSpacing(4);

    auto *buttons = new QGridLayout;
    buttons->setHorizontalSpacing(6);
    buttons->setVerticalSpacing(2);
    PlayButton = AddButton(buttons, 0, "PlayButton", "Play Karaoke", QStyle::SP_MediaPlay, PlayLabel);
    RegisterBatchButton =
        AddButton(buttons, 1, "RegisterBatchButton", "Cancel", QStyle::SP_MediaStop, CancelLabel);
    ApplyTemp = AddButton(buttons, 2, "ApplyTemp", "Appy Template", QStyle::SP_FileDialogDetailedView, ApplyTempLabel);
    Stepper = AddButton(buttons, 3, "Stepper", "Step Mode", QStyle::SP_MediaSeekForward, StepperLabel);
    Stepper->setCheckable(true);
    SongSkip = AddButton(buttons, 4, "SongSkip", " Skip  Song", QStyle::SP_MediaSkipForward, SongSkipLabel);
    // The cross shares cell (0,0) with the play button and is raised above it; mouse events pass
    // through it.
    Cross = new QLabel(this);
    Cross->setObjectName("Cross");
    Cross->setFixedSize(kButtonSize, kButtonSize);
    Cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    buttons->addWidget(Cross, 0, 0, Qt::AlignHCenter);
    Cross->raise();
    Cross->hide();
    outer->addLayout(buttons);

    KeyHelp = MakeKeyHelp();
    outer->addWidget(KeyHelp);

    MediaChanged = new QTimer(this);
    MediaChanged->setObjectName("MediaChanged");
    // Single-shot: MediaEdited restarts it, and only the last restart leads to a check.
    MediaChanged->setSingleShot(true);
    MediaChanged->setInterval(kMediaCheckDelayMs);

    connect(PlayButton, &QToolButton::clicked, this, &TGetMedia::PlayButtonClicked);
    connect(RegisterBatchButton, &QToolButton::clicked, this, &TGetMedia::RegisterBatchButtonClicked);
    connect(SongSkip, &QToolButton::clicked, this, &TGetMedia::SongSkipClicked);
    connect(ApplyTemp, &QToolButton::clicked, this, &TGetMedia::ApplyTempClicked);
    connect(Stepper, &QToolButton::clicked, this, &TGetMedia::StepperClicked);
    connect(Browse, &QPushButton::clicked, this, &TGetMedia::BrowseClicked);
    connect(Track, &QLineEdit::textChanged, this, &TGetMedia::MediaEdited);
    connect(Filename, &QLineEdit::textChanged, this, &TGetMedia::MediaEdited);
    // A drive change only schedules a check; the chosen drive is saved when play is pressed.
    connect(CDDrive, &QComboBox::currentIndexChanged, this, &TGetMedia::MediaEdited);
    connect(MediaChanged, &QTimer::timeout, this, &TGetMedia::MediaCheck);

    // The form sees the keys before its controls.
    for (QWidget *child : findChildren<QWidget *>())
        child->installEventFilter(this);

    OpenMedia = new QFileDialog(this, "Select a media file to load");
    OpenMedia->setObjectName("OpenMedia");
    OpenMedia->setFileMode(QFileDialog::ExistingFile);

    // Runs after all captions are set so every one of them is translated.
    TranslateForm(this);
}

void TGetMedia::Prepare(bool allowEditing, bool showSkip)
{
    // Held at 1 until the end of Prepare: the clear, addItem and setText calls below raise change
    // signals that MediaEdited must ignore.
    Tag = 1;
    ShowStepMode();
    // Step mode is offered only for a song of one part.
    const bool onePart = song_.Count() == 1;
    for (QWidget *w : std::initializer_list<QWidget *>{Stepper, StepperLabel}) {
        w->setVisible(onePart);
        w->setEnabled(onePart);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{ApplyTemp, ApplyTempLabel}) {
        w->setVisible(allowEditing);
        w->setEnabled(allowEditing);
    }
    SongSkip->setVisible(showSkip);
    SongSkipLabel->setVisible(showSkip);
    // Reset so a dialog ended by cancel reports no skip.
    Skip = false;

    // View-only mode: the medium fields are shown flat and cannot be changed.
    if (!allowEditing) {
        TrackSpin->hide();
        Track->setReadOnly(true);
        Track->setFrame(false);
        QPalette flat = Track->palette();
        // The edit's base takes the window colour so the read-only track looks like a label.
        flat.setColor(QPalette::Base, palette().color(QPalette::Window));
        Track->setPalette(flat);
        Filename->setFrame(false);
        Browse->hide(); // the file edit takes its room
        Track->setEnabled(false);
        Filename->setEnabled(false);
    }

    const std::vector<std::string> roots = CDDriveRoots();
    const char current = ChooseCDDriveLetter(CurrentPlayerSettings().DefaultCDROM, roots);
    CDDrive->clear();
    for (const std::string &root : roots) {
        // Each item carries the root's first character, which PlayButtonClicked stores as the
        // default CD drive; the matching root becomes current, and with no roots the combo stays
        // at index -1.
        CDDrive->addItem(QString::fromStdString(root), QChar(root[0]));
        if (root[0] == current)
            CDDrive->setCurrentIndex(CDDrive->count() - 1);
    }

    // Right-to-left songs get their details laid out and aligned from the right.
    const Qt::LayoutDirection direction = song_.RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const std::pair<QLabel *, std::string> texts[] = {
        {AlbumLabel, song_.AlbumNameText()},
        {ArtistLabel, song_.SongArtistText()},
        {SongNameLabel, song_.SongNameText()},
        {YearLabel, song_.SongYearText()},
    };
    for (const auto &[label, text] : texts) {
        label->setLayoutDirection(direction);
        label->setAlignment((song_.RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
        label->setText(QString::fromStdString(text));
    }
    // The stored name feeds both the file edit and the extension on the embedded page.
    const std::string mediaFile = song_.MediaFileName.Str();
    Track->setText(QString::number(song_.CDTrackNumber));
    Filename->setText(FromPathBytes(mediaFile));
    EmbeddedName->setText(Tr("Embedded in file of type") + " " + ExtensionOf(mediaFile));

    // Not a file goes to the CD page; a file that is embedded goes to the embedded page; any other
    // file to the file page.
    Media->setCurrentIndex(!song_.MediaIsFile ? kCDPage : song_.EmbedMedia ? kEmbeddedPage : kFilePage);
    // Called directly because Tag is still 1 and the timer was never started.
    MediaCheck();

    // Kept in Notes so ApplyTempClicked can append to the first text; for a song of 3 parts with
    // video it reads "3 song part(s), contains video".
    Notes = QString::number(song_.Count()) + " " + Tr("song part(s)");
    if (song_.MediaHasVideo)
        Notes += ", " + Tr("contains video");
    else if ((song_.SlideShowEnabled || song_.FullScreenSlideShow) && song_.Slides.Count() > 0)
        Notes += ", " + Tr("contains a slide show");
    NotesLabel->setText(Notes);

    Cross->setPixmap(RedCross(kButtonSize));
    // From here on, edits are written back to the song.
    Tag = 0;
}

void TGetMedia::MediaCheck()
{
    // The CD page never warns, so a CD track is always playable here.
    QString warnings = NoWarnings();
    if (Media->currentIndex() == kFilePage && !IsExistingFile(PathBytes(Filename->text())))
        warnings = Tr("Media file could not be found") + "...";
    // The embedded media plays from the copy the document was loaded with.
    else if (Media->currentIndex() == kEmbeddedPage && !IsExistingFile(song_.MediaFileName.Str()))
        warnings = Tr("Embedded media could not be found") + "...";
    WarningsLabel->setText(warnings);
    // An empty style sheet restores the normal look once the warning is gone.
    WarningsLabel->setStyleSheet(warnings == NoWarnings() ? QString() : "color: #ff6060; font-weight: bold;");
    // Play is allowed exactly when there is no warning; HandleKey reads the same state back from
    // the cross's visibility.
    const bool playable = warnings == NoWarnings();
    PlayButton->setEnabled(playable);
    PlayLabel->setEnabled(playable);
    Cross->setVisible(!playable);
    // The player's name is refreshed on every check.
    PlayerLabel->setText(PreferredPlayerText(song_.PreferredPlayer));
}

void TGetMedia::MediaEdited()
{
    // Signals raised while Prepare fills the form are dropped here.
    if (Tag == 1)
        return;
    MediaChanged->start();
    bool number = false;
    // Text that is not a number, such as an empty edit, leaves the stored track as it was; the
    // validator keeps a number in 0 to 99, which fits int16_t.
    const int track = Track->text().toInt(&number);
    if (number)
        song_.CDTrackNumber = static_cast<int16_t>(track);
    // Only a name the user changed goes back: a stored name that is not
    // valid text would not survive the trip through the edit.
    if (Filename->text() != FromPathBytes(song_.MediaFileName.Str()))
        song_.MediaFileName.Set(PathBytes(Filename->text()));
}

// Keeps the button's checked state and the bold caption in step with StepMode.
void TGetMedia::ShowStepMode()
{
    Stepper->setChecked(StepMode);
    QFont font = StepperLabel->font();
    font.setBold(StepMode);
    StepperLabel->setFont(font);
}

void TGetMedia::PlayButtonClicked()
{
    // With no drive listed there is no data, so the saved default is left unchanged.
    if (CDDrive->currentIndex() >= 0)
    {
        // The data is the QChar that Prepare stored, turned back into its single character.
        CurrentPlayerSettings().DefaultCDROM = CDDrive->currentData().toChar().toLatin1();
        SavePlayerSettings();
    }
    accept();
}

void TGetMedia::RegisterBatchButtonClicked()
{
    // Skip stays false, so the caller sees neither play nor skip.
    reject();
}

void TGetMedia::SongSkipClicked()
{
    // Skip is set before reject so RequestMedia reports it with Play false.
    Skip = true;
    reject();
}

void TGetMedia::ApplyTempClicked()
{
    bool cancelled = false;
    const std::string name = ChooseTemplate(Tr("Select a template to apply"), true, &cancelled, this);
    // A cancelled choice leaves the song and the notes untouched.
    if (cancelled)
        return;
    ApplyTemplate(name, song_);
    // Built from Notes each time, so only the last template's name is shown.
    NotesLabel->setText(Notes + ", " + Tr("Template") + ": " + QString::fromStdString(name));
}

void TGetMedia::StepperClicked()
{
    StepMode = !StepMode;
    ShowStepMode();
}

void TGetMedia::BrowseClicked()
{
    // The filter is read from the current settings each time the dialog opens.
    OpenMedia->setNameFilter(QtFilter(CurrentPlayerSettings().MediaFileFilter));
    const QFileInfo current(Filename->text());
    // Preselects the current file only when its folder exists.
    if (!Filename->text().isEmpty() && current.dir().exists())
        OpenMedia->selectFile(current.absoluteFilePath());
    if (OpenMedia->exec() == QDialog::Accepted && !OpenMedia->selectedFiles().isEmpty())
        Filename->setText(OpenMedia->selectedFiles().first());
}

bool TGetMedia::HandleKey(QKeyEvent *event, QObject *target)
{
    const QString text = event->text();
    // The cross is hidden exactly when MediaCheck found the medium playable.
    const bool playable = Cross->isHidden();
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || text == "\r" || text == "\n") {
        // Returning false passes Enter on unhandled while play is not possible.
        if (!playable)
            return false;
        PlayButtonClicked();
        return true;
    }
    if (event->key() == Qt::Key_Escape) {
        // Escape always cancels, even from an edit.
        RegisterBatchButtonClicked();
        return true;
    }
    // Digits typed into the track or file edit are the user's, not commands.
    if (text.size() != 1 || IsEditableText(target) || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return false;
    // Digit shortcuts: 8 plays, 9 cancels, 1 applies a template, 2 toggles step mode, 7 skips; a
    // hidden button's key passes on as an ordinary key.
    switch (text[0].unicode()) {
    case '8':
        if (!playable)
            return false;
        PlayButtonClicked();
        return true;
    case '9':
        RegisterBatchButtonClicked();
        return true;
    case '1':
        if (ApplyTemp->isHidden())
            return false;
        ApplyTempClicked();
        return true;
    case '2':
        if (Stepper->isHidden())
            return false;
        StepperClicked();
        return true;
    case '7':
        if (SongSkip->isHidden())
            return false;
        SongSkipClicked();
        return true;
    default:
        return false;
    }
}

void TGetMedia::keyPressEvent(QKeyEvent *event)
{
    // The focus widget is the target, so typing in an editable field is left to that field.
    if (!HandleKey(event, focusWidget() ? static_cast<QObject *>(focusWidget()) : this))
        tFullSkinnedForm::keyPressEvent(event);
}

bool TGetMedia::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // Only widgets in this window are handled, so keys inside the separate file dialog are left
    // alone.
    if (event->type() == QEvent::KeyPress && widget && widget->window() == this &&
        HandleKey(static_cast<QKeyEvent *>(event), watched))
        return true;
    return tFullSkinnedForm::eventFilter(watched, event);
}

void TGetMedia::showEvent(QShowEvent *event)
{
    tFullSkinnedForm::showEvent(event);
    CentreOnControlMonitorWhilePlaying(this);
    (PlayButton->isEnabled() ? PlayButton : RegisterBatchButton)->setFocus();
}

tMediaRequest RequestMedia(tVocoraData &song, bool allowEditing, bool showSkip, QWidget *parent)
{
    // A fresh form each call, so StepMode and Skip start false every time.
    TGetMedia form(song, parent);
    form.Prepare(allowEditing, showSkip);
    const bool play = form.exec() == QDialog::Accepted;
    // StepMode and Skip are read after exec has closed the form.
    return {play, form.StepMode, form.Skip};
}

} // namespace vocora
