/*
 * Builds the Playback Effects page and keeps its controls and the song record in step. The
 * constructor lays out the colour and picture groups and puts the real preview window, picture
 * chooser and save dialog into the three std::function members. It then wires each control: some
 * store into the song at once through StoreAtOnce, and others go through handlers that check song_
 * (and, for typed or fit changes, Filling()) before calling Edited(). FillControls copies the song
 * into the controls, and SetPictureControls enables them by the flags of BackgroundControlsFor.
 * The picture's bytes live in the song's BackgroundStream: a file name change reloads them,
 * Preview shows them and Save As writes them out.
 */
#include "editor/PlaybackEffectsPage.h"

#include "document/PictureDialogs.h"
#include "editor/AppearanceRules.h"
#include "editor/EditorOptions.h"
#include "editor/PicturePreviewWindow.h"
#include "platform/CodePage.h"
#include "platform/MessageBoxFlags.h"
#include "services/Translation.h"
#include "ui/BitmapImage.h"
#include "ui/DesktopServices.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace vocora {

namespace {

// The ids of the two fit radio buttons, stored unchanged in BackgroundTile. FillControls ticks
// BGTile only for kTile, so any other stored value shows as Stretch.
constexpr uint8_t kStretch = 0, kTile = 1;

// Only the caption is translated here; callers pass text that they have already translated.
void InformationBox(QWidget *parent, const QString &text, const char *caption)
{
    ShowMessageBox(text, Tr(caption), MB_OK | MB_ICONINFORMATION, parent);
}

// Adapts Translate to the string_view-to-string function that SelectPictureFile and
// PictureSaveFilter are given.
std::string TrText(std::string_view text)
{
    return Translate(text);
}

} // namespace

TPlaybackEffectsPage::TPlaybackEffectsPage(QWidget *parent)
    : TAppearancePage(parent)
{
    setObjectName("PlaybackEffectsPage");
    auto *layout = new QVBoxLayout(this);

    auto *colour = new QGroupBox(" Background Colour ", this);
    auto *colourGrid = new QGridLayout(colour);
    BGColor = new QFrame(colour);
    BGColor->setObjectName("BGColor");
    BGColor->setFrameShape(QFrame::Box);
    BGColor->setFixedSize(64, 24);
    BGColor->setAutoFillBackground(true);
    colourGrid->addWidget(BGColor, 0, 0);
    ChangeBGColour = new QPushButton("Change Background Colour...", colour);
    ChangeBGColour->setObjectName("ChangeBGColour");
    colourGrid->addWidget(ChangeBGColour, 0, 1, Qt::AlignLeft);
    BGTransparent = new QCheckBox("Make this colour transparent for lyrics", colour);
    BGTransparent->setObjectName("BGTransparent");
    colourGrid->addWidget(BGTransparent, 1, 0, 1, 2);
    STrans = new QCheckBox("Allow \"Bubble Writing\" and \"Text Shadows\" to be transparent", colour);
    STrans->setObjectName("STrans");
    STrans->setContentsMargins(20, 0, 0, 0);
    colourGrid->addWidget(STrans, 2, 0, 1, 2);
    colourGrid->setColumnStretch(1, 1);
    layout->addWidget(colour);

    auto *picture = new QGroupBox(" Background Picture ", this);
    auto *grid = new QGridLayout(picture);
    BgPicEnable = new QCheckBox("Enable background picture", picture);
    BgPicEnable->setObjectName("BgPicEnable");
    grid->addWidget(BgPicEnable, 0, 0, 1, 4);
    BGFilename = new QLineEdit(picture);
    BGFilename->setObjectName("BGFilename");
    BGFilename->setMaxLength(kMaxBackgroundFileName);
    grid->addWidget(BGFilename, 1, 0, 1, 3);
    BrowseBG = new QPushButton("Browse...", picture);
    BrowseBG->setObjectName("BrowseBG");
    grid->addWidget(BrowseBG, 1, 3);
    EmbedBg = new QCheckBox("Embed picture file in Vocora file", picture);
    EmbedBg->setObjectName("EmbedBg");
    grid->addWidget(EmbedBg, 2, 0, 1, 2);
    PreviewBG = new QPushButton("Preview...", picture);
    PreviewBG->setObjectName("PreviewBG");
    grid->addWidget(PreviewBG, 2, 2);
    SaveBG = new QPushButton("Save As...", picture);
    SaveBG->setObjectName("SaveBG");
    grid->addWidget(SaveBG, 2, 3);
    BGStr = new QRadioButton("Stretch to fill screen", picture);
    BGStr->setObjectName("BGStr");
    BGTile = new QRadioButton("Tile to fill screen", picture);
    BGTile->setObjectName("BGTile");
    // The group makes the two buttons exclusive and reports clicks by id, which the idClicked
    // handler below stores straight into BackgroundTile.
    auto *fit = new QButtonGroup(picture);
    fit->addButton(BGStr, kStretch);
    fit->addButton(BGTile, kTile);
    grid->addWidget(BGStr, 3, 0, 1, 2);
    grid->addWidget(BGTile, 3, 2, 1, 2);
    MaintainBGAspect = new QCheckBox("Maintain aspect ratio", picture);
    MaintainBGAspect->setObjectName("MaintainBGAspect");
    grid->addWidget(MaintainBGAspect, 4, 0, 1, 2);
    BGKaraokeTitle = new QCheckBox("Show during karaoke title", picture);
    BGKaraokeTitle->setObjectName("BGKaraokeTitle");
    grid->addWidget(BGKaraokeTitle, 4, 2, 1, 2);
    grid->setColumnStretch(1, 1);
    layout->addWidget(picture);
    layout->addStretch();

    // CreateFromStream throws tPicturePreviewError, a std::runtime_error, when the picture cannot
    // be shown. The exception leaves this lambda and is caught in PreviewBGClick.
    ShowPicturePreview = [](const std::string &fileName, const tStream &stream, QWidget *owner) {
        TPicPreviewWindow::CreateFromStream(fileName, stream, owner)->exec();
    };
    SelectPicture = [](QWidget *parent, const QString &title, std::string &path) {
        return SelectPictureFile(parent, title, path, TrText);
    };
    // Returns the first selected file, or an empty QString on cancel, which SaveBGClick takes as
    // nothing to do. Qt appends the default suffix when the typed name has none.
    SelectSaveFile = [](QWidget *parent, const QString &title, const QString &suffix, const QString &filter) {
        QFileDialog dialog(parent, title, QString(), filter);
        dialog.setObjectName("SavePic");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setDefaultSuffix(suffix);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty() ? dialog.selectedFiles().first()
                                                                                        : QString();
    };

    connect(ChangeBGColour, &QPushButton::clicked, this, &TPlaybackEffectsPage::ChangeBGColourClick);
    // STrans is usable only while BGTransparent is ticked. toggled fires only on a change, so
    // FillControls sets the same rule itself after loading.
    connect(BGTransparent, &QCheckBox::toggled, STrans, &QCheckBox::setEnabled);
    StoreAtOnce(BGTransparent, &tSongRecord::BackgroundTransparent);
    // STrans is not stored here; the toggle only marks the page edited, and StoreToSong copies its
    // state into the song.
    connect(STrans, &QCheckBox::toggled, this, &TPlaybackEffectsPage::Edited);
    // clicked, unlike toggled, is not emitted by setChecked, so FillControls does not reach these
    // handlers. The same holds for EmbedBg below.
    connect(BgPicEnable, &QCheckBox::clicked, this, &TPlaybackEffectsPage::BgPicEnableClick);
    // textChanged fires on every setText as well, including the one in FillControls, which
    // BGFilenameChange skips through Filling().
    connect(BGFilename, &QLineEdit::textChanged, this, &TPlaybackEffectsPage::BGFilenameChange);
    connect(BrowseBG, &QPushButton::clicked, this, &TPlaybackEffectsPage::BrowseBGClick);
    connect(PreviewBG, &QPushButton::clicked, this, &TPlaybackEffectsPage::PreviewBGClick);
    connect(SaveBG, &QPushButton::clicked, this, &TPlaybackEffectsPage::SaveBGClick);
    connect(EmbedBg, &QCheckBox::clicked, this, &TPlaybackEffectsPage::EmbedBgClick);
    // Ignored without a song or while the controls are being filled; otherwise the button id
    // (kStretch or kTile) becomes BackgroundTile.
    connect(fit, &QButtonGroup::idClicked, this, [this](int mode) {
        if (!song_ || Filling())
            return;
        song_->BackgroundTile = static_cast<uint8_t>(mode);
        Edited();
    });
    StoreAtOnce(MaintainBGAspect, &tSongRecord::MaintainBackgroundAspect);
    StoreAtOnce(BGKaraokeTitle, &tSongRecord::BackgroundDuringTitle);
}

void TPlaybackEffectsPage::FillControls()
{
    ShowColour();
    BGTransparent->setChecked(song_->BackgroundTransparent);
    STrans->setChecked(song_->TransparentFormatting);
    STrans->setEnabled(BGTransparent->isChecked());
    BgPicEnable->setChecked(song_->BackgroundEnabled);
    // The song keeps the name as file-system bytes; it is shown as UTF-8, and FileName() turns the
    // text back into file-system bytes.
    BGFilename->setText(QString::fromStdString(FileNameBytesToUtf8(song_->BackgroundFileName.View())));
    EmbedBg->setChecked(song_->EmbedBackground);
    (song_->BackgroundTile == kTile ? BGTile : BGStr)->setChecked(true);
    MaintainBGAspect->setChecked(song_->MaintainBackgroundAspect);
    BGKaraokeTitle->setChecked(song_->BackgroundDuringTitle);
    // The song counts as holding an embedded picture only when Embed is set and the stream
    // actually has bytes; Embed with an empty stream is treated like a file-only picture.
    SetPictureControls(song_->BackgroundEnabled, song_->EmbedBackground && !song_->BackgroundStream.empty());
}

void TPlaybackEffectsPage::SetPictureControls(bool enabled, bool holdsEmbeddedPicture)
{
    // BackgroundControlsFor gives three flags: Options for the fit, aspect, title and embed
    // controls, FileName for the name box and Browse, and SaveAs for Save As.
    const tBackgroundControls c = BackgroundControlsFor(enabled, holdsEmbeddedPicture);
    for (QWidget *w : {static_cast<QWidget *>(BGStr), static_cast<QWidget *>(BGTile),
                       static_cast<QWidget *>(MaintainBGAspect), static_cast<QWidget *>(BGKaraokeTitle),
                       static_cast<QWidget *>(EmbedBg)})
        w->setEnabled(c.Options);
    PreviewBG->setEnabled(c.Options);
    BGFilename->setEnabled(c.FileName);
    BrowseBG->setEnabled(c.FileName);
    SaveBG->setEnabled(c.SaveAs);
}

void TPlaybackEffectsPage::ShowColour()
{
    QPalette palette = BGColor->palette();
    palette.setColor(QPalette::Window, ToQColor(song_->BackgroundColour));
    BGColor->setPalette(palette);
}

std::string TPlaybackEffectsPage::FileName() const
{
    // encodeName gives the local 8-bit file-system bytes, which is what std::filesystem,
    // LoadFileIntoStream and BackgroundFileName.Set receive.
    return QFile::encodeName(BGFilename->text()).toStdString();
}

void TPlaybackEffectsPage::ChangeBGColourClick()
{
    if (!song_)
        return;
    // The editor's custom colours are put into the dialog before it opens and stored back only
    // when it is accepted, so Cancel leaves the saved custom colours as they were.
    LoadCustomColours(EditorCustomColours());
    QColorDialog dialog(ToQColor(song_->BackgroundColour), this);
    dialog.setObjectName("ColorDialog");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EditorSetCustomColours(StoreCustomColours());
    song_->BackgroundColour = FromQColor(dialog.selectedColor());
    ShowColour();
    Edited();
}

void TPlaybackEffectsPage::BgPicEnableClick()
{
    if (!song_)
        return;
    const bool on = BgPicEnable->isChecked();
    song_->BackgroundEnabled = on;
    // The embedded state is passed as false here, unlike in FillControls, so the controls are set
    // as for a picture without embedded bytes.
    SetPictureControls(on, false);
    // The picture is read again from its file unless the song holds it.
    if (!EmbedBg->isChecked())
        BGFilenameChange();
    Edited();
}

void TPlaybackEffectsPage::BGFilenameChange()
{
    if (!song_ || Filling())
        return;
    // Every change stores the name, even one that names no file, and marks the page edited.
    const std::string name = FileName();
    song_->BackgroundFileName.Set(name);
    // Cleared first, so a name that is not an existing regular file leaves the song with no
    // picture bytes. For example, while a path is being typed the stream stays empty until the
    // full name of an existing file is reached.
    song_->BackgroundStream.clear();
    std::error_code error;
    // The error_code overload returns false on a bad or unreadable path instead of throwing.
    if (!name.empty() && std::filesystem::is_regular_file(name, error)) {
        std::string reason;
        if (!LoadFileIntoStream(name, song_->BackgroundStream, reason))
            InformationBox(this, Tr("Error loading picture") + ": " + QString::fromStdString(reason), "Error");
    }
    Edited();
}

void TPlaybackEffectsPage::BrowseBGClick()
{
    std::string path = FileName();
    // SelectPicture starts from the current name and writes the chosen path into `path`; false
    // means cancelled, or no chooser is set.
    if (!SelectPicture || !SelectPicture(this, Tr("Select a new background picture"), path))
        return;
    // Cleared first because setText with unchanged text emits no textChanged. The clear emits one,
    // and the new text emits another, so picking the same file again still reloads its bytes.
    BGFilename->clear();
    BGFilename->setText(QString::fromStdString(FileNameBytesToUtf8(path)));
}

void TPlaybackEffectsPage::PreviewBGClick()
{
    if (!song_ || !ShowPicturePreview)
        return;
    try {
        // The preview shows the song's bytes, not the file on disk; the file name only gives the
        // picture's type.
        ShowPicturePreview(FileName(), song_->BackgroundStream, this);
    } catch (const std::runtime_error &error) {
        ShowMessageBox(QString::fromStdString(error.what()), Tr("Error previewing picture"),
                       MB_OK | MB_ICONINFORMATION, this);
    }
}

void TPlaybackEffectsPage::SaveBGClick()
{
    if (!song_)
        return;
    if (song_->BackgroundStream.empty()) {
        InformationBox(this, Tr("Cannot save the background picture as it couldn't be found"), "Error");
        return;
    }
    // extension() keeps the leading dot, so "/pics/bg.jpg" gives ".jpg", and mid(1) below passes
    // "jpg" as the default suffix. A name without an extension gives an empty suffix.
    const std::string ext = std::filesystem::path(FileName()).extension().string();
    const QString filter = QtFilter(PictureSaveFilter(ext, TrText));
    const QString chosen =
        SelectSaveFile ? SelectSaveFile(this, Tr("Save the picture as..."), QString::fromStdString(ext).mid(1), filter)
                       : QString();
    if (chosen.isEmpty())
        return;
    // A nonzero result is taken as an errno code and turned into text by std::strerror; zero means
    // the bytes were written.
    if (const int error = SaveStreamToFile(song_->BackgroundStream, QFile::encodeName(chosen).toStdString()))
        InformationBox(this, Tr("Error saving picture") + ": " + QString::fromStdString(std::strerror(error)), "Error");
}

void TPlaybackEffectsPage::EmbedBgClick()
{
    if (!song_)
        return;
    song_->EmbedBackground = EmbedBg->isChecked();
    // Only clearing Embed while the picture is enabled changes the controls here, making the name
    // and Browse usable again; ticking Embed leaves them as they are.
    if (!EmbedBg->isChecked() && BgPicEnable->isChecked()) {
        BGFilename->setEnabled(true);
        BrowseBG->setEnabled(true);
    }
    Edited();
}

void TPlaybackEffectsPage::StoreToSong()
{
    if (!song_)
        return;
    // STrans is the one value written back here; the other controls store into the song as they
    // change.
    song_->TransparentFormatting = STrans->isChecked();
}

} // namespace vocora
