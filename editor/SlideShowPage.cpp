/*
 * Builds the Slide Show page and keeps its two lists in step with the song's pictures and slides.
 * Each command works on song_ directly and then calls RefreshSlideLists. That method rebuilds the
 * rows from the song, sorts them by PictureSort or SlideSort, and reselects items by the index
 * each row stores rather than by row position. The editors are reached through RunPictureEditor
 * and RunSlideEditor, and a change to the song emits Changed. SetSong must come before any other
 * call, since the methods dereference song_; PageShown refreshes everything each time the page
 * appears.
 */
#include "editor/SlideShowPage.h"

#include "editor/PictureEditor.h"
#include "editor/SlideEditor.h"
#include "services/Translation.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace vocora {

namespace {

std::string TrText(std::string_view text) { return Translate(text); }

QString QtText(const std::string &utf8) { return QString::fromStdString(utf8); }

// A QTreeWidget used as a flat list with clickable headers. Sorting is not enabled on the widget:
// the header only shows the indicator, and the page sorts the rows itself.
QTreeWidget *MakeList(QWidget *parent, const char *name, const QStringList &columns)
{
    auto *list = new QTreeWidget(parent);
    list->setObjectName(name);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setHeaderLabels(columns);
    list->header()->setSectionsClickable(true);
    list->header()->setSortIndicatorShown(true);
    list->header()->setSortIndicator(0, Qt::AscendingOrder);
    return list;
}

// A tab: three buttons in a row above the list.
QWidget *MakeTab(QWidget *parent, QPushButton *(&buttons)[3], const char *const (&captions)[3],
                 const char *const (&names)[3], QTreeWidget *&list, const char *listName, const QStringList &columns)
{
    // The buttons and the list are returned through the caller's out-parameters, so the
    // constructor can store them in its members afterwards.
    auto *tab = new QWidget(parent);
    auto *column = new QVBoxLayout(tab);
    auto *row = new QHBoxLayout;
    for (int i = 0; i < 3; ++i) {
        buttons[i] = new QPushButton(captions[i], tab);
        buttons[i]->setObjectName(names[i]);
        row->addWidget(buttons[i]);
    }
    row->addStretch();
    column->addLayout(row);
    list = MakeList(tab, listName, columns);
    column->addWidget(list, 1);
    return tab;
}

// Returns the song index stored in the current item, or -1 when there is no current item or it is
// not selected. After clearSelection an item can stay current while unselected.
int SelectedIndex(const QTreeWidget *list)
{
    const QTreeWidgetItem *item = list->currentItem();
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toInt() : -1;
}

// Makes the list hold `count` items, adding or removing at the end.
void SizeList(QTreeWidget *list, int count)
{
    // Existing items are reused, so a rebuild only rewrites their text. For example, 5 items with
    // count 3 delete the last 2, and count 7 adds 2 in one batch. takeTopLevelItem hands ownership
    // back, which is why the item is deleted.
    while (list->topLevelItemCount() > count)
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    QList<QTreeWidgetItem *> added;
    for (int i = list->topLevelItemCount(); i < count; ++i)
        added.append(new QTreeWidgetItem);
    list->addTopLevelItems(added);
}

void SelectIndex(QTreeWidget *list, int index)
{
    list->clearSelection();
    if (index < 0)
        return;
    // The match is on the stored index, not the row, because rows are re-sorted on each refresh.
    // When no item carries the index, nothing is selected.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *item = list->topLevelItem(i); item->data(0, Qt::UserRole).toInt() == index) {
            list->setCurrentItem(item);
            item->setSelected(true);
            return;
        }
}

void ShowSort(QTreeWidget *list, const tListSort &sort)
{
    list->header()->setSortIndicator(sort.Column, sort.Descending ? Qt::DescendingOrder : Qt::AscendingOrder);
}

} // namespace

TSlideShowPage::TSlideShowPage(QWidget *parent) : QWidget(parent)
{
    setObjectName("SlideShowPage");
    // The default editors run modally and report Ok when accepted. Changed comes from the editor
    // whether or not it was accepted.
    RunPictureEditor = [](bool showModes, bool embedding, tPictureType &picture, QWidget *owner) {
        TPictureEditor editor(showModes, embedding, picture, owner);
        const bool ok = editor.exec() == QDialog::Accepted;
        return tEditResult{ok, editor.Changed()};
    };
    RunSlideEditor = [](tVocoraData &song, tSlideType &slide, QWidget *owner) {
        TSlideEditor editor(song, slide, owner);
        const bool ok = editor.exec() == QDialog::Accepted;
        return tEditResult{ok, editor.Changed()};
    };

    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    SSMode = new QComboBox(this);
    SSMode->setObjectName("SSMode");
    SSMode->addItems({"No Slide Show", "Slide Show Enabled", "Full Screen Slide Show Enabled"});
    top->addWidget(SSMode);
    top->addStretch();
    layout->addLayout(top);
    EmbedPics = new QCheckBox("Embed Pictures in Vocora file", this);
    EmbedPics->setObjectName("EmbedPics");
    layout->addWidget(EmbedPics);

    SlideTabs = new QTabWidget(this);
    SlideTabs->setObjectName("SlideTabs");
    QPushButton *pictureButtons[3], *slideButtons[3];
    // Each tab's buttons come back in the arrays and are stored in the members below. The lists
    // are written straight into Pictures and Slides.
    SlideTabs->addTab(MakeTab(SlideTabs, pictureButtons, {"Add Picture...", "Edit Picture...", "Delete Picture..."},
                              {"Addpic", "EditPic", "DelPic"}, Pictures, "Pictures",
                              {"Filename", "Picture Name", "Status"}),
                      "Individual Slide Pictures");
    SlideTabs->addTab(MakeTab(SlideTabs, slideButtons, {"Add Slide...", "Edit Slide...", "Delete Slide..."},
                              {"AddSlide", "EditSlide", "DelSlide"}, Slides, "Slides",
                              {"Picture Displayed", "Display Start", "Display End", "Transition"}),
                      "Slide Show");
    Addpic = pictureButtons[0];
    EditPic = pictureButtons[1];
    DelPic = pictureButtons[2];
    AddSlide = slideButtons[0];
    EditSlide = slideButtons[1];
    DelSlide = slideButtons[2];
    Pictures->setColumnWidth(0, 200);
    Pictures->setColumnWidth(1, 160);
    Slides->setColumnWidth(0, 160);
    Slides->setColumnWidth(1, 110);
    Slides->setColumnWidth(2, 130);
    layout->addWidget(SlideTabs, 1);

    // Over everything else while the song plays a video.
    NoSlideshow = new QFrame(this);
    NoSlideshow->setObjectName("NoSlideshow");
    NoSlideshow->setFrameShape(QFrame::Panel);
    NoSlideshow->setFrameShadow(QFrame::Raised);
    NoSlideshow->setAutoFillBackground(true);
    auto *coverLayout = new QVBoxLayout(NoSlideshow);
    auto *coverText = new QLabel("Slide show not available because video is enabled!", NoSlideshow);
    coverText->setAlignment(Qt::AlignCenter);
    coverText->setWordWrap(true);
    QFont bold = coverText->font();
    bold.setBold(true);
    coverText->setFont(bold);
    coverLayout->addWidget(coverText);
    // The cover is a child outside the layout, so PlaceCover sizes and raises it by hand. It
    // starts hidden, and PageShown decides whether it shows.
    NoSlideshow->hide();
    TranslateForm(this);

    // activated fires only on the user's choice, not on setCurrentIndex, so PageShown calls
    // SSModeChange itself.
    connect(SSMode, &QComboBox::activated, this, &TSlideShowPage::SSModeChange);
    connect(EmbedPics, &QCheckBox::clicked, this, &TSlideShowPage::EmbedPicsClick);
    connect(Addpic, &QPushButton::clicked, this, &TSlideShowPage::AddpicClick);
    connect(EditPic, &QPushButton::clicked, this, &TSlideShowPage::EditPicClick);
    connect(DelPic, &QPushButton::clicked, this, &TSlideShowPage::DelPicClick);
    connect(AddSlide, &QPushButton::clicked, this, &TSlideShowPage::AddSlideClick);
    connect(EditSlide, &QPushButton::clicked, this, &TSlideShowPage::EditSlideClick);
    connect(DelSlide, &QPushButton::clicked, this, &TSlideShowPage::DelSlideClick);
    connect(Pictures, &QTreeWidget::itemDoubleClicked, this, &TSlideShowPage::EditPicClick);
    connect(Slides, &QTreeWidget::itemDoubleClicked, this, &TSlideShowPage::EditSlideClick);
    connect(Pictures->header(), &QHeaderView::sectionClicked, this, &TSlideShowPage::PicturesColumnClick);
    connect(Slides->header(), &QHeaderView::sectionClicked, this, &TSlideShowPage::SlidesColumnClick);
}

void TSlideShowPage::SetSong(tVocoraData *song) { song_ = song; }

// Only the embed box is loaded and stored here. The mode reaches the song at once through
// SSModeChange.
void TSlideShowPage::LoadFromSong() { EmbedPics->setChecked(song_->EmbedPics); }

void TSlideShowPage::StoreToSong() { song_->EmbedPics = EmbedPics->isChecked(); }

void TSlideShowPage::PageShown()
{
    // The cover goes over the page when SlideShowBlockedByVideo reports that the song's video
    // rules out a slide show.
    NoSlideshow->setVisible(SlideShowBlockedByVideo(*song_));
    PlaceCover();
    RefreshSlideLists();
    // The mode box follows the song. SSModeChange then writes the mode back, sets which controls
    // are enabled and emits Changed.
    SSMode->setCurrentIndex(SlideShowModeOf(*song_));
    SSModeChange();
}

void TSlideShowPage::resizeEvent(QResizeEvent *event)
{
    // The cover is not in a layout, so it must be re-fitted on each resize.
    QWidget::resizeEvent(event);
    PlaceCover();
}

void TSlideShowPage::PlaceCover()
{
    NoSlideshow->setGeometry(rect());
    NoSlideshow->raise();
}

void TSlideShowPage::SSModeChange()
{
    // A current index of -1 is read as mode 0.
    const int mode = std::max(0, SSMode->currentIndex());
    SetSlideShowMode(*song_, mode);
    // The tabs and the embed box are usable only when a slide show is on. The mode is written to
    // the song on every call, even when it is unchanged.
    const bool enabled = mode > kNoSlideShow;
    for (QWidget *w : {static_cast<QWidget *>(SlideTabs), static_cast<QWidget *>(EmbedPics)})
        w->setEnabled(enabled);
    emit Changed();
}

void TSlideShowPage::RefreshSlideLists()
{
    // The selected indices are read before the items are rewritten, so the selection survives a
    // re-sort.
    const int picture = SelectedPicture(), slide = SelectedSlide();

    // The checkbox, not the song's stored flag, is passed to PictureRows, so the rows reflect an
    // embed choice that has not yet been stored.
    std::vector<tPictureRow> pictures = PictureRows(*song_, EmbedPics->isChecked(), TrText);
    SortPictureRows(pictures, PictureSort);
    SizeList(Pictures, static_cast<int>(pictures.size()));
    for (int i = 0; i < static_cast<int>(pictures.size()); ++i) {
        QTreeWidgetItem *item = Pictures->topLevelItem(i);
        item->setText(0, QtText(pictures[i].FileName));
        item->setText(1, QtText(pictures[i].PictureName));
        item->setText(2, QtText(pictures[i].Status));
        item->setData(0, Qt::UserRole, pictures[i].Index);
    }
    ShowSort(Pictures, PictureSort);
    SelectIndex(Pictures, picture);

    std::vector<tSlideRow> slides = SlideRows(*song_, TrText);
    SortSlideRows(slides, SlideSort);
    SizeList(Slides, static_cast<int>(slides.size()));
    for (int j = 0; j < static_cast<int>(slides.size()); ++j) {
        QTreeWidgetItem *item = Slides->topLevelItem(j);
        item->setText(0, QtText(slides[j].Caption));
        item->setText(1, QtText(slides[j].Start));
        item->setText(2, QtText(slides[j].End));
        item->setText(3, QtText(slides[j].Transition));
        item->setData(0, Qt::UserRole, slides[j].Index);
    }
    ShowSort(Slides, SlideSort);
    SelectIndex(Slides, slide);
}

int TSlideShowPage::SelectedPicture() const { return SelectedIndex(Pictures); }

int TSlideShowPage::SelectedSlide() const { return SelectedIndex(Slides); }

void TSlideShowPage::EmbedPicsClick()
{
    // The picture rows depend on the embed box, so they are rebuilt. The song's flag changes only
    // in StoreToSong.
    RefreshSlideLists();
    emit Changed();
}

void TSlideShowPage::AddpicClick()
{
    // The picture stays owned here until OK, so a cancelled editor frees it and leaves the song
    // untouched. On OK it is appended, so its index equals the old count.
    auto picture = std::make_unique<tPictureType>();
    if (!RunPictureEditor(song_->FullScreenSlideShow, EmbedPics->isChecked(), *picture, this).Ok)
        return;
    song_->Pictures.Items.push_back(std::move(picture));
    RefreshSlideLists();
    emit Changed();
}

void TSlideShowPage::EditPicClick()
{
    // Stops when Get returns no picture. Otherwise the editor changes the song's picture in place,
    // and the page signals and refreshes only when the editor was accepted and reports a change.
    tPictureType *picture = song_->Pictures.Get(SelectedPicture());
    if (!picture)
        return;
    const tEditResult result = RunPictureEditor(song_->FullScreenSlideShow, EmbedPics->isChecked(), *picture, this);
    if (result.Ok && result.Changed) {
        emit Changed();
        RefreshSlideLists();
    }
}

void TSlideShowPage::DelPicClick()
{
    const int picture = SelectedPicture();
    if (!song_->Pictures.Get(picture))
        return;
    if (ShowMessageBox(QtText(DeletePictureQuestion(*song_, picture, TrText)), Tr("Delete Picture"),
                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    emit Changed();
    // DeletePictureAndItsSlides removes the picture together with its slides, which is why both
    // lists are rebuilt.
    DeletePictureAndItsSlides(*song_, picture);
    RefreshSlideLists();
}

void TSlideShowPage::AddSlideClick()
{
    // A slide must show a picture, so without any pictures the command only explains this.
    if (song_->Pictures.Count() == 0) {
        ShowMessageBox(Tr("You cannot create any slides until you have added some pictures"), Tr("Error"),
                       MB_ICONINFORMATION, this);
        return;
    }
    // A value-initialised slide is edited and reaches the song through AddSlide only on OK.
    tSlideType slide{};
    if (!RunSlideEditor(*song_, slide, this).Ok)
        return;
    song_->Slides.AddSlide(slide);
    RefreshSlideLists();
    emit Changed();
}

void TSlideShowPage::EditSlideClick()
{
    const int index = SelectedSlide();
    // SelectedSlide gives -1 when nothing is selected. The bounds check also rejects an index past
    // the end of the list.
    if (index < 0 || index >= song_->Slides.Count())
        return;
    // The song's own slide is passed by reference. TSlideEditor writes to it only on OK.
    const tEditResult result = RunSlideEditor(*song_, song_->Slides.Items[index], this);
    if (result.Ok && result.Changed) {
        RefreshSlideLists();
        emit Changed();
    }
}

void TSlideShowPage::DelSlideClick()
{
    const int index = SelectedSlide();
    if (index < 0 || index >= song_->Slides.Count())
        return;
    if (ShowMessageBox(Tr("Are you sure you want to delete this slide?"), Tr("Delete Slide"),
                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    song_->Slides.DeleteSlide(index);
    RefreshSlideLists();
    emit Changed();
}

void TSlideShowPage::PicturesColumnClick(int column)
{
    // ColumnClicked updates the sort state. The refresh then re-sorts the rows and moves the
    // header indicator.
    PictureSort.ColumnClicked(column);
    RefreshSlideLists();
}

void TSlideShowPage::SlidesColumnClick(int column)
{
    SlideSort.ColumnClicked(column);
    RefreshSlideLists();
}

} // namespace vocora
