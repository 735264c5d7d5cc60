/*
 * Runs a five-page wizard that configures one animation slot from a picture strip, an animated
 * GIF, or a list of pictures joined into a strip. The constructor builds the pages into one
 * stacked widget, in the same order as the page constants. After most changes the controls are
 * read back into a tWizardInputs snapshot, and the rule functions (WizardButtons, WizardNextPage,
 * WizardPreviousPage) decide which buttons are enabled and which page comes next. When the list of
 * pictures is used, the Progress page starts a one-shot timer whose tick joins the pictures and
 * saves the strip. On the Ready page, Finish gathers the controls into a tWizardResult and passes
 * it to FinishAnimationSetup with the slot, ball options and stream.
 */
#include "editor/AnimationWizard.h"

#include "document/GraphicsImporter.h"
#include "document/PictureDialogs.h"
#include "editor/ColourPicker.h"
#include "editor/EditorOptions.h"
#include "editor/PicturePreviewWindow.h"
#include "platform/CodePage.h"
#include "services/Translation.h"
#include "ui/BitmapImage.h"
#include "ui/DesktopServices.h"
#include "ui/HelpDisplay.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QRadioButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vocora {

namespace {

// The timer waits this long after the Progress page is shown, so the join runs later from the
// event loop rather than inside ShowPage.
constexpr int kAssemblyIntervalMs = 100;
// Indexed by page number in ShowPage, so the order must match the order in which the constructor
// adds the pages: format, files, options, progress, ready.
constexpr const char *kPageTitles[kWizardPageCount] = {"Choose Format", "Choose Files", "Choose Options", "Progress",
                                                       "Ready"};

// File names are kept as file-system bytes in std::string. FromFileName converts them to UTF-8 for
// display, and ToFileName turns edited text back into bytes with Qt's local file-name encoding.
QString FromFileName(const std::string &bytes) { return QString::fromUtf8(FileNameBytesToUtf8(bytes)); }
std::string ToFileName(const QString &text) { return QFile::encodeName(text).toStdString(); }

QLabel *Heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setStyleSheet("font-weight: bold;");
    return label;
}

// Each control gets an object name equal to its member name, like every other widget this
// constructor creates.
QPushButton *Button(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    return button;
}

// A save dialog of ours (never the desktop's, so that it looks and
// translates like the rest); on OK `path` receives the choice.
bool RunSaveDialog(QWidget *parent, const QString &title, const QString &defaultSuffix, const std::string &filter,
                   std::string &path)
{
    // Uses Qt's own dialog rather than the native one, and names it so it can be found like the
    // form's other widgets.
    QFileDialog dialog(parent, title);
    dialog.setObjectName("SaveDialog");
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Qt expects the suffix without its dot, so ".bmp" becomes "bmp". The dialog then adds it to a
    // name typed without an extension.
    dialog.setDefaultSuffix(defaultSuffix.startsWith('.') ? defaultSuffix.mid(1) : defaultSuffix);
    dialog.setNameFilter(QtFilter(filter));
    // An empty path opens the dialog without a preselected file. Otherwise the current choice is
    // offered again.
    if (!path.empty())
        dialog.selectFile(FromFileName(path));
    // Returns false on Cancel or with no selection, and `path` keeps its old value.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    path = ToFileName(dialog.selectedFiles().front());
    return true;
}

} // namespace

// Every page and control is created here before anything is connected. initialising_ stays true
// until TranslateForm has run, which keeps FileNameChanged from loading files or updating buttons
// while the form is still being set up.
TAnimWizard::TAnimWizard(tStream &stream, tLyricsData *ballOptions, tAnimationSlot &slot, QWidget *parent)
    : tSkinnedForm(parent), stream_(stream), ballOptions_(ballOptions), slot_(slot)
{
    setObjectName("AnimWizard");
    setWindowTitle("Vocora Animation Wizard");

    PageTitle = Heading("", this);
    PageTitle->setObjectName("PageTitle");
    StepLabel = new QLabel(this);
    StepLabel->setObjectName("StepLabel");
    Pages = new QStackedWidget(this);
    Pages->setObjectName("Pages");

    // Page 0: the format.
    auto *formatPage = new QWidget(Pages);
    auto *formatColumn = new QVBoxLayout(formatPage);
    formatColumn->addWidget(Heading("Step 1: Choose Picture Format", formatPage));
    Mode0 = new QRadioButton("An animation strip (animated bitmap)", formatPage);
    Mode0->setObjectName("Mode0");
    Mode1 = new QRadioButton("A collection of images to be converted to an animated bitmap", formatPage);
    Mode1->setObjectName("Mode1");
    Mode2 = new QRadioButton("An animated picture file (eg: a GIF file)", formatPage);
    Mode2->setObjectName("Mode2");
    auto *modes = new QButtonGroup(formatPage);
    // A single button group makes the three format choices exclusive, and its buttonClicked signal
    // refreshes the buttons (see the connection below).
    for (QRadioButton *mode : {Mode0, Mode1, Mode2}) {
        modes->addButton(mode);
        formatColumn->addWidget(mode);
    }
    formatColumn->addStretch(1);
    Pages->addWidget(formatPage);

    // Page 1: the files, one strip or GIF, or a list of pictures.
    auto *filesPage = new QWidget(Pages);
    auto *filesColumn = new QVBoxLayout(filesPage);
    filesColumn->setContentsMargins(0, 0, 0, 0);
    // Index 0 is the single-file page (strip or GIF) and index 1 is the list of pictures. ShowPage
    // picks the index from Source().
    FileType = new QStackedWidget(filesPage);
    FileType->setObjectName("FileType");
    filesColumn->addWidget(FileType);

    auto *singlePage = new QWidget(FileType);
    singlePage->setObjectName("Animated Bitmap");
    auto *singleColumn = new QVBoxLayout(singlePage);
    FileHeading = Heading("", singlePage);
    FileHeading->setObjectName("FileHeading");
    singleColumn->addWidget(FileHeading);
    auto *fileRow = new QHBoxLayout;
    FName = new QLineEdit(singlePage);
    FName->setObjectName("FName");
    BrowseButton = Button("BrowseButton", "&Browse...", singlePage);
    PreviewButton = Button("PreviewButton", "&Preview...", singlePage);
    fileRow->addWidget(FName, 1);
    fileRow->addWidget(BrowseButton);
    fileRow->addWidget(PreviewButton);
    singleColumn->addLayout(fileRow);
    BitmapFrames = new QFrame(singlePage);
    BitmapFrames->setObjectName("BitmapFrames");
    auto *framesRow = new QHBoxLayout(BitmapFrames);
    framesRow->setContentsMargins(0, 0, 0, 0);
    framesRow->addWidget(new QLabel("Number of Frames:", BitmapFrames));
    FrameCount = new QSpinBox(BitmapFrames);
    FrameCount->setObjectName("FrameCount");
    // The frame count is limited to 1..255. Every value written to it later is clamped to that
    // range.
    FrameCount->setRange(1, 255);
    framesRow->addWidget(FrameCount);
    framesRow->addStretch(1);
    SaveAsButton = Button("SaveAsButton", "Save As...", BitmapFrames);
    framesRow->addWidget(SaveAsButton);
    singleColumn->addWidget(BitmapFrames);
    singleColumn->addStretch(1);
    FileType->addWidget(singlePage);

    auto *imagesPage = new QWidget(FileType);
    imagesPage->setObjectName("Image Selection");
    auto *imagesColumn = new QVBoxLayout(imagesPage);
    imagesColumn->addWidget(Heading("Step 2: Select the images to import into an animated bitmap", imagesPage));
    auto *imagesRow = new QHBoxLayout;
    Files = new QListWidget(imagesPage);
    Files->setObjectName("Files");
    // Extended selection lets DeleteClicked remove several pictures at once. The move buttons act
    // only on the current row.
    Files->setSelectionMode(QAbstractItemView::ExtendedSelection);
    imagesRow->addWidget(Files, 1);
    auto *listButtons = new QVBoxLayout;
    MoveUpButton = Button("MoveUpButton", "Move Up", imagesPage);
    MoveDownButton = Button("MoveDownButton", "Move Down", imagesPage);
    AddFilesButton = Button("AddFilesButton", "Add Files...", imagesPage);
    DeleteButton = Button("DeleteButton", "Delete Selected", imagesPage);
    for (QPushButton *b : {MoveUpButton, MoveDownButton, AddFilesButton, DeleteButton})
        listButtons->addWidget(b);
    listButtons->addStretch(1);
    imagesRow->addLayout(listButtons);
    imagesColumn->addLayout(imagesRow);
    FileType->addWidget(imagesPage);
    Pages->addWidget(filesPage);

    // Page 2: the options.
    auto *optionsPage = new QWidget(Pages);
    auto *optionsColumn = new QVBoxLayout(optionsPage);
    optionsColumn->addWidget(Heading("Step 3: Animation options", optionsPage));
    BitmapMaker = new QFrame(optionsPage);
    BitmapMaker->setObjectName("BitmapMaker");
    auto *makerColumn = new QVBoxLayout(BitmapMaker);
    makerColumn->setContentsMargins(0, 0, 0, 0);
    makerColumn->addWidget(new QLabel("Save generated animated bitmap to:", BitmapMaker));
    auto *makerRow = new QHBoxLayout;
    Savepicto = new QLineEdit(BitmapMaker);
    Savepicto->setObjectName("Savepicto");
    SaveBrowseButton = Button("SaveBrowseButton", "Browse...", BitmapMaker);
    makerRow->addWidget(Savepicto, 1);
    makerRow->addWidget(SaveBrowseButton);
    makerColumn->addLayout(makerRow);
    optionsColumn->addWidget(BitmapMaker);
    Embed = new QCheckBox("Embed animation in Vocora file", optionsPage);
    Embed->setObjectName("Embed");
    optionsColumn->addWidget(Embed);
    Transparency = new QGroupBox(" Image Transparency ", optionsPage);
    Transparency->setObjectName("Transparency");
    auto *transRow = new QHBoxLayout(Transparency);
    SelectColourButton = Button("SelectColourButton", "Select...", Transparency);
    PickColourButton = Button("PickColourButton", "Pick...", Transparency);
    TransColor = new QFrame(Transparency);
    TransColor->setObjectName("TransColor");
    TransColor->setFrameShape(QFrame::Box);
    // The swatch shows its colour through the palette's Window role. That only paints because
    // autoFillBackground is on.
    TransColor->setFixedSize(40, 22);
    TransColor->setAutoFillBackground(true);
    transRow->addWidget(SelectColourButton);
    transRow->addWidget(PickColourButton);
    transRow->addWidget(TransColor);
    transRow->addStretch(1);
    optionsColumn->addWidget(Transparency);
    Animating = new QCheckBox("Play Animation", optionsPage);
    Animating->setObjectName("Animating");
    Bouncing = new QCheckBox("Enable Bouncing", optionsPage);
    Bouncing->setObjectName("Bouncing");
    // The direction radios have their own parent frame. As sibling radio buttons they are
    // exclusive with each other, separately from the format buttons.
    SpinDir = new QFrame(optionsPage);
    SpinDir->setObjectName("SpinDir");
    auto *spinRow = new QHBoxLayout(SpinDir);
    spinRow->setContentsMargins(0, 0, 0, 0);
    SpinForward = new QRadioButton("Forward", SpinDir);
    SpinBackward = new QRadioButton("Backward", SpinDir);
    spinRow->addWidget(SpinForward);
    spinRow->addWidget(SpinBackward);
    spinRow->addStretch(1);
    optionsColumn->addWidget(Animating);
    optionsColumn->addWidget(Bouncing);
    optionsColumn->addWidget(SpinDir);
    optionsColumn->addStretch(1);
    Pages->addWidget(optionsPage);

    // Page 3: the strip being joined.
    auto *progressPage = new QWidget(Pages);
    auto *progressColumn = new QVBoxLayout(progressPage);
    progressColumn->addWidget(Heading("Step 4: Your animation is being assembled", progressPage));
    progressColumn->addWidget(new QLabel("Please wait wile your animation is assembled...", progressPage));
    Progress = new QProgressBar(progressPage);
    Progress->setObjectName("Progress");
    progressColumn->addWidget(Progress);
    progressColumn->addStretch(1);
    Pages->addWidget(progressPage);

    // Page 4: done.
    auto *readyPage = new QWidget(Pages);
    auto *readyColumn = new QVBoxLayout(readyPage);
    readyColumn->addWidget(Heading("Step 5: Animation ready for use", readyPage));
    readyColumn->addStretch(1);
    Pages->addWidget(readyPage);

    CancelButton = Button("CancelButton", "&Cancel", this);
    PreviousButton = Button("PreviousButton", "<< &Previous", this);
    NextButton = Button("NextButton", "&Next >>", this);
    NextButton->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(CancelButton);
    buttons->addStretch(1);
    buttons->addWidget(PreviousButton);
    buttons->addWidget(NextButton);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *column = new QVBoxLayout(this);
    column->addWidget(PageTitle);
    column->addWidget(StepLabel);
    column->addWidget(Pages, 1);
    column->addWidget(line);
    column->addLayout(buttons);
    resize(520, 360);

    // This timer fires once per visit to the Progress page: ShowPage starts it there and stops it
    // on every other page.
    AssemblyTimer = new QTimer(this);
    AssemblyTimer->setInterval(kAssemblyIntervalMs);
    AssemblyTimer->setSingleShot(true);

    // Create: the slot as it is.
    (InitialSource(slot_) == tAnimSource::Gif ? Mode2 : Mode0)->setChecked(true);
    // The GIF choice is offered only when kAnimationExtension is not empty.
    Mode2->setEnabled(kAnimationExtension[0] != '\0');
    // The file box is disabled only for an embedded slot whose stream holds bytes. For example,
    // Embedded with an empty stream still gets an enabled box.
    SetFileBoxEnabled(!(slot_.Embedded && !stream_.empty()));
    FName->setText(FromFileName(slot_.FileName.Str()));
    // A stored count of 0 would fall below the spin box minimum, so it is raised to 1 here.
    FrameCount->setValue(std::max<int>(slot_.FrameCount, 1));
    Embed->setChecked(slot_.Embedded);
    SetTransparentColour(slot_.TransparentColour);
    Savepicto->clear();
    // Starts as the slot's own file, so finishing without choosing a new file keeps that name.
    chosenFile_ = slot_.FileName.Str();
    // A null ballOptions_ means an instrumental animation, so the ball controls are hidden. Finish
    // still reads their checked states.
    if (ballOptions_) {
        Bouncing->setChecked(!ballOptions_->BallNoBounce);
        Animating->setChecked(!ballOptions_->BallNoAnimation);
        (ballOptions_->BallSpinForward ? SpinForward : SpinBackward)->setChecked(true);
    } else {
        Bouncing->hide();
        Animating->hide();
        SpinDir->hide();
    }

    // The lambda ignores which button was clicked. Any change of format only re-runs the button
    // rules.
    connect(modes, &QButtonGroup::buttonClicked, this, [this] { UpdateButtons(); });
    connect(CancelButton, &QPushButton::clicked, this, &TAnimWizard::CancelClicked);
    connect(PreviousButton, &QPushButton::clicked, this, &TAnimWizard::PreviousClicked);
    connect(NextButton, &QPushButton::clicked, this, &TAnimWizard::NextClicked);
    connect(BrowseButton, &QPushButton::clicked, this, &TAnimWizard::BrowseClicked);
    connect(PreviewButton, &QPushButton::clicked, this, &TAnimWizard::PreviewClicked);
    connect(SaveAsButton, &QPushButton::clicked, this, &TAnimWizard::SaveAsClicked);
    connect(AddFilesButton, &QPushButton::clicked, this, &TAnimWizard::AddFilesClicked);
    connect(DeleteButton, &QPushButton::clicked, this, &TAnimWizard::DeleteClicked);
    connect(MoveUpButton, &QPushButton::clicked, this, &TAnimWizard::MoveUpClicked);
    connect(MoveDownButton, &QPushButton::clicked, this, &TAnimWizard::MoveDownClicked);
    connect(SaveBrowseButton, &QPushButton::clicked, this, &TAnimWizard::SaveBrowseClicked);
    connect(SelectColourButton, &QPushButton::clicked, this, &TAnimWizard::SelectColourClicked);
    connect(PickColourButton, &QPushButton::clicked, this, &TAnimWizard::PickColourClicked);
    // Both name boxes share one handler, so typing in either refreshes the buttons.
    connect(FName, &QLineEdit::textChanged, this, &TAnimWizard::FileNameChanged);
    connect(Savepicto, &QLineEdit::textChanged, this, &TAnimWizard::FileNameChanged);
    connect(AssemblyTimer, &QTimer::timeout, this, &TAnimWizard::AssemblyTimerTick);

    // F1: the window's help page.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this,
            [this] { ShowHelpTopic(this, {}, "animwiz.html"); });
    // Translation runs before initialising_ is cleared. ShowPage then sets the first title, step
    // text and button states.
    TranslateForm(this);
    initialising_ = false;
    ShowPage(kFormatPage);
}

TAnimWizard::~TAnimWizard() = default;

bool TAnimWizard::Finished() const { return finished_; }

// The page number is the stacked widget's index, so the page constants must equal the order in
// which pages were added.
int TAnimWizard::Page() const { return Pages->currentIndex(); }

// Returns None only when no format button is checked. The rules receive that through Inputs().
tAnimSource TAnimWizard::Source() const
{
    if (Mode0->isChecked())
        return tAnimSource::Strip;
    if (Mode1->isChecked())
        return tAnimSource::Images;
    if (Mode2->isChecked())
        return tAnimSource::Gif;
    return tAnimSource::None;
}

// transColour_ is the value that Finish and the picker read. The swatch only displays it.
void TAnimWizard::SetTransparentColour(tColour colour)
{
    transColour_ = colour;
    QPalette palette = TransColor->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    TransColor->setPalette(palette);
}

bool TAnimWizard::FileBoxEnabled() const { return fileBoxEnabled_; }

// Only the constructor and BrowseClicked call this. Once the user browses, the box stays enabled,
// and the chosen file replaces the embedded bytes as the source.
void TAnimWizard::SetFileBoxEnabled(bool enabled)
{
    // Disabled, the box names the slot's embedded bytes, which are the source.
    fileBoxEnabled_ = enabled;
    FName->setEnabled(enabled);
}

// Each page gets its own setup, and UpdateButtons runs last so the rules see the new page. For
// example, page 2 gives "Step 3 of 5".
void TAnimWizard::ShowPage(int page)
{
    Pages->setCurrentIndex(page);
    PageTitle->setText(Tr(kPageTitles[page]));
    StepLabel->setText(Tr("Step") + " " + QString::number(page + 1) + " " + Tr("of") + " " +
                       QString::number(kWizardPageCount));
    if (page == kFilesPage) {
        FileType->setCurrentIndex(Source() == tAnimSource::Images ? 1 : 0);
        const bool gif = Source() == tAnimSource::Gif;
        // A GIF supplies its own frame count (see FileNameChanged), so the count row is hidden for
        // it.
        BitmapFrames->setVisible(!gif);
        FileHeading->setText(Tr("Step") + " 2: " +
                             Tr(gif ? "Select animated GIF file to use" : "Select animated bitmap file to use"));
    }
    if (page == kOptionsPage)
        BitmapMaker->setVisible(Source() == tAnimSource::Images);
    if (page == kProgressPage)
        Progress->setValue(0);
    NextButton->setText(Tr(page == kReadyPage ? "&Close" : "&Next >>"));
    // Entering Progress schedules the join. Leaving it by any route, including the error path in
    // AssemblyTimerTick, stops the timer.
    if (page == kProgressPage)
        AssemblyTimer->start();
    else
        AssemblyTimer->stop();
    UpdateButtons();
}

// Takes a snapshot of the controls for the rule functions.
tWizardInputs TAnimWizard::Inputs() const
{
    tWizardInputs in;
    in.Page = Page();
    in.Source = Source();
    in.FileBoxEnabled = FileBoxEnabled();
    in.FileName = ToFileName(FName->text());
    std::error_code ec;
    // An empty name gives false without touching the disk. The error_code overload makes a missing
    // or unreadable path give false instead of throwing.
    in.FileExists = !in.FileName.empty() && std::filesystem::is_regular_file(in.FileName, ec);
    in.ImageCount = Files->count();
    // Mirrors ShowPage: the strip target box is visible only for the list of pictures.
    in.StripTargetShown = Source() == tAnimSource::Images;
    in.StripTarget = ToFileName(Savepicto->text());
    return in;
}

void TAnimWizard::UpdateButtons()
{
    const tWizardButtons b = WizardButtons(Inputs());
    PreviousButton->setEnabled(b.Previous);
    NextButton->setEnabled(b.Next);
    CancelButton->setEnabled(b.Cancel);
    // Save As follows the text of the name box directly, not the rules.
    SaveAsButton->setEnabled(!FName->text().isEmpty());
}

// Checks the file that will be used: the typed path, or the slot's name together with its stream
// when the box is disabled.
bool TAnimWizard::CheckChosenStrip()
{
    const std::string name = FileBoxEnabled() ? ToFileName(FName->text()) : slot_.FileName.Str();
    const tStripCheck check = CheckStrip(name, FileBoxEnabled() ? nullptr : &stream_, FrameCount->value());
    if (!check.Decoded) {
        ShowMessageBox(Tr("No suitable graphics plugin was found to load this file") + "...", Tr("Error"),
                       MB_OK | MB_ICONWARNING, this);
        return false;
    }
    // Only a strip must split evenly; a GIF passes once it decodes. For example, 320 pixels with 8
    // frames gives 40 each, while 9 frames shows "(320 pixels, 9 frames)".
    if (Source() == tAnimSource::Strip && !check.Divides) {
        ShowMessageBox(Tr("The width of the animation strip cannot be divided into the number of frames") + " (" +
                           QString::number(check.Width) + " " + Tr("pixels") + ", " +
                           QString::number(FrameCount->value()) + " " + Tr("frames") + ")",
                       Tr("Error"), MB_OK | MB_ICONWARNING, this);
        return false;
    }
    return true;
}

// Re-checks the rules itself because it is public and can be called when the button would be
// disabled.
void TAnimWizard::NextClicked()
{
    const int page = Page();
    if (!WizardButtons(Inputs()).Next)
        return;
    // Leaving the Files page with a strip or a GIF validates the file first. The list of pictures
    // is checked only by the rules.
    if (page == kFilesPage && Source() != tAnimSource::Images) {
        if (!CheckChosenStrip())
            return;
        // With the box disabled, chosenFile_ keeps the slot's name, because the embedded bytes
        // stay the source.
        if (FileBoxEnabled())
            chosenFile_ = ToFileName(FName->text());
    }
    // On the Ready page this button reads "Close" and finishes the wizard instead of moving on.
    if (page == kReadyPage) {
        Finish();
        return;
    }
    ShowPage(WizardNextPage(page, Source()));
}

// finished_ is set before the slot is written, so Finished() reports true once accept() returns.
void TAnimWizard::Finish()
{
    finished_ = true;
    tWizardResult result;
    result.Embed = Embed->isChecked();
    result.TransparentColour = transColour_;
    result.ChosenFile = chosenFile_;
    result.FrameCount = FrameCount->value();
    result.Bouncing = Bouncing->isChecked();
    result.Animating = Animating->isChecked();
    result.SpinForward = SpinForward->isChecked();
    // A strip joined from pictures replaces embedded bytes too: the song
    // would otherwise name the new strip and play the old one.
    result.LoadStream = FileBoxEnabled() || Source() == tAnimSource::Images;
    FinishAnimationSetup(result, slot_, ballOptions_, stream_);
    accept();
}

void TAnimWizard::PreviousClicked()
{
    // Relies on the enabled state that UpdateButtons last set, rather than recomputing the rules.
    if (!PreviousButton->isEnabled())
        return;
    ShowPage(WizardPreviousPage(Page()));
}

void TAnimWizard::CancelClicked()
{
    finished_ = false;
    // Calls the base class directly, so the page guard in this class's reject override is
    // bypassed.
    tSkinnedForm::reject();
}

// Every reject that does not come from the Cancel button passes through here.
void TAnimWizard::reject()
{
    // Not while the strip is being joined: the page finishes on its own.
    if (Page() == kProgressPage)
        return;
    CancelClicked();
}

// The file dialog depends on the format: picture files for a strip, animation files for a GIF.
void TAnimWizard::BrowseClicked()
{
    std::string path = ToFileName(FName->text());
    const bool chosen = Source() != tAnimSource::Gif
                            ? SelectPictureFile(this, Tr("Select picture file to use"), path, &Translate)
                            : SelectAnimationFile(this, Tr("Select anim file to use"), path, &Translate);
    if (!chosen)
        return;
    // Picking a file makes the box the source again, even for a slot that was embedded.
    SetFileBoxEnabled(true);
    const QString name = FromFileName(path);
    if (FName->text() == name)
        FileNameChanged(); // the same name again: nothing else reports it
    else
        FName->setText(name);
}

// In GIF mode, any change of name reloads the animation to fill in the frame count and transparent
// key. If loading fails, both keep their old values and no message is shown.
void TAnimWizard::FileNameChanged()
{
    if (initialising_)
        return;
    UpdateButtons();
    if (Source() != tAnimSource::Gif)
        return;
    tBitmap strip;
    tColour key = 0;
    int32_t frames = 0;
    std::vector<int32_t> times;
    const bool loaded =
        FileBoxEnabled()
            ? LoadAnimationFile(std::filesystem::path(ToFileName(FName->text())), strip, key, frames, times,
                                tPixelFormat::pf24bit)
            : LoadAnimationStream(stream_, slot_.FileName.View(), strip, key, frames, times, tPixelFormat::pf24bit);
    if (!loaded)
        return;
    // For example, 300 frames become 255 and 0 frames become 1.
    FrameCount->setValue(std::clamp(frames, 1, 255));
    SetTransparentColour(key);
}

// Previews either the typed file or the embedded bytes under the slot's name. A runtime_error from
// either factory is shown as a message.
void TAnimWizard::PreviewClicked()
{
    try {
        std::unique_ptr<TPicPreviewWindow> window =
            FileBoxEnabled() ? TPicPreviewWindow::CreateFromFile(ToFileName(FName->text()), this)
                             : TPicPreviewWindow::CreateFromStream(slot_.FileName.Str(), stream_, this);
        window->exec();
    } catch (const std::runtime_error &error) {
        ShowMessageBox(QString::fromStdString(error.what()), Tr("Error previewing picture"), MB_OK | MB_ICONWARNING,
                       this);
    }
}

// Copies the current picture, or the embedded bytes when the box is disabled, to a new file with
// the same extension.
void TAnimWizard::SaveAsClicked()
{
    const std::string source = ToFileName(FName->text());
    if (source.empty())
        return;
    const std::string e = FileExtension(source);
    std::string target;
    // For an extension such as ".gif" this gives the pairs "description|*.gif" followed by All
    // Files, which RunSaveDialog converts for Qt.
    const std::string filter =
        e + " " + Translate("files") + "|*" + e + "|" + Translate("All Files") + " (*.*)|*.*";
    if (!RunSaveDialog(this, Tr("Save picture as"), QString::fromStdString(e), filter, target))
        return;
    // target starts empty, so the dialog offers no file name.
    if (!SaveAnimationCopy(source, FileBoxEnabled() ? nullptr : &stream_, target))
        ShowMessageBox(Tr("Error saving to specified file"), Tr("Error"), MB_OK | MB_ICONWARNING, this);
}

// If the dialog is cancelled, nothing is added. Duplicate files are accepted, since AddImageFile
// does not check for them.
void TAnimWizard::AddFilesClicked()
{
    std::vector<std::string> chosen;
    if (SelectPictureFiles(this, Tr("Select some pictures to add to the animation"), chosen, &Translate))
        for (const std::string &file : chosen)
            AddImageFile(file);
    UpdateButtons();
}

void TAnimWizard::DeleteClicked()
{
    // selectedItems returns a list built before the loop. Deleting an item removes it from the
    // widget.
    for (QListWidgetItem *item : Files->selectedItems())
        delete item;
    UpdateButtons();
}

void TAnimWizard::MoveUpClicked()
{
    // Takes the row out and reinserts it one place higher, and the current row follows it. Row 0
    // or no current row (-1) leaves the list unchanged.
    const int row = Files->currentRow();
    if (row > 0) {
        Files->insertItem(row - 1, Files->takeItem(row));
        Files->setCurrentRow(row - 1);
    }
    UpdateButtons();
}

void TAnimWizard::MoveDownClicked()
{
    const int row = Files->currentRow();
    // For example, with 3 items, row 1 moves to 2. The last row and -1 do nothing.
    if (row >= 0 && row < Files->count() - 1) {
        Files->insertItem(row + 1, Files->takeItem(row));
        Files->setCurrentRow(row + 1);
    }
    UpdateButtons();
}

void TAnimWizard::SaveBrowseClicked()
{
    std::string target = ToFileName(Savepicto->text());
    const std::string filter =
        Translate("Windows Bitmap") + " (*.bmp)|*.bmp|" + Translate("All Files") + " (*.*)|*.*";
    // The ".bmp" default suffix means a name typed without an extension is saved as a bitmap.
    if (RunSaveDialog(this, Tr("Save picture as"), ".bmp", filter, target))
        Savepicto->setText(FromFileName(target));
}

void TAnimWizard::SelectColourClicked()
{
    // The editor's custom colours are loaded into the dialog, and written back only when the user
    // presses OK.
    LoadCustomColours(EditorCustomColours());
    QColorDialog dialog(ToQColor(transColour_), this);
    dialog.setObjectName("ColorDialog");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EditorSetCustomColours(StoreCustomColours());
    SetTransparentColour(FromQColor(dialog.selectedColor()));
}

void TAnimWizard::PickColourClicked()
{
    try {
        std::unique_ptr<TColorPicker> picker;
        // Picks from the first listed picture when the list is in use and not empty. Otherwise it
        // uses the typed file, then the embedded stream.
        if (Source() == tAnimSource::Images && Files->count() > 0)
            picker = TColorPicker::CreateFromFile(ImageFiles().front(), this);
        else if (FileBoxEnabled())
            picker = TColorPicker::CreateFromFile(ToFileName(FName->text()), this);
        else
            picker = TColorPicker::CreateFromStream(slot_.FileName.Str(), stream_, this);
        // The picker starts on the current colour, so cancelling keeps it.
        picker->Colour = transColour_;
        if (picker->exec() == QDialog::Accepted)
            SetTransparentColour(picker->Colour);
    } catch (const std::runtime_error &error) {
        ShowMessageBox(QString::fromStdString(error.what()), Tr("Error previewing picture"), MB_OK | MB_ICONWARNING,
                       this);
    }
}

std::vector<std::string> TAnimWizard::ImageFiles() const
{
    std::vector<std::string> files;
    for (int i = 0; i < Files->count(); ++i)
        files.push_back(Files->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    return files;
}

void TAnimWizard::AddImageFile(const std::string &file)
{
    auto *item = new QListWidgetItem(FromFileName(file), Files);
    // The exact file-system bytes are stored beside the text, because the displayed text may not
    // convert back to the same bytes.
    item->setData(Qt::UserRole, QByteArray::fromStdString(file));
    UpdateButtons();
}

// Joins every listed picture, in list order, into one strip and saves it to the target named in
// Savepicto.
void TAnimWizard::AssemblyTimerTick()
{
    const std::vector<std::string> files = ImageFiles();
    const int n = static_cast<int>(files.size());
    // The range is 2n+1 steps; for example, 4 pictures give 0..9. The join reports each count
    // through the callback below.
    Progress->setRange(0, 2 * n + 1);
    const tBitmap strip =
        JoinPicturesIntoStrip(files, static_cast<tPixelFormat>(ChooseScreenPixelFormat()), [this](int done) {
            Progress->setValue(done);
            IdleStep();
        });
    const std::string target = ToFileName(Savepicto->text());
    if (!SaveStripFile(strip, target)) {
        ShowMessageBox(Tr("Error saving the picture to") + " " +
                           FromFileName(std::filesystem::path(target).filename().string()),
                       Tr("Error"), MB_OK | MB_ICONWARNING, this);
        // On a failed save the wizard returns to the options page, where the target can be
        // changed. Showing that page also stops the timer.
        ShowPage(kOptionsPage);
        return;
    }
    Progress->setValue(Progress->maximum());
    // The new strip has one frame per picture, clamped; for example, 300 pictures give 255.
    FrameCount->setValue(std::clamp(n, 1, 255));
    // Finish will then use the new strip, and LoadStream is true for this source.
    chosenFile_ = target;
    ShowPage(kReadyPage);
}

} // namespace vocora
