/*
 * A full-window selector that shows a folder's songs and subfolders, or the drive list, as painted
 * bars in one or two columns, depending on the window's width. Opening a song, or finding one
 * through the find form, sets ChosenFile and accepts the dialog. Files holds the entries. Each
 * list item keeps its index into Files under Qt::UserRole, and tBarDelegate paints from that
 * entry. ReadFolder and ShowDrives refill Files, and FillList then rebuilds the items. The digit
 * keys, Enter, Space, Escape and F1 click the buttons, both through keyPressEvent and through the
 * list's event filter, because the list holds the focus. The status line shows the hint of
 * whatever the mouse is over.
 */
#include "finder/FileSelector.h"

#include "finder/FindForm.h"
#include "services/Translation.h"
#include "ui/HelpDisplay.h"
#include "ui/ScreenMonitors.h"
#include "ui/TranslateForm.h"

#include <QApplication>
#include <QCursor>
#include <QFile>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace vocora {
namespace {

// The height of every bar; used by both sizeHint and the grid in LayoutColumns.
constexpr int kBarHeight = 40;
// A window at least this wide shows two columns.
constexpr int kTwoColumnWidth = 1280;

// Wraps Translate as a plain function to pass to the folder and drive readers.
std::string Translated(std::string_view text)
{
    return Translate(text);
}

// Decodes a native path's bytes for the status line.
QString Shown(const std::string &bytes)
{
    return QFile::decodeName(QByteArray::fromStdString(bytes));
}

// Draws one entry as a bar: caps and a stretched middle, the icon at both
// ends, the folder's name centred or the song's title and artist either side
// of the middle.
class tBarDelegate : public QStyledItemDelegate {
public:
    tBarDelegate(TFileSelector *selector) : QStyledItemDelegate(selector), selector_(selector) {}

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // At least 200 wide; otherwise as wide as the grid cell that LayoutColumns sets to the
        // column's width.
        return {std::max(200, selector_->List->gridSize().width()), kBarHeight};
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The entry comes from the index stored in the item; an index with no entry paints
        // nothing.
        const TFile *file = selector_->Files.Get(index.data(Qt::UserRole).toInt());
        if (!file)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        // The 2 px inset keeps neighbouring bars apart, and a radius of half the height makes
        // round caps.
        const QRectF bar = QRectF(option.rect).adjusted(2, 2, -2, -2);
        QLinearGradient fill(bar.topLeft(), bar.bottomLeft());
        if (selected) {
            fill.setColorAt(0, QColor(255, 236, 160));
            fill.setColorAt(0.5, QColor(255, 196, 64));
            fill.setColorAt(1, QColor(224, 140, 20));
        } else {
            fill.setColorAt(0, QColor(236, 240, 252));
            fill.setColorAt(0.5, QColor(190, 200, 230));
            fill.setColorAt(1, QColor(150, 162, 204));
        }
        QPainterPath path;
        path.addRoundedRect(bar, bar.height() / 2, bar.height() / 2);
        p->fillPath(path, fill);
        p->setPen(QPen(selected ? QColor(160, 80, 0) : QColor(90, 100, 150), 1.2));
        p->drawPath(path);

        // The parent entry, a folder and a song each get their own standard icon.
        const QStyle::StandardPixmap iconKind = file->IsParent() ? QStyle::SP_FileDialogToParent
                                                : file->IsFolder ? QStyle::SP_DirIcon
                                                                 : QStyle::SP_MediaPlay;
        const QIcon icon = selector_->style()->standardIcon(iconKind);
        const QRect r = option.rect;
        icon.paint(p, QRect(r.left() + 15, r.top() + 6, 28, 28), Qt::AlignCenter,
                   selected ? QIcon::Active : QIcon::Normal);
        // The left icon starts 15 px in. The right icon starts at r.right() - 43 and is 28 wide,
        // so it ends 15 px from the right edge.
        icon.paint(p, QRect(r.right() - 33 - 10, r.top() + 6, 28, 28), Qt::AlignCenter,
                   selected ? QIcon::Active : QIcon::Normal);

        QFont font = option.font;
        font.setPointSizeF(font.pointSizeF() * 1.25);
        font.setBold(selected);
        p->setFont(font);
        p->setPen(selected ? QColor(200, 0, 0) : Qt::black);
        // The selected bar's text is shifted 1 px down and right.
        const QRect text = selected ? r.translated(1, 1) : r;
        const int middle = text.left() + text.width() / 2;
        // Only the parent entry's title goes through Tr; other titles are shown as read.
        const QString title = file->IsParent() ? Tr(file->Title) : QString::fromStdString(file->Title);
        if (file->IsFolder) {
            p->drawText(text.adjusted(50, 0, -50, 0), Qt::AlignCenter, title);
        } else {
            const QString artist = QString::fromStdString(file->Artist);
            // A 50 px margin at each end clears the icons, and a 10 px gap lies on either side of
            // the middle. For a bar 600 wide at x 0, the middle is 300; the left text runs from 50
            // and is 240 wide, and the right text runs from 310 and is 240 wide.
            const QRect left(text.left() + 50, text.top(), middle - 10 - text.left() - 50, text.height());
            const QRect right(middle + 10, text.top(), text.right() - 50 - middle - 10, text.height());
            // Right to left: the title reads first, on the right.
            const QString first = file->RightToLeft ? artist : title;
            const QString second = file->RightToLeft ? title : artist;
            // The first text is set against the middle and cut at its far end, so the part nearest
            // the middle stays readable; the second text is cut at the right.
            p->drawText(left, Qt::AlignRight | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(first, Qt::ElideLeft, left.width()));
            p->drawText(right, Qt::AlignLeft | Qt::AlignVCenter,
                        p->fontMetrics().elidedText(second, Qt::ElideRight, right.width()));
        }
        p->restore();
    }

private:
    TFileSelector *selector_;
};

} // namespace

// Any sort method other than kSortByName becomes kSortByArtist.
TFileSelector::TFileSelector(const std::string &folder, int sortMethod, QWidget *parent)
    : tFullSkinnedForm(parent), CurrentFolder(folder), SortMethod(sortMethod == kSortByName ? kSortByName : kSortByArtist)
{
    setObjectName("FileSelector");
    setWindowTitle("Vocora - File Selector");
    setAttribute(Qt::WA_StyledBackground);
    // The [on="true"] rule marks the active sort button, from the property that UpdateSortButtons
    // sets.
    setStyleSheet("#FileSelector { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #22286e, stop:1 #0a0c28); }"
                  "QListWidget { background: transparent; border: none; }"
                  "QPushButton { background: #3a4296; color: #e8e8ff; border: 1px solid #6a72c6; border-radius: 8px;"
                  "  padding: 8px 10px; }"
                  "QPushButton:hover { background: #5560c0; }"
                  "QPushButton[on=\"true\"] { background: #c08a20; border-color: #ffd866; font-weight: bold; }"
                  "#StatusLine { color: #ffd866; font-size: 13pt; }");

    auto *outer = new QVBoxLayout(this);
    List = new QListWidget(this);
    List->setObjectName("List");
    List->setItemDelegate(new tBarDelegate(this));
    // Mouse tracking makes itemEntered fire without a button held down, for the status hints.
    List->setMouseTracking(true);
    List->setUniformItemSizes(true);
    List->setResizeMode(QListView::Adjust);
    // The viewport's filter sees mouse moves and leaving; the list's own filter sees resizes and
    // keys.
    List->viewport()->installEventFilter(this);
    List->installEventFilter(this);
    outer->addWidget(List, 1);

    StatusLine = new QLabel(this);
    StatusLine->setObjectName("StatusLine");
    StatusLine->setAlignment(Qt::AlignCenter);
    outer->addWidget(StatusLine);

    auto *buttons = new QHBoxLayout;
    // The table's order is the key order 1 to 6, then 8, 9 and F1 for the last three.
    struct tButton {
        QPushButton **Button;
        const char *Name;
        const char *Caption;
        const char *Hint;
    } buttonList[] = {
        {&PlayButton, "PlayButton", "Play Selection", "Click to start the selected file playing"},
        {&FindButton, "FindButton", "Vocora Find File", "Click to use Vocora Find File..."},
        {&DrivesButton, "DrivesButton", "Show Drives", "Click to show all the drives"},
        {&DesktopButton, "DesktopButton", "Show Desktop", "Click to show the files on your desktop"},
        {&DocsButton, "DocsButton", "My   Docs", "Click to show your \"My Documents\" folder"},
        {&ExitButton, "ExitButton", "Exit", "Click to exit the file selector..."},
        {&SortNameButton, "SortNameButton", "Sort By Name", "Click to sort the files by name"},
        {&SortArtistButton, "SortArtistButton", "Sort By Artist", "Click to sort the files by artist"},
        {&HelpButton, "HelpButton", "Help", "Click here for On-Line Help..."},
    };
    int key = 1;
    for (const tButton &s : buttonList) {
        auto *b = new QPushButton(s.Caption, this);
        b->setObjectName(s.Name);
        b->setToolTip(s.Hint);
        // The buttons take no focus, so the list keeps the keys. Each button is filtered so that
        // hovering over it shows its hint.
        b->setFocusPolicy(Qt::NoFocus);
        b->installEventFilter(this);
        buttons->addWidget(b);
        *s.Button = b;
        // The stretch goes after the sixth button (Exit), which sets the sort and help buttons
        // apart on the right.
        if (key++ == 6)
            buttons->addStretch();
    }
    outer->addLayout(buttons);

    // Play opens the current row, which may be a folder; OpenEntry then enters it.
    connect(PlayButton, &QPushButton::clicked, this, [this] { OpenEntry(List->currentRow()); });
    connect(FindButton, &QPushButton::clicked, this, &TFileSelector::FindClicked);
    connect(DrivesButton, &QPushButton::clicked, this, &TFileSelector::ShowDrives);
    connect(DesktopButton, &QPushButton::clicked, this, [this] {
        ReadFolder(QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DesktopLocation)).toStdString());
    });
    connect(DocsButton, &QPushButton::clicked, this, [this] {
        ReadFolder(
            QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString());
    });
    connect(ExitButton, &QPushButton::clicked, this, &tFullSkinnedForm::reject);
    connect(SortNameButton, &QPushButton::clicked, this, [this] { SetSortMethod(kSortByName); });
    connect(SortArtistButton, &QPushButton::clicked, this, [this] { SetSortMethod(kSortByArtist); });
    connect(HelpButton, &QPushButton::clicked, this, [this] { ShowHelpTopic(this, {}, "fileselector.html"); });
    connect(List, &QListWidget::itemActivated, this, [this](QListWidgetItem *item) { OpenEntry(List->row(item)); });
    connect(List, &QListWidget::itemEntered, this, [this](QListWidgetItem *item) {
        if (const TFile *f = Files.Get(item->data(Qt::UserRole).toInt()))
            ShowStatus(QString::fromStdString(f->Hint));
    });

    TranslateForm(this);
    UpdateSortButtons();
    ShowStatus(IdleStatus());
}

TFileSelector::~TFileSelector() = default;

int TFileSelector::Columns() const
{
    return width() >= kTwoColumnWidth ? 2 : 1;
}

QString TFileSelector::IdleStatus() const
{
    return Tr("Please select a song to sing");
}

void TFileSelector::ShowStatus(const QString &text)
{
    StatusLine->setText(text);
}

void TFileSelector::showEvent(QShowEvent *event)
{
    tFullSkinnedForm::showEvent(event);
    // Only the first show positions the window and reads the folder.
    if (!firstShow_)
        return;
    firstShow_ = false;
    // The control monitor's size, and its middle.
    CoverSlot(this, kControlSlot);
    if (Files.Count() == 0) {
        // The window is painted first; then the folder is read.
        QTimer::singleShot(10, this, [this] {
            ReadFolder(CurrentFolder);
            // The mouse pointer is moved to the window's middle.
            QCursor::setPos(mapToGlobal(rect().center()));
        });
    }
}

void TFileSelector::resizeEvent(QResizeEvent *event)
{
    tFullSkinnedForm::resizeEvent(event);
    LayoutColumns();
}

void TFileSelector::LayoutColumns()
{
    const bool two = Columns() == 2;
    List->setFlow(two ? QListView::LeftToRight : QListView::TopToBottom);
    List->setWrapping(two);
    // Every bar as wide as its column.
    const int scrollBar = List->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Each cell is the viewport's width minus a scroll bar, divided by the column count, less 2.
    // For a viewport 1300 wide with a 16 px scroll bar and two columns, that is 1284 / 2 - 2 =
    // 640. It is set only when it changes, since setting it lays the list out again.
    const QSize grid((List->viewport()->width() - scrollBar) / Columns() - 2, kBarHeight);
    if (grid != List->gridSize())
        List->setGridSize(grid);
}

void TFileSelector::ReadFolder(const std::string &folder)
{
    // "." or an empty name means the drive list.
    if (folder == "." || folder.empty()) {
        ShowDrives();
        return;
    }
    CurrentFolder = folder;
    // CurrentFolder always ends with '/'.
    if (CurrentFolder.back() != '/')
        CurrentFolder += '/';
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The folder is read already sorted by artist when that is the sort method.
    ReadSongFolder(CurrentFolder, SortMethod == kSortByArtist, Files, Translated);
    QApplication::restoreOverrideCursor();
    FillList();
}

void TFileSelector::ShowDrives()
{
    // "." marks the drive list; SetSortMethod and FindClicked check for it.
    CurrentFolder = ".";
    ReadDriveList(Files, Translated);
    FillList();
}

void TFileSelector::FillList()
{
    List->clear();
    for (int i = 0; i < Files.Count(); ++i) {
        // Each item's data is its index in Files, and the items follow the order of Files.
        auto *item = new QListWidgetItem(QString::fromStdString(Files.Get(i)->Title), List);
        item->setData(Qt::UserRole, i);
    }
    // The first song when there is one, else the first entry.
    int first = 0;
    for (int i = 0; i < Files.Count(); ++i)
        if (!Files.Get(i)->IsFolder) {
            first = i;
            break;
        }
    // An empty list gets row -1, which leaves nothing selected.
    List->setCurrentRow(Files.Count() > 0 ? first : -1);
    ShowStatus(IdleStatus());
}

void TFileSelector::OpenEntry(int index)
{
    // A row outside the list, or an item with no entry, does nothing.
    const TFile *file = index >= 0 && index < List->count()
                            ? Files.Get(List->item(index)->data(Qt::UserRole).toInt())
                            : nullptr;
    if (!file)
        return;
    if (file->IsFolder) {
        const std::string path = file->Path; // the list is rebuilt under it
        ReadFolder(path);
        return;
    }
    // Only a song closes the dialog; a folder is entered instead.
    ChosenFile = file->Path;
    accept();
}

void TFileSelector::SetSortMethod(int method)
{
    SortMethod = method;
    UpdateSortButtons();
    // The drive list is read again rather than sorted.
    if (CurrentFolder == ".") {
        ShowDrives();
        return;
    }
    // Files is sorted in place, and then the items are rebuilt so their indices match it again.
    Files.Sort(SortMethod == kSortByArtist);
    FillList();
}

void TFileSelector::UpdateSortButtons()
{
    for (QPushButton *b : {SortNameButton, SortArtistButton}) {
        // A button is on when it matches the method. Unpolishing and polishing make the style
        // sheet read the changed property.
        const bool on = (b == SortArtistButton) == (SortMethod == kSortByArtist);
        b->setProperty("on", on);
        b->style()->unpolish(b);
        b->style()->polish(b);
    }
}

void TFileSelector::FindClicked()
{
    // The find form starts in the current folder, or with an empty path for the drive list. When
    // it returns true, ChosenFile takes what it left in `file`.
    std::string file = CurrentFolder == "." ? std::string() : CurrentFolder;
    if (ShowFindForm(true, false, file, this)) {
        ChosenFile = file;
        accept();
    }
}

QPushButton *TFileSelector::ButtonForKey(int key) const
{
    // Key 7 has no button and falls through to nullptr.
    switch (key) {
    case Qt::Key_1:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        return PlayButton;
    case Qt::Key_2:
        return FindButton;
    case Qt::Key_3:
        return DrivesButton;
    case Qt::Key_4:
        return DesktopButton;
    case Qt::Key_5:
        return DocsButton;
    case Qt::Key_6:
    case Qt::Key_Escape:
        return ExitButton;
    case Qt::Key_8:
        return SortNameButton;
    case Qt::Key_9:
        return SortArtistButton;
    case Qt::Key_F1:
        return HelpButton;
    default:
        return nullptr;
    }
}

void TFileSelector::keyPressEvent(QKeyEvent *event)
{
    // Keys with no button go to the base form.
    if (QPushButton *button = ButtonForKey(event->key()))
        button->click();
    else
        tFullSkinnedForm::keyPressEvent(event);
}

bool TFileSelector::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == List && event->type() == QEvent::Resize) {
        // A resize of the list itself lays out the columns again, besides the window's own
        // resizeEvent.
        LayoutColumns();
    } else if (watched == List && event->type() == QEvent::KeyPress) {
        // The list holds the focus (the buttons take none). Left to itself it
        // takes the digits for a search and Space for a selection, and opens
        // on Enter before passing the key on, so a folder would be entered and
        // then the entry under it opened. The window's keys are answered here
        // first; the arrows and the rest stay the list's.
        if (QPushButton *button = ButtonForKey(static_cast<QKeyEvent *>(event)->key())) {
            button->click();
            return true;
        }
    } else if (watched == List->viewport()) {
        // Over empty space the status shows the current folder; leaving the list shows the idle
        // text again.
        if (event->type() == QEvent::MouseMove && !List->itemAt(static_cast<QMouseEvent *>(event)->pos()))
            ShowStatus(Shown(CurrentFolder));
        else if (event->type() == QEvent::Leave)
            ShowStatus(IdleStatus());
    } else if (auto *button = qobject_cast<QPushButton *>(watched)) {
        if (event->type() == QEvent::Enter)
            ShowStatus(button->toolTip());
        else if (event->type() == QEvent::Leave)
            ShowStatus(IdleStatus());
    }
    // Every event is passed on, except the keys that clicked a button in the list.
    return tFullSkinnedForm::eventFilter(watched, event);
}

} // namespace vocora
