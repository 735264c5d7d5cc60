/*
 * Builds and runs the song editor window. A page tree chooses one page of a stack, and every page
 * edits one tVocoraData that the window either borrows or owns. LoadFromSong fills the controls
 * from the song. StoreToSong writes them back before page switches, saves, previews, exports and
 * template actions. Edits call MarkChanged, which a tChangeTracker ignores while a fill scope is
 * open. QuerySaveChanges guards each command that would drop unsaved edits. File commands set
 * loading_ while they replace the song, then reload the controls, rebuild the recent menu and
 * clear the changed flag.
 */
#include "editor/SongEditor.h"
#include "editor/LyricsTimingsPage.h"
#include "editor/SlideShowPage.h"
#include "editor/AdvancedSettingsPage.h"
#include "editor/InstrumentalAnimationPage.h"
#include "editor/LinePreviewModePage.h"
#include "editor/LyricsEffectsPage.h"
#include "editor/PlaybackEffectsPage.h"
#include "editor/PreviewPanel.h"
#include "editor/TitleEffectsPage.h"
#include "editor/VideoExportDialog.h"
#include "editor/PlayFromSelector.h"

#include "documentforms/ApplyTemplateDialog.h"
#include "document/PictureDialogs.h"
#include "documentforms/SaveTemplateDialog.h"
#include "document/TemplateManager.h"
#include "editor/EditorOptions.h"
#include "editor/LineEditDialog.h"
#include "importers/GlobalImporter.h"
#include "importers/KOKImporter.h"
#include "importers/LRCImporter.h"
#include "importers/MIDIImporter.h"
#include "importers/QtImportForm.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBoxFlags.h"
#include "platform/RegularFile.h"
#include "platform/SystemInfo.h"
#include "platform/Text.h"
#include "playback/PlayEngine.h"
#include "players/MediaPreviewDialog.h"
#include "players/PlayerSettings.h"
#include "services/SettingsStore.h"
#include "services/Translation.h"
#include "ui/AboutBox.h"
#include "ui/DamagedSongQuestion.h"
#include "ui/BitmapImage.h"
#include "ui/DesktopServices.h"
#include "ui/HelpDisplay.h"
#include "ui/MessageBox.h"
#include "ui/TranslateForm.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSessionManager>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace vocora {

namespace {

// The delay before a dropped file, or one pending when the window shows, is opened from the
// single-shot timer, which runs after the current event has returned.
constexpr int kStartupDelayMs = 100;

// One node of the page tree. Number is the key of nodes_ and pages_. A parent must appear earlier
// in kPageEntries, because BuildTree looks it up with nodes_.at, which throws for a key not yet
// added.
struct tPageEntry {
    int Number;
    int ParentNumber; // -1 for a top node
    const char *Caption;
    const char *HelpTopic;
    const char *NotYet; // the hint of a page that is not in this build
};

// In tree order. The caption before the bar is the page's title, the topic
// after it the help page of "Help on This Dialog".
const tPageEntry kPageEntries[] = {
    {kPageSongInformation, -1, "Song Information", "songedit.html", nullptr},
    {kPageSongMedia, -1, "Song Media", "songedit2.html", nullptr},
    {kPageSongLyrics, -1, "Song Lyrics", "songedit3.html", nullptr},
    {kPageLyricsColours, kPageSongLyrics, "Lyrics Colours", "songedit3a.html", nullptr},
    {kPagePreviewMode, kPageSongLyrics, "Line Preview Mode", "songedit3b.html", nullptr},
    {kPageLyricsTimings, kPageSongLyrics, "Lyrics Timings", "songedit3c.html", nullptr},
    {kPagePlaybackEffects, -1, "Playback Effects", "songedit4.html", nullptr},
    {kPageTitleEffects, kPagePlaybackEffects, "Title Effects", "songedit4a.html", nullptr},
    {kPageLyricsEffects, kPagePlaybackEffects, "Lyrics Effects", "songedit4b.html", nullptr},
    {kPageInstrumentalAnim, kPagePlaybackEffects, "Instrumental Animation", "songedit4c.html", nullptr},
    {kPageSlideShow, -1, "Slide Show", "songedit5.html", nullptr},
    {kPageAdvancedSettings, -1, "Advanced Settings", "songedit6.html", nullptr},
};

// The tree shows a shorter name for one page.
const char *NodeCaption(const tPageEntry &entry)
{
    // Only the tree node gets the short name; PageChanged puts the full Caption above the page.
    if (entry.Number == kPageInstrumentalAnim)
        return "Instrumental Anim";
    if (entry.Number == kPagePreviewMode)
        return "Preview Mode";
    return entry.Caption;
}

const tPageEntry *PageEntry(int number)
{
    // A linear search that returns null for a number not in the table. PageChanged dereferences
    // the result unchecked, which relies on pages being installed only for numbers whose nodes
    // came from this table.
    for (const auto &entry : kPageEntries)
        if (entry.Number == number)
            return &entry;
    return nullptr;
}

// The order must match tColourKind, because CurrentColourKind casts the ColMode tab index straight
// to it.
const char *const kColourKindNames[kColourKindCount] = {"Normal Text", "Highlighted Text", "Highlighted Background",
                                                       "Text Formatting", "Highlighted Text Formatting"};

// Translate in plain function form, for the helpers that take a translate callback.
std::string TrText(std::string_view text)
{
    return Translate(text);
}

std::filesystem::path PathOf(const QString &file)
{
    // encodeName gives the file system's local 8-bit bytes, so the path carries what the OS uses,
    // not UTF-8.
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

QString QtPath(const std::filesystem::path &path)
{
    return QFile::decodeName(path.c_str());
}

QString QtText(std::string_view utf8)
{
    // The size is passed explicitly, so the view need not be null-terminated.
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The memo's lines as the lyric lines they stand for: a last line break ends
// the last line and opens none.
std::vector<std::string> MemoLines(const QString &text)
{
    // Examples: "a\nb\n" gives a and b; "a\n\nb" gives a, an empty line and b; "\n" gives one
    // empty line; an empty text gives no lines.
    std::vector<std::string> lines;
    if (text.isEmpty())
        return lines;
    QStringList parts = text.split('\n');
    if (parts.size() > 1 && parts.back().isEmpty())
        parts.removeLast();
    lines.reserve(static_cast<size_t>(parts.size()));
    for (const QString &part : parts)
        lines.push_back(part.toStdString());
    return lines;
}

// One row of the Lyrics Colours list: the line in its colours of the chosen
// kind on its background, with a swatch of the kind's colour at the right.
class tColourRowDelegate : public QStyledItemDelegate {
public:
    // Holds a reference to the form. The delegate is parented to a list inside the form, so it
    // goes with the form.
    tColourRowDelegate(TSongEdit &form, QObject *parent) : QStyledItemDelegate(parent), form_(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The song is read at paint time, not cached, so an applied colour shows at the next
        // repaint. A row with no line in the part draws nothing.
        const tLyricsData *part = form_.Song().GetPart(form_.CurrentColourPart());
        const tTimingsLineType *line = part ? part->GetLine(index.row()) : nullptr;
        if (!line)
            return;
        const tColourKind kind = form_.CurrentColourKind();
        // The two normal kinds draw on the song's background in the line's normal colour. The
        // highlighted kinds use the line's highlight text and background pair.
        const bool normal = kind == tColourKind::NormalText || kind == tColourKind::TextFormatting;
        const QColor back = ToQColor(normal ? form_.Song().BackgroundColour : line->HighlightBackColour);
        const QColor text = ToQColor(normal ? line->NormalColour : line->HighlightColour);
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, back);
        // The swatch area is twice the row height and is inset by 2 pixels. A 20-pixel row gives a
        // 40-pixel area holding a 36 by 16 swatch, and the text stops before it.
        const int swatchWidth = 2 * r.height();
        const QRect swatch(r.right() - swatchWidth + 1, r.top() + 2, swatchWidth - 4, r.height() - 4);
        const QRect textRect = r.adjusted(1, 0, -swatchWidth - 2, 0);
        painter->setPen(text);
        painter->setFont(option.font);
        const bool rtl = form_.Song().RightToLeft;
        painter->drawText(textRect, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft), index.data().toString());
        // The outline is the inverse of the background, so the swatch stays visible even when its
        // fill matches the background. A black background gives a white outline.
        const QColor inverse(255 - back.red(), 255 - back.green(), 255 - back.blue());
        painter->setPen(inverse);
        painter->setBrush(ToQColor(LineColour(*line, kind)));
        // Formatting kinds draw a circle and colour kinds a square, so the two groups can be told
        // apart.
        if (kind == tColourKind::TextFormatting || kind == tColourKind::HighlightedFormatting)
            painter->drawEllipse(swatch);
        else
            painter->drawRect(swatch);
        // Selection is drawn as a frame instead of the style's fill, so the row keeps showing its
        // own colours.
        if (option.state & QStyle::State_Selected) {
            painter->setPen(QPen(option.palette.highlight().color(), 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRect(r.adjusted(1, 1, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The height is the font's line height plus 6; only the width comes from the base hint.
        return {size.width(), QFontMetrics(option.font).height() + 6};
    }

private:
    TSongEdit &form_;
};

// The presets: each name in its colour on the song's background, inverted
// when selected; a small swatch at the right end.
class tPresetDelegate : public QStyledItemDelegate {
public:
    tPresetDelegate(TSongEdit &form, QObject *parent) : QStyledItemDelegate(parent), form_(form) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The row number indexes kPresetColours directly. This holds because
        // BuildLyricsColoursPage adds exactly kPresetColourCount rows.
        const QColor preset = ToQColor(kPresetColours[static_cast<size_t>(index.row())]);
        const QColor songBack = ToQColor(form_.Song().BackgroundColour);
        const bool selected = option.state & QStyle::State_Selected;
        QColor back = selected ? preset : songBack;
        QColor text = selected ? songBack : preset;
        // A preset equal to the song background would be invisible, so it gets fixed background
        // colours with white text instead.
        if (preset == songBack) {
            back = selected ? ToQColor(0x800000) : QColor(Qt::black);
            text = Qt::white;
        }
        const QRect r = option.rect;
        painter->save();
        painter->fillRect(r, back);
        painter->setPen(text);
        painter->drawText(r.adjusted(2, 0, -r.height() - 4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data().toString());
        painter->setPen(Qt::gray);
        painter->setBrush(preset);
        painter->drawRect(QRect(r.right() - r.height(), r.top() + 2, r.height() - 4, r.height() - 5));
        painter->restore();
    }

private:
    TSongEdit &form_;
};

} // namespace

// With no song given, the form creates and owns one. song_ is set only here, so pages given the
// pointer stay valid for the form's life.
TSongEdit::TSongEdit(QWidget *parent, tVocoraData *song) : tSkinnedForm(parent)
{
    if (song) {
        song_ = song;
    } else {
        ownSong_ = std::make_unique<tVocoraData>();
        song_ = ownSong_.get();
    }
    setObjectName("TSongEdit");
    setAcceptDrops(true);
    setSizeGripEnabled(true);
    resize(860, 600);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    BuildMenu();
    outer->setMenuBar(MainMenu);

    auto *splitter = new QSplitter(this);
    // BuildTree must come before every InstallPage call, which finds the page's node with
    // nodes_.at and enables it. Nodes that never get a page stay disabled.
    BuildTree();
    splitter->addWidget(SelectedPage);
    auto *right = new QWidget(splitter);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(4, 0, 0, 0);
    PageCaption = new QLabel(right);
    PageCaption->setObjectName("PageCaption");
    QFont captionFont = PageCaption->font();
    captionFont.setBold(true);
    captionFont.setPointSizeF(captionFont.pointSizeF() * 1.3);
    PageCaption->setFont(captionFont);
    rightLayout->addWidget(PageCaption);
    Pages = new QStackedWidget(right);
    Pages->setObjectName("Pages");
    rightLayout->addWidget(Pages, 1);
    splitter->addWidget(right);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({190, 660});
    outer->addWidget(splitter, 1);

    // The order of pages in the stack does not matter, since pages_ finds each page by its number.
    InstallPage(kPageSongInformation, BuildSongInformationPage());
    InstallPage(kPageSongMedia, BuildSongMediaPage());
    InstallPage(kPageSongLyrics, BuildSongLyricsPage());
    InstallPage(kPageLyricsColours, BuildLyricsColoursPage());
    // The editor changes its song in place (New, Open and imports included),
    // so the page keeps the one pointer.
    auto *timings = new TLyricsTimingsPage(Pages);
    timings->SetSong(song_);
    connect(timings, &TLyricsTimingsPage::Changed, this, &TSongEdit::MarkChanged);
    InstallPage(kPageLyricsTimings, timings, [timings] { timings->Refill(); });
    // Kept in a member so that LoadFromSong and StoreToSong can pass the song through it.
    SlideShow = new TSlideShowPage(Pages);
    SlideShow->SetSong(song_);
    connect(SlideShow, &TSlideShowPage::Changed, this, &TSongEdit::MarkChanged);
    InstallPage(kPageSlideShow, SlideShow, [this] { SlideShow->PageShown(); });
    auto installAppearance = [this](int number, TAppearancePage *page) {
        page->SetSong(song_);
        connect(page, &TAppearancePage::Changed, this, &TSongEdit::MarkChanged);
        appearancePages_.push_back(page);
        InstallPage(number, page, [page] { page->PageShown(); });
    };
    installAppearance(kPagePlaybackEffects, new TPlaybackEffectsPage(Pages));
    auto *advanced = new TAdvancedSettingsPage(Pages);
    // Kept in a variable because its two checkboxes are linked to the Song Media page's below.
    installAppearance(kPageAdvancedSettings, advanced);
    installAppearance(kPageTitleEffects, new TTitleEffectsPage(Pages));
    installAppearance(kPageLyricsEffects, new TLyricsEffectsPage(Pages));
    installAppearance(kPageInstrumentalAnim, new TInstrumentalAnimationPage(Pages));
    installAppearance(kPagePreviewMode, new TLinePreviewModePage(Pages));
    // The Song Media and Advanced Settings pages show the same two player flags.
    connect(TweekTimings, &QCheckBox::toggled, advanced->TweekWinamp, &QCheckBox::setChecked);
    connect(advanced->TweekWinamp, &QCheckBox::toggled, TweekTimings, &QCheckBox::setChecked);
    connect(AdjustWMPTimings, &QCheckBox::toggled, advanced->WMP, &QCheckBox::setChecked);
    connect(advanced->WMP, &QCheckBox::toggled, AdjustWMPTimings, &QCheckBox::setChecked);

    // The progress panel of imports and exports, over the pages.
    ImporterPanel = new QFrame(this);
    ImporterPanel->setObjectName("ImporterPanel");
    ImporterPanel->setFrameShape(QFrame::Panel);
    ImporterPanel->setFrameShadow(QFrame::Raised);
    ImporterPanel->setAutoFillBackground(true);
    auto *panelLayout = new QVBoxLayout(ImporterPanel);
    ImportText = new QLabel(ImporterPanel);
    ImportText->setObjectName("ImportText");
    Prog1 = new QProgressBar(ImporterPanel);
    Prog1->setObjectName("Prog1");
    Prog2 = new QProgressBar(ImporterPanel);
    Prog2->setObjectName("Prog2");
    panelLayout->addWidget(ImportText);
    panelLayout->addWidget(Prog1);
    panelLayout->addWidget(Prog2);
    // The panel sits on the form outside any layout, so ShowProgressPanel and resizeEvent centre
    // it by hand.
    ImporterPanel->setFixedSize(320, 100);
    ImporterPanel->hide();

    StartupTimer = new QTimer(this);
    StartupTimer->setObjectName("StartupTimer");
    StartupTimer->setSingleShot(true);
    StartupTimer->setInterval(kStartupDelayMs);
    connect(StartupTimer, &QTimer::timeout, this, &TSongEdit::StartupTimerFired);

    TranslateForm(this);
    // The desktop session ending asks about unsaved changes like closing does.
    connect(qApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
        // Only a visible editor whose session allows interaction asks. A cancel, or a save that
        // fails or is cancelled, stops the session ending, and release lets the session manager go
        // on.
        if (!isVisible() || !session.allowsInteraction())
            return;
        if (!QuerySaveChanges())
            session.cancel();
        session.release();
    });
    // LoadFromSong fills under a fill scope, and ClearChanged then resets the flag, so a new
    // editor starts unchanged.
    LoadFromSong();
    ClearChanged();
    RebuildRecentMenu();
}

TSongEdit::~TSongEdit() = default;

// ---- Construction ----------------------------------------------------------

void TSongEdit::BuildMenu()
{
    MainMenu = new QMenuBar(this);
    MainMenu->setObjectName("MainMenu");
    // A null slot leaves the action unconnected, so the caller can connect a lambda instead.
    auto addItem = [this](QMenu *menu, const char *name, const char *caption, const QKeySequence &keys,
                          void (TSongEdit::*slot)()) {
        QAction *action = menu->addAction(caption);
        action->setObjectName(name);
        if (!keys.isEmpty())
            action->setShortcut(keys);
        if (slot)
            connect(action, &QAction::triggered, this, slot);
        return action;
    };

    QMenu *file = MainMenu->addMenu("&File");
    file->setObjectName("FileMenu");
    NewFileItem = addItem(file, "NewFileItem", "&New Vocora File...", QKeySequence(Qt::CTRL | Qt::Key_N),
                          &TSongEdit::NewFile);
    LoadMenu = file->addMenu("&Load Vocora File...");
    LoadMenu->setObjectName("LoadMenu");
    OtherFileItem = addItem(LoadMenu, "OtherFileItem", "Other...", QKeySequence(Qt::CTRL | Qt::Key_O),
                            &TSongEdit::OpenOtherFile);
    // Data -1 marks the fixed entries of the Load menu. RebuildRecentMenu removes only actions
    // whose data is 0 or more, which are the recent files.
    OtherFileItem->setData(-1);
    QAction *separator = LoadMenu->addSeparator();
    separator->setData(-1);
    NoFileHistory = LoadMenu->addAction("No File History");
    NoFileHistory->setObjectName("NoFileHistory");
    NoFileHistory->setEnabled(false);
    NoFileHistory->setData(-1);
    SaveFileItem = addItem(file, "SaveFileItem", "&Save Vocora File", QKeySequence(Qt::CTRL | Qt::Key_S),
                           &TSongEdit::SaveSong);
    SaveFileAsItem = addItem(file, "SaveFileAsItem", "Save Vocora File &As...", {}, &TSongEdit::SaveSongAs);
    file->addSeparator();
    QMenu *templates = file->addMenu("Templates");
    templates->setObjectName("TemplatesMenu");
    ApplyTemplateItem = addItem(templates, "ApplyTemplateItem", "Apply Settings from T&emplate...", {},
                                &TSongEdit::ApplyTemplateClicked);
    SaveTemplateItem = addItem(templates, "SaveTemplateItem", "Save as Import &Template...", {}, nullptr);
    // The controls are stored first, so the template is taken from what the form currently shows.
    connect(SaveTemplateItem, &QAction::triggered, this, [this] {
        StoreToSong();
        TSaveTemplate(*song_, this).exec();
    });
    file->addSeparator();
    QMenu *import = file->addMenu("&Import Karaoke From");
    import->setObjectName("ImportMenu");
    ImportLRCItem = import->addAction(".LRC file...");
    ImportLRCItem->setObjectName("ImportLRCItem");
    connect(ImportLRCItem, &QAction::triggered, this, [this] { ImportFrom(tImportCommand::Lrc); });
    ImportKARItem = import->addAction(".KAR (or MIDI) file...");
    ImportKARItem->setObjectName("ImportKARItem");
    connect(ImportKARItem, &QAction::triggered, this, [this] { ImportFrom(tImportCommand::Kar); });
    ImportKOKItem = import->addAction(".KOK (delMP3)");
    ImportKOKItem->setObjectName("ImportKOKItem");
    connect(ImportKOKItem, &QAction::triggered, this, [this] { ImportFrom(tImportCommand::Kok); });
    QMenu *exportMenu = file->addMenu("&Export Karaoke Information As");
    exportMenu->setObjectName("ExportMenu");
    // Filled by RebuildExportMenu, with one entry for each song part.
    ExportLrcMenu = exportMenu->addMenu(".LRC file...");
    ExportLrcMenu->setObjectName("ExportLrcMenu");
    ExportVideoItem = addItem(file, "ExportVideoItem", "Export Video...", {}, &TSongEdit::ExportVideo);
    file->addSeparator();
    // The item goes through close, and so through closeEvent's question about unsaved changes.
    BackToMainItem = addItem(file, "BackToMainItem", "&Back to Main Menu...", QKeySequence(Qt::CTRL | Qt::Key_F4),
                             nullptr);
    connect(BackToMainItem, &QAction::triggered, this, &QWidget::close);

    QMenu *preview = MainMenu->addMenu("&Preview");
    preview->setObjectName("PreviewMenu");
    FullPreviewItem = addItem(preview, "FullPreviewItem", "&Full Karaoke Preview...", QKeySequence(Qt::Key_F9),
                              &TSongEdit::FullPreview);
    PreviewFromTimeItem = addItem(preview, "PreviewFromTimeItem", "Preview from Time...", QKeySequence(Qt::Key_F10),
                                  &TSongEdit::PreviewFromTime);
    preview->setToolTipsVisible(true);
    // Setting the selector also enables Preview from Time; an empty selector disables it.
    SetPlayFromSelector([](tVocoraData &song) { return TPlayFromSelector::Execute(song); });

    QMenu *help = MainMenu->addMenu("&Help");
    help->setObjectName("HelpMenu");
    help->setToolTipsVisible(true);
    HelpContentsItem = addItem(help, "HelpContentsItem", "&Contents...", {}, nullptr);
    connect(HelpContentsItem, &QAction::triggered, this, [this] { ShowHelpTopic(this, {}, "index.html"); });
    HelpOnDialogItem = addItem(help, "HelpOnDialogItem", "&Help on This Dialog...", QKeySequence(Qt::Key_F1), nullptr);
    // F1 opens the help topic of the current page, as CurrentPage reports it.
    connect(HelpOnDialogItem, &QAction::triggered, this, [this] {
        if (const tPageEntry *entry = PageEntry(CurrentPage()))
            ShowHelpTopic(this, {}, entry->HelpTopic);
    });
    AboutItem = addItem(help, "AboutItem", "&About...", {}, nullptr);
    connect(AboutItem, &QAction::triggered, this, [this] { TAboutfm(this).exec(); });
}

void TSongEdit::BuildTree()
{
    SelectedPage = new QTreeWidget(this);
    SelectedPage->setObjectName("SelectedPage");
    SelectedPage->setHeaderHidden(true);
    SelectedPage->setMinimumWidth(170);
    // Every node starts disabled. InstallPage enables the nodes that get a page, and the handler
    // below ignores clicks on disabled ones.
    for (const auto &entry : kPageEntries) {
        QTreeWidgetItem *item = entry.ParentNumber < 0 ? new QTreeWidgetItem(SelectedPage)
                                                      : new QTreeWidgetItem(nodes_.at(entry.ParentNumber));
        item->setText(0, NodeCaption(entry));
        item->setData(0, Qt::UserRole, entry.Number);
        item->setDisabled(true);
        if (entry.NotYet)
            item->setToolTip(0, Tr(entry.NotYet));
        nodes_[entry.Number] = item;
    }
    nodes_[kPageSongLyrics]->setExpanded(true);
    nodes_[kPagePlaybackEffects]->setExpanded(true);
    // Each node's UserRole data holds its page number, which is how PageChanged finds the page.
    connect(SelectedPage, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
        if (item && !item->isDisabled())
            PageChanged(item->data(0, Qt::UserRole).toInt());
    });
}

void TSongEdit::InstallPage(int number, QWidget *page, std::function<void()> onShow)
{
    // onShow runs on every switch to the page, after StoreToSong and after any part tabs are
    // refilled.
    pages_[number] = {page, std::move(onShow)};
    Pages->addWidget(page);
    QTreeWidgetItem *node = nodes_.at(number);
    node->setDisabled(false);
    // Clears a tooltip that BuildTree may have set from NotYet.
    node->setToolTip(0, QString());
}

void TSongEdit::SetPlayFromSelector(std::function<int(tVocoraData &)> selector)
{
    playFromSelector_ = std::move(selector);
    PreviewFromTimeItem->setEnabled(static_cast<bool>(playFromSelector_));
}

QFileDialog *TSongEdit::FileDialog(QFileDialog *&slot, const char *name, bool save)
{
    // Made on first use: each one reads folders as it is built.
    if (slot)
        return slot;
    // The dialog is stored through the reference, so later calls reuse it and keep its folder
    // between uses. As a child of the form, it is deleted with the form.
    auto *dialog = slot = new QFileDialog(this);
    dialog->setObjectName(name);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog->setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    return dialog;
}

bool TSongEdit::RunFileDialog(QFileDialog *dialog, const QString &title, const QString &filter, const QString &start,
                              QString &chosen)
{
    dialog->setWindowTitle(title);
    // Filters are given as "caption|pattern" pairs and converted here for the dialog.
    dialog->setNameFilter(QtFilter(filter.toStdString()));
    // The folder changes only for an absolute or existing start. A bare name such as "Song.vrd"
    // only fills the name box, in the dialog's current folder.
    if (!start.isEmpty()) {
        const QFileInfo info(start);
        if (info.isAbsolute() || info.exists())
            dialog->setDirectory(info.absolutePath());
        dialog->selectFile(info.fileName());
    }
    // Cancelling, or accepting with nothing selected, returns false and leaves chosen untouched.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    chosen = dialog->selectedFiles().front();
    return true;
}

QWidget *TSongEdit::BuildSongInformationPage()
{
    auto *page = new QWidget;
    page->setObjectName("SongInformationPage");
    auto *layout = new QVBoxLayout(page);
    SongDetails = new QGroupBox(" Song Details ", page);
    SongDetails->setObjectName("SongDetails");
    auto *grid = new QGridLayout(SongDetails);
    // The three arrays are parallel, with four entries each, in the same order that RebuildEditors
    // and SongDetailsChanged use.
    const char *labels[] = {"Album Name:", "Song Artist:", "Song Name:", "Song Year:"};
    QLineEdit **boxes[] = {&AlbumNameBox, &SongArtistBox, &SongNameBox, &SongYearBox};
    const char *names[] = {"AlbumName", "SongArtist", "SongName", "SongYear"};
    for (int i = 0; i < 4; ++i) {
        auto *label = new QLabel(labels[i], SongDetails);
        *boxes[i] = new QLineEdit(SongDetails);
        (*boxes[i])->setObjectName(names[i]);
        (*boxes[i])->setMaxLength(static_cast<int>(kMaxSongDetail));
        label->setBuddy(*boxes[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(*boxes[i], i, 1);
        // Every edit in any box rewrites all four song fields. RebuildEditors blocks the boxes'
        // signals while it fills them.
        connect(*boxes[i], &QLineEdit::textChanged, this, &TSongEdit::SongDetailsChanged);
    }
    layout->addWidget(SongDetails);

    auto *features = new QGroupBox(" Song Features ", page);
    features->setObjectName("SongFeatures");
    auto *featureLayout = new QVBoxLayout(features);
    Right2Left = new QCheckBox("Use Right-to-Left Reading Order", features);
    Right2Left->setObjectName("Right2Left");
    Multibyte = new QCheckBox("Support Multi-Byte Character Sets (Unicode)", features);
    Multibyte->setObjectName("Multibyte");
    AltDrawMode = new QCheckBox("Use Alternative Drawing Mode (Enable if characters disappear during playback)",
                                features);
    AltDrawMode->setObjectName("AltDrawMode");
    for (QCheckBox *box : {Right2Left, Multibyte, AltDrawMode}) {
        featureLayout->addWidget(box);
        // clicked is not emitted by setChecked, so only user clicks reach SongFeatureClicked.
        connect(box, &QCheckBox::clicked, this, [this, box] { SongFeatureClicked(box); });
    }
    layout->addWidget(features);
    layout->addStretch();
    return page;
}

QWidget *TSongEdit::BuildSongMediaPage()
{
    auto *page = new QWidget;
    page->setObjectName("SongMediaPage");
    auto *layout = new QVBoxLayout(page);

    auto *typeBox = new QGroupBox(" Media Type ", page);
    typeBox->setObjectName("MediaTypeBox");
    auto *typeLayout = new QVBoxLayout(typeBox);
    MediaType = new QButtonGroup(this);
    // Button ids 0 to 2 are the media type numbers used by MediaTypeOf, SetMediaType and
    // lastMediaType_.
    const char *items[] = {"CD Audio", "Audio Only Media", "Audio and Video Media"};
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(items[i], typeBox);
        radio->setObjectName(QString("MediaType%1").arg(i));
        MediaType->addButton(radio, i);
        typeLayout->addWidget(radio);
    }
    FullVideo = new QCheckBox("Play video full screen behind lyrics", typeBox);
    FullVideo->setObjectName("FullVideo");
    typeLayout->addWidget(FullVideo);
    // idClicked comes only from the user, so LoadFromSong's setChecked never asks the slide-show
    // question.
    connect(MediaType, &QButtonGroup::idClicked, this, &TSongEdit::MediaTypeClicked);
    connect(FullVideo, &QCheckBox::clicked, this, &TSongEdit::MarkChanged);
    layout->addWidget(typeBox);

    // Page 0 is the CD track box and page 1 the media file box. UpdateMediaControls picks page 0
    // only for media type 0.
    MediaSel = new QStackedWidget(page);
    MediaSel->setObjectName("MediaSel");
    auto *cdPage = new QGroupBox(" CD Audio ", MediaSel);
    auto *cdLayout = new QHBoxLayout(cdPage);
    auto *trackLabel = new QLabel("Track Number:", cdPage);
    TrackNumber = new QSpinBox(cdPage);
    TrackNumber->setObjectName("TrackNumber");
    TrackNumber->setRange(1, 99);
    trackLabel->setBuddy(TrackNumber);
    cdLayout->addWidget(trackLabel);
    cdLayout->addWidget(TrackNumber);
    cdLayout->addStretch();
    // valueChanged also fires from LoadFromSong's setValue, but MarkChanged ignores it while the
    // fill scope is open.
    connect(TrackNumber, &QSpinBox::valueChanged, this, &TSongEdit::MarkChanged);
    auto *filePage = new QGroupBox(" Media File ", MediaSel);
    auto *fileLayout = new QGridLayout(filePage);
    MediaFilename = new QLineEdit(filePage);
    MediaFilename->setObjectName("MediaFilename");
    MediaFilename->setMaxLength(static_cast<int>(kMaxMediaFileName));
    BrowseMedia = new QPushButton("Browse...", filePage);
    BrowseMedia->setObjectName("BrowseMedia");
    EmbedMedia = new QCheckBox("Embed Media in Vocora file", filePage);
    EmbedMedia->setObjectName("EmbedMedia");
    SaveMediaBtn = new QPushButton("Save As...", filePage);
    SaveMediaBtn->setObjectName("SaveMediaBtn");
    TestMed2 = new QPushButton("Preview...", filePage);
    TestMed2->setObjectName("TestMed2");
    fileLayout->addWidget(MediaFilename, 0, 0, 1, 3);
    fileLayout->addWidget(BrowseMedia, 0, 3);
    fileLayout->addWidget(EmbedMedia, 1, 0);
    fileLayout->addWidget(SaveMediaBtn, 1, 2);
    fileLayout->addWidget(TestMed2, 1, 3);
    MediaSel->addWidget(cdPage);
    MediaSel->addWidget(filePage);
    // textEdited comes only from typing, not from setText, so loading and browsing do not trigger
    // it.
    connect(MediaFilename, &QLineEdit::textEdited, this, &TSongEdit::MarkChanged);
    connect(BrowseMedia, &QPushButton::clicked, this, &TSongEdit::BrowseMediaClicked);
    // Unticking Embed enables the name box and Browse again before the change is marked.
    connect(EmbedMedia, &QCheckBox::clicked, this, [this] {
        UpdateMediaControls();
        MarkChanged();
    });
    connect(SaveMediaBtn, &QPushButton::clicked, this, &TSongEdit::SaveMediaClicked);
    connect(TestMed2, &QPushButton::clicked, this, &TSongEdit::MediaPreviewClicked);
    layout->addWidget(MediaSel);

    auto *misc = new QGroupBox(" Misc Settings ", page);
    misc->setObjectName("MiscSettings");
    auto *miscLayout = new QVBoxLayout(misc);
    TweekTimings = new QCheckBox("Tweek Winamp's Timings (Recommended)", misc);
    TweekTimings->setObjectName("TweekTimings");
    AdjustWMPTimings = new QCheckBox("Adjust Winamp's Timings for Windows Media Player", misc);
    AdjustWMPTimings->setObjectName("AdjustWMPTimings");
    miscLayout->addWidget(TweekTimings);
    miscLayout->addWidget(AdjustWMPTimings);
    connect(TweekTimings, &QCheckBox::clicked, this, &TSongEdit::MarkChanged);
    connect(AdjustWMPTimings, &QCheckBox::clicked, this, &TSongEdit::MarkChanged);
    layout->addWidget(misc);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    Button16 = new QPushButton("Preview...", page);
    Button16->setObjectName("Button16");
    connect(Button16, &QPushButton::clicked, this, &TSongEdit::MediaPreviewClicked);
    buttons->addWidget(Button16);
    layout->addLayout(buttons);
    layout->addStretch();
    return page;
}

QWidget *TSongEdit::BuildSongLyricsPage()
{
    auto *page = new QWidget;
    page->setObjectName("SongLyricsPage");
    auto *layout = new QVBoxLayout(page);
    TabsonLyrics = new QTabBar(page);
    TabsonLyrics->setObjectName("TabsonLyrics");
    TabsonLyrics->setExpanding(false);
    layout->addWidget(TabsonLyrics);
    // Switching part tabs shows that part's memo or timed lines.
    connect(TabsonLyrics, &QTabBar::currentChanged, this, [this] { RefreshLyricsTab(); });

    LyricsModes = new QStackedWidget(page);
    LyricsModes->setObjectName("LyricsModes");
    // Stack page 0 is the free-text memo for a part without timings, and page 1 the list of timed
    // lines. RefreshLyricsTab chooses between them.
    auto *notRecorded = new QWidget(LyricsModes);
    notRecorded->setObjectName("TimingsNotRecorded");
    auto *notRecordedLayout = new QVBoxLayout(notRecorded);
    notRecordedLayout->setContentsMargins(0, 0, 0, 0);
    LyricsMemo = new QPlainTextEdit(notRecorded);
    LyricsMemo->setObjectName("LyricsMemo");
    LyricsMemo->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Files dropped on the memo go to the form, which opens them.
    LyricsMemo->setAcceptDrops(false);
    auto *note = new QLabel("Timings have not been recorded.", notRecorded);
    note->setObjectName("NotRecordedNote");
    notRecordedLayout->addWidget(LyricsMemo, 1);
    notRecordedLayout->addWidget(note);
    connect(LyricsMemo, &QPlainTextEdit::textChanged, this, &TSongEdit::LyricsMemoChanged);

    auto *recorded = new QWidget(LyricsModes);
    recorded->setObjectName("TimingsRecorded");
    auto *recordedLayout = new QHBoxLayout(recorded);
    recordedLayout->setContentsMargins(0, 0, 0, 0);
    TimedLines = new QListWidget(recorded);
    TimedLines->setObjectName("TimedLines");
    // Only the edit key starts editing, so a click just selects. Insert and Edit open the editor
    // themselves.
    TimedLines->setEditTriggers(QAbstractItemView::EditKeyPressed);
    recordedLayout->addWidget(TimedLines, 1);
    auto *timedButtons = new QVBoxLayout;
    TimedAdd = new QPushButton("Add...", recorded);
    TimedAdd->setObjectName("TimedAdd");
    TimedInsert = new QPushButton("Insert...", recorded);
    TimedInsert->setObjectName("TimedInsert");
    TimedEdit = new QPushButton("Edit...", recorded);
    TimedEdit->setObjectName("TimedEdit");
    TimedDelete = new QPushButton("Delete...", recorded);
    TimedDelete->setObjectName("TimedDelete");
    for (QPushButton *b : {TimedAdd, TimedInsert, TimedEdit, TimedDelete})
        timedButtons->addWidget(b);
    timedButtons->addStretch();
    recordedLayout->addLayout(timedButtons);
    connect(TimedAdd, &QPushButton::clicked, this, &TSongEdit::TimedAddClicked);
    connect(TimedInsert, &QPushButton::clicked, this, &TSongEdit::TimedInsertClicked);
    connect(TimedEdit, &QPushButton::clicked, this, &TSongEdit::TimedEditClicked);
    connect(TimedDelete, &QPushButton::clicked, this, &TSongEdit::TimedDeleteClicked);
    // itemChanged also fires when items are added, which is why FillTimedLines blocks the list's
    // signals.
    connect(TimedLines, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { TimedLineEdited(TimedLines->row(item)); });
    LyricsModes->addWidget(notRecorded);
    LyricsModes->addWidget(recorded);
    layout->addWidget(LyricsModes, 1);

    auto *textButtons = new QHBoxLayout;
    LoadTextButton = new QPushButton("Load...", page);
    LoadTextButton->setObjectName("LoadTextButton");
    SaveTextButton = new QPushButton("Save...", page);
    SaveTextButton->setObjectName("SaveTextButton");
    auto *separatorLabel = new QLabel("Extra Word Seperator:", page);
    ExtraSeparator = new QLineEdit(page);
    ExtraSeparator->setObjectName("ExtraSeparator");
    // SeparatorChanged stores only the first character, so the box holds at most one.
    ExtraSeparator->setMaxLength(1);
    ExtraSeparator->setFixedWidth(33);
    separatorLabel->setBuddy(ExtraSeparator);
    textButtons->addWidget(LoadTextButton);
    textButtons->addWidget(SaveTextButton);
    textButtons->addStretch();
    textButtons->addWidget(separatorLabel);
    textButtons->addWidget(ExtraSeparator);
    layout->addLayout(textButtons);
    connect(LoadTextButton, &QPushButton::clicked, this, &TSongEdit::LoadTextClicked);
    connect(SaveTextButton, &QPushButton::clicked, this, &TSongEdit::SaveTextClicked);
    connect(ExtraSeparator, &QLineEdit::textChanged, this, &TSongEdit::SeparatorChanged);

    auto *partButtons = new QHBoxLayout;
    AddPartButton = new QPushButton("Add...", page);
    AddPartButton->setObjectName("AddPartButton");
    CopyPartButton = new QPushButton("Copy...", page);
    CopyPartButton->setObjectName("CopyPartButton");
    RenamePartButton = new QPushButton("Rename...", page);
    RenamePartButton->setObjectName("RenamePartButton");
    DeletePartButton = new QPushButton("Delete...", page);
    DeletePartButton->setObjectName("DeletePartButton");
    auto *partsLabel = new QLabel("Song Parts:", page);
    partButtons->addWidget(partsLabel);
    for (QPushButton *b : {AddPartButton, CopyPartButton, RenamePartButton, DeletePartButton})
        partButtons->addWidget(b);
    partButtons->addStretch();
    layout->addLayout(partButtons);
    connect(AddPartButton, &QPushButton::clicked, this, &TSongEdit::AddPartClicked);
    connect(CopyPartButton, &QPushButton::clicked, this, &TSongEdit::CopyPartClicked);
    connect(RenamePartButton, &QPushButton::clicked, this, &TSongEdit::RenamePartClicked);
    connect(DeletePartButton, &QPushButton::clicked, this, &TSongEdit::DeletePartClicked);
    return page;
}

QWidget *TSongEdit::BuildLyricsColoursPage()
{
    auto *page = new QWidget;
    page->setObjectName("LyricsColoursPage");
    auto *layout = new QVBoxLayout(page);
    ColourPart = new QTabBar(page);
    ColourPart->setObjectName("ColourPart");
    ColourPart->setExpanding(false);
    layout->addWidget(ColourPart);
    ColMode = new QTabBar(page);
    ColMode->setObjectName("ColMode");
    ColMode->setExpanding(false);
    // The tab index is the tColourKind, given the order of kColourKindNames.
    for (const char *kind : kColourKindNames)
        ColMode->addTab(kind);
    layout->addWidget(ColMode);

    auto *row = new QHBoxLayout;
    LyricsCols = new QListWidget(page);
    LyricsCols->setObjectName("LyricsCols");
    // Several rows can be selected, and ApplyColour colours every selected row.
    LyricsCols->setSelectionMode(QAbstractItemView::ExtendedSelection);
    LyricsCols->setUniformItemSizes(true);
    LyricsCols->setItemDelegate(new tColourRowDelegate(*this, LyricsCols));
    row->addWidget(LyricsCols, 1);
    auto *side = new QVBoxLayout;
    Preview = new QFrame(page);
    Preview->setObjectName("Preview");
    Preview->setFrameShape(QFrame::Box);
    Preview->setFixedSize(120, 32);
    Preview->setAutoFillBackground(true);
    side->addWidget(Preview);
    ColSelector = new QListWidget(page);
    ColSelector->setObjectName("ColSelector");
    ColSelector->setItemDelegate(new tPresetDelegate(*this, ColSelector));
    // Exactly one row for each preset, as tPresetDelegate's indexing requires.
    for (int i = 0; i < kPresetColourCount; ++i)
        ColSelector->addItem(QString("Preset %1").arg(i + 1));
    ColSelector->setFixedWidth(120);
    side->addWidget(ColSelector, 1);
    CustomButton = new QPushButton("Custom...", page);
    CustomButton->setObjectName("CustomButton");
    side->addWidget(CustomButton);
    row->addLayout(side);
    layout->addLayout(row, 1);

    auto *selection = new QHBoxLayout;
    SelectAllButton = new QPushButton("Select All", page);
    SelectAllButton->setObjectName("SelectAllButton");
    SelectNoneButton = new QPushButton("Select None", page);
    SelectNoneButton->setObjectName("SelectNoneButton");
    InvertSelectionButton = new QPushButton("Invert Selection", page);
    InvertSelectionButton->setObjectName("InvertSelectionButton");
    for (QPushButton *b : {SelectAllButton, SelectNoneButton, InvertSelectionButton})
        selection->addWidget(b);
    selection->addStretch();
    layout->addLayout(selection);

    connect(ColourPart, &QTabBar::currentChanged, this, [this] { FillColourList(); });
    // Every row's colours depend on the kind, so the panel is resynced and the whole list
    // repainted.
    connect(ColMode, &QTabBar::currentChanged, this, [this] {
        ColourRowClicked();
        LyricsCols->viewport()->update();
    });
    connect(LyricsCols, &QListWidget::itemClicked, this, [this] { ColourRowClicked(); });
    connect(LyricsCols, &QListWidget::currentRowChanged, this, [this] { ColourRowClicked(); });
    // A double click opens the custom colour dialog for the selected rows.
    connect(LyricsCols, &QListWidget::itemDoubleClicked, this, [this] { CustomColourClicked(); });
    connect(ColSelector, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { PresetClicked(ColSelector->row(item)); });
    connect(CustomButton, &QPushButton::clicked, this, &TSongEdit::CustomColourClicked);
    connect(SelectAllButton, &QPushButton::clicked, LyricsCols, &QListWidget::selectAll);
    connect(SelectNoneButton, &QPushButton::clicked, LyricsCols, &QListWidget::clearSelection);
    // Each row's selection is flipped one by one, so the selected set becomes its complement.
    connect(InvertSelectionButton, &QPushButton::clicked, this, [this] {
        for (int i = 0; i < LyricsCols->count(); ++i)
            LyricsCols->item(i)->setSelected(!LyricsCols->item(i)->isSelected());
    });
    return page;
}

// ---- Navigation, transfer and change tracking ---------------------------------

int TSongEdit::CurrentPage() const
{
    // Falls back to Song Information when no node is current.
    QTreeWidgetItem *item = SelectedPage->currentItem();
    return item ? item->data(0, Qt::UserRole).toInt() : kPageSongInformation;
}

void TSongEdit::ShowPage(int number)
{
    // Setting the node that is already current emits no currentItemChanged, so PageChanged is
    // called directly to still refresh the page.
    QTreeWidgetItem *node = nodes_.at(number);
    if (SelectedPage->currentItem() == node)
        PageChanged(number);
    else
        SelectedPage->setCurrentItem(node);
}

void TSongEdit::PageChanged(int number)
{
    // A number with no installed page is ignored.
    auto page = pages_.find(number);
    if (page == pages_.end())
        return;
    // The changed flag is saved before StoreToSong and restored afterwards, so a page switch alone
    // neither marks the song changed nor hides a real change.
    const bool wasChanged = changes_.Changed();
    // While loading_ is set the controls may not match the song yet, and storing them would
    // overwrite what is being loaded.
    if (!loading_)
        StoreToSong();
    Pages->setCurrentWidget(page->second.Widget);
    const tPageEntry *entry = PageEntry(number);
    PageCaption->setText(Tr(entry->Caption));
    lastPage_ = number;
    // Part tabs are refilled on entry because parts may have been added, renamed or deleted on
    // another page.
    if (number == kPageSongLyrics)
        FillPartTabs(TabsonLyrics);
    else if (number == kPageLyricsColours)
        FillPartTabs(ColourPart);
    if (page->second.OnShow)
        page->second.OnShow();
    // Mark or Clear puts back exactly the state saved before the switch.
    if (wasChanged)
        changes_.Mark();
    else
        changes_.Clear();
    UpdateTitle();
}

void TSongEdit::FillPartTabs(QTabBar *tabs)
{
    {
        // Signals are blocked during the rebuild so no half-built tab bar triggers a refresh. The
        // single refresh below runs after the block ends.
        const QSignalBlocker block(tabs);
        while (tabs->count() > 0)
            tabs->removeTab(tabs->count() - 1);
        for (int i = 0; i < song_->Count(); ++i)
            tabs->addTab(QtText(PartNameForDisplay(*song_->GetPart(i))));
        // A refill always leaves the first part selected.
        tabs->setCurrentIndex(0);
    }
    if (tabs == TabsonLyrics)
        RefreshLyricsTab();
    else if (tabs == ColourPart)
        FillColourList();
}

void TSongEdit::LoadFromSong()
{
    // The fill scope makes MarkChanged ignore the signals that the setters below emit. It ends
    // when the function returns.
    const tChangeTracker::tFillScope filling(changes_);
    {
        const QSignalBlocker b1(Right2Left), b2(Multibyte), b3(AltDrawMode);
        Right2Left->setChecked(song_->RightToLeft);
        Multibyte->setChecked(song_->Multibyte);
        AltDrawMode->setChecked(song_->AltDrawingMode);
    }
    // Remembered so that MediaTypeClicked can restore the radio when the slide-show question is
    // declined.
    lastMediaType_ = MediaTypeOf(*song_);
    MediaType->button(lastMediaType_)->setChecked(true);
    FullVideo->setChecked(song_->FullScreenVideo);
    TweekTimings->setChecked(song_->TweakWinampTimings);
    AdjustWMPTimings->setChecked(song_->AdjustWMPTimings);
    // Clamped into the spin box's range, so an out-of-range stored track shows as the nearest end:
    // 0 shows as 1. StoreToSong then writes the shown value back.
    TrackNumber->setValue(std::clamp<int>(song_->CDTrackNumber, 1, 99));
    MediaFilename->setText(QString::fromUtf8(FileNameBytesToUtf8(song_->MediaFileName.View())));
    EmbedMedia->setChecked(song_->EmbedMedia);
    SlideShow->LoadFromSong();
    // This must run before the embedded check below. UpdateMediaControls only enables the name box
    // and Browse, and the check then disables them for an embedded temp file.
    UpdateMediaControls();
    // A loaded song with its media embedded shows the media file fixed.
    const bool embedded = song_->EmbedMedia && song_->HasTempMediaFile();
    MediaFilename->setEnabled(!embedded);
    BrowseMedia->setEnabled(!embedded);
    // Saving the media is offered only when an embedded temp file exists to copy from.
    SaveMediaBtn->setEnabled(embedded);
    RebuildExportMenu();
    RebuildEditors();
    for (TAppearancePage *page : appearancePages_)
        page->LoadFromSong();
    // loading_ is forced on while the first page is shown, so PageChanged skips StoreToSong. The
    // previous value is then put back for callers that set it themselves.
    const bool wasLoading = loading_;
    loading_ = true;
    ShowPage(kPageSongInformation);
    loading_ = wasLoading;
}

void TSongEdit::StoreToSong()
{
    song_->RightToLeft = Right2Left->isChecked();
    song_->Multibyte = Multibyte->isChecked();
    song_->AltDrawingMode = AltDrawMode->isChecked();
    // checkedId is -1 when no radio is checked, and that is stored as type 0.
    SetMediaType(*song_, std::max(0, MediaType->checkedId()));
    // The box is enabled only for media type 2, so any other type stores FullScreenVideo as off.
    song_->FullScreenVideo = FullVideo->isChecked() && FullVideo->isEnabled();
    song_->TweakWinampTimings = TweekTimings->isChecked();
    song_->AdjustWMPTimings = AdjustWMPTimings->isChecked();
    song_->CDTrackNumber = static_cast<int16_t>(TrackNumber->value());
    song_->MediaFileName.Set(QFile::encodeName(MediaFilename->text()).toStdString());
    song_->EmbedMedia = EmbedMedia->isChecked();
    // The slide-show and appearance pages store after the form's own fields.
    SlideShow->StoreToSong();
    for (TAppearancePage *page : appearancePages_)
        page->StoreToSong();
}

void TSongEdit::RebuildEditors()
{
    // The fill scope and the signal blockers keep the refill from marking changes or from writing
    // the boxes back through SongDetailsChanged.
    const tChangeTracker::tFillScope filling(changes_);
    const Qt::LayoutDirection direction = song_->RightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    const std::string texts[] = {song_->AlbumNameText(), song_->SongArtistText(), song_->SongNameText(),
                                 song_->SongYearText()};
    QLineEdit *boxes[] = {AlbumNameBox, SongArtistBox, SongNameBox, SongYearBox};
    for (int i = 0; i < 4; ++i) {
        const QSignalBlocker block(boxes[i]);
        boxes[i]->setText(QtText(texts[i]));
        boxes[i]->setLayoutDirection(direction);
    }
    LyricsMemo->setLayoutDirection(direction);
    TimedLines->setLayoutDirection(direction);
    LyricsCols->setLayoutDirection(direction);
    {
        const QSignalBlocker block(ExtraSeparator);
        // A multibyte song's separator is one UTF-16 unit. Otherwise it is the low byte, read as a
        // 1252 character and shown as UTF-8. A zero leaves the box empty.
        const char16_t separator = song_->Multibyte ? song_->ExtraWordSeparatorChar()
                                                    : static_cast<char16_t>(song_->ExtraWordSeparatorLow);
        QString text;
        if (separator != 0)
            text = song_->Multibyte ? QString(QChar(separator))
                                    : QtText(Cp1252ToUtf8(std::string(1, static_cast<char>(separator))));
        ExtraSeparator->setText(text);
        ExtraSeparator->setLayoutDirection(direction);
    }
    RefreshLyricsTab();
}

void TSongEdit::MarkChanged()
{
    // Changes made while controls are being filled are not edits.
    if (changes_.Filling())
        return;
    // The export entries are captioned from the parts, which an edit may have renamed.
    RebuildExportMenu();
    if (changes_.Mark())
        UpdateTitle();
}

void TSongEdit::ClearChanged()
{
    changes_.Clear();
    RebuildExportMenu();
    UpdateTitle();
}

void TSongEdit::UpdateTitle()
{
    setWindowTitle(QtText(SongEditorTitle(fileName_, changes_.Changed(), TrText)));
}

bool TSongEdit::QuerySaveChanges()
{
    if (!changes_.Changed())
        return true;
    // Yes saves, and the answer is true only if the save cleared the flag. A failed save, or a
    // cancelled Save As, keeps the window and its edits.
    const int answer = ShowMessageBox(Tr("The information in this karaoke has been changed since") + "\n\r" +
                                          Tr("it was last saved, do you want to save changes?"),
                                      Tr("File has changed, save changes?"), MB_YESNOCANCEL | MB_ICONWARNING, this);
    if (answer == IDCANCEL)
        return false;
    if (answer == IDYES) {
        SaveSong();
        return !changes_.Changed();
    }
    // No discards the edits and lets the caller go on.
    return true;
}

void TSongEdit::RebuildRecentMenu()
{
    // Only the recent-file entries have data of 0 or more; the fixed entries carry -1 and stay.
    for (QAction *action : LoadMenu->actions())
        if (action->data().toInt() >= 0) {
            LoadMenu->removeAction(action);
            // deleteLater rather than delete, because this runs from a recent item's own triggered
            // handler through OpenRecentFile and FinishOpen.
            action->deleteLater();
        }
    const std::vector<std::string> recent = EditorRecentFiles();
    NoFileHistory->setVisible(recent.empty());
    // The first nine entries get Alt+1 to Alt+9: index 0 gets Alt+1.
    for (size_t i = 0; i < recent.size(); ++i) {
        // Only the file name is shown. The captured index looks the full path up again when the
        // entry is clicked.
        const std::string name = std::filesystem::path(recent[i]).filename().string();
        QAction *item = LoadMenu->addAction(QString::fromUtf8(FileNameBytesToUtf8(name)));
        item->setObjectName(QString("RecentFile%1").arg(i));
        item->setData(static_cast<int>(i));
        if (i < 9)
            item->setShortcut(QKeySequence(Qt::ALT | static_cast<Qt::Key>(Qt::Key_1 + static_cast<int>(i))));
        connect(item, &QAction::triggered, this, [this, i] { OpenRecentFile(static_cast<int>(i)); });
    }
}

void TSongEdit::RebuildExportMenu()
{
    // The entries are rebuilt from the current parts, each capturing its part index.
    ExportLrcMenu->clear();
    for (int i = 0; i < song_->Count(); ++i) {
        QAction *item = ExportLrcMenu->addAction(QtText(ExportMenuCaption(*song_->GetPart(i), TrText)));
        item->setData(i);
        connect(item, &QAction::triggered, this, [this, i] { ExportLrc(i); });
    }
}

void TSongEdit::ShowProgressPanel(bool visible)
{
    if (visible) {
        ImportText->setText(Tr("Loading File, Please Wait") + "...");
        // Centred on the form: on an 860 by 600 form, the 320 by 100 panel goes to 270, 250.
        ImporterPanel->move((width() - ImporterPanel->width()) / 2, (height() - ImporterPanel->height()) / 2);
        Prog1->setValue(0);
        Prog2->setValue(0);
        ImporterPanel->raise();
    }
    ImporterPanel->setVisible(visible);
}

// ---- File commands -------------------------------------------------------------

void TSongEdit::NewFile()
{
    if (!QuerySaveChanges())
        return;
    // loading_ stays set until the end, so every page switch on the way skips StoreToSong.
    loading_ = true;
    ShowPage(kPageSongInformation);
    song_->Reset();
    fileName_.clear();
    // The chosen template is applied to the fresh song before the controls are filled from it.
    const std::string chosen = ChooseTemplate(Tr("Start new file with template") + ":", false, nullptr, this);
    ApplyTemplate(chosen, *song_);
    LoadFromSong();
    RebuildRecentMenu();
    // The flag is cleared after filling, so a new file starts unchanged.
    ClearChanged();
    loading_ = false;
}

void TSongEdit::OpenOtherFile()
{
    if (!QuerySaveChanges())
        return;
    QString chosen;
    // The dialog starts from the current file's name and folder.
    if (!RunFileDialog(FileDialog(OpenVRD, "OpenVRD", false), Tr("Please select a file to load or import..."),
                       "Vocora File (*.vrd)|*.vrd|MIDI Karaoke Files (*.kar;*.mid;*.midi;*.rmi)|"
                       "*.kar;*.mid;*.midi;*.rmi|delMP3 Karaoke File (*.kok)|*.kok|Lyrics Files (*.lrc)|*.lrc|"
                       "All Files (*.*)|*.*",
                       QtPath(fileName_), chosen))
        return;
    OpenFile(PathOf(chosen), false);
}

void TSongEdit::OpenFile(const std::filesystem::path &file, bool pending)
{
    loading_ = true;
    ShowPage(kPageSongInformation);
    tOpenResult result;
    // Song files are loaded directly. Anything else goes through the importers with the progress
    // panel shown.
    if (IsSongFileName(file)) {
        result.Result = song_->LoadFromFile(file, true);
    } else {
        result.Imported = true;
        ShowProgressPanel(true);
        // Lets the panel paint before a possibly long import blocks the event loop.
        QApplication::processEvents();
        tSettingsStore store;
        tQtImportForm form(this, store);
        const tImportResult imported = OpenFileByType(file, *song_, ImportProgress(Prog1, Prog2), &form);
        // An import's outcome is folded into 0 or -1, and its own error text is kept for
        // FinishOpen.
        result.Result = imported ? 0 : -1;
        result.ImportFailure = ImportErrorText(imported, TrText);
        ShowProgressPanel(false);
    }
    FinishOpen(result, file, pending, false);
}

void TSongEdit::FinishOpen(const tOpenResult &result, const std::filesystem::path &file, bool pending, bool recent)
{
    // On failure the song is reset and the name cleared, so no half-loaded song remains and a save
    // asks for a name.
    if (result.Result != 0) {
        fileName_.clear();
        const std::string text =
            result.ImportFailure.empty() ? OpenFailureText(result.Result, pending, TrText) : result.ImportFailure;
        ShowMessageBox(QtText(text), Tr("Error"), MB_ICONWARNING, this);
        song_->Reset();
    } else if (result.Imported) {
        fileName_.clear();
    } else if (song_->LoadWasTruncated) {
        // What stood before the damage, if the user wants it, as a song
        // without a name: a save asks for one, and the damaged file is never
        // overwritten with less than it holds.
        fileName_.clear();
        if (!GoOnWithDamagedSong(*song_, file, this))
            song_->Reset();
    } else {
        // Only a complete, clean load becomes the current name and enters the recent list.
        fileName_ = file;
        if (song_->IsNewerFile)
            ShowMessageBox(QtText(NewerVersionWarningText(TrText)), Tr("Warning"), MB_ICONWARNING, this);
        if (recent)
            EditorRenameRecentFile(file.string(), file.string());
        else
            EditorAddRecentFile(file.string());
    }
    // Every branch ends by refilling the controls and clearing the flag, so the window shows the
    // song as it now is.
    LoadFromSong();
    RebuildRecentMenu();
    ClearChanged();
    loading_ = false;
}

void TSongEdit::OpenRecentFile(int index)
{
    const std::vector<std::string> recent = EditorRecentFiles();
    // The index is checked against a fresh read of the list before asking about unsaved changes.
    if (index < 0 || index >= static_cast<int>(recent.size()) || !QuerySaveChanges())
        return;
    const std::filesystem::path file = recent[static_cast<size_t>(index)];
    loading_ = true;
    ShowPage(kPageSongInformation);
    // A recent file is always loaded as a song file and never imported.
    FinishOpen({song_->LoadFromFile(file, true), false}, file, false, true);
}

void TSongEdit::SaveSong()
{
    // A song without a usable name goes through Save As instead.
    if (SaveNeedsName(fileName_)) {
        SaveSongAs();
        return;
    }
    // The controls are stored first so the file holds what the form shows.
    StoreToSong();
    const int result = song_->SaveToFile(fileName_);
    if (result == 0)
        ClearChanged();
    else
        ShowMessageBox(QtText(SaveFailureText(result, TrText, song_)), Tr("Error"), MB_ICONWARNING, this);
    RebuildRecentMenu();
}

void TSongEdit::SaveSongAs()
{
    std::error_code error;
    // Starts at the current file while it exists. Otherwise it suggests the song name plus ".vrd"
    // in the dialog's current folder: "Intro" suggests "Intro.vrd".
    const QString start = !fileName_.empty() && std::filesystem::exists(fileName_, error)
                              ? QtPath(fileName_)
                              : SongNameBox->text() + ".vrd";
    FileDialog(SaveVRD, "SaveVRD", true)->setDefaultSuffix("vrd");
    QString chosen;
    if (!RunFileDialog(SaveVRD, Tr("Save the file as:"), "Vocora Files (*.vrd)|*.vrd|All Files (*.*)|*.*", start,
                       chosen))
        return;
    // The controls are stored only once a name is chosen, so cancelling changes nothing.
    StoreToSong();
    const std::filesystem::path target = PathOf(chosen);
    const int result = song_->SaveToFile(target);
    if (result == 0) {
        const std::filesystem::path old = fileName_;
        fileName_ = target;
        ClearChanged();
        EditorRenameRecentFile(old.string(), target.string());
    } else {
        ShowMessageBox(QtText(SaveFailureText(result, TrText, song_)), Tr("Error"), MB_ICONWARNING, this);
    }
    RebuildRecentMenu();
}

void TSongEdit::ImportFrom(tImportCommand command)
{
    if (!QuerySaveChanges())
        return;
    QString suffix, filter, title;
    switch (command) {
    case tImportCommand::Lrc:
        suffix = "lrc";
        filter = "LRC " + Tr("files") + " (*.lrc)|*.lrc|" + Tr("All Files") + " (*.*)|*.*";
        title = Tr("Select a LRC file to import from") + ":";
        break;
    case tImportCommand::Kar:
        suffix = "kar";
        filter = ".KAR " + Tr("files") + " (*.kar, *.mid)|*.kar;*.mid|" + Tr("All Files") + " (*.*)|*.*";
        title = Tr("Select a karaoke midi file to import from") + ":";
        break;
    case tImportCommand::Kok:
        suffix = "KOK";
        filter = "delMP3 " + Tr("files") + " (*.kok)|*.kok|" + Tr("All Files") + " (*.*)|*.*";
        title = Tr("Select a delMP3 file to import from") + ":";
        break;
    }
    // The default suffix is set on the shared import dialog before each use, since the three
    // commands share it.
    FileDialog(ImportFileDialog, "ImportFile", false)->setDefaultSuffix(suffix);
    QString chosen;
    if (RunFileDialog(ImportFileDialog, title, filter, QString(), chosen))
        ImportFile(command, PathOf(chosen));
}

void TSongEdit::ImportFile(tImportCommand command, const std::filesystem::path &file)
{
    // The panel is shown and painted before loading begins.
    ShowProgressPanel(true);
    QApplication::processEvents();
    loading_ = true;
    ShowPage(kPageSongInformation);
    // An imported song has no file name, so its first save asks for one.
    fileName_.clear();
    tSettingsStore store;
    tQtImportForm form(this, store);
    const tImportProgress progress = ImportProgress(Prog1, Prog2);
    tImportResult result;
    const char *failure = nullptr;
    switch (command) {
    case tImportCommand::Lrc:
        result = ImportLrcFile(file, *song_, progress, &form);
        failure = "Error importing song from .LRC file";
        break;
    case tImportCommand::Kar:
        result = ImportMidiFile(file, *song_, progress, &form);
        failure = "Error importing song from midi karaoke file";
        break;
    case tImportCommand::Kok:
        result = ImportKokFile(file, *song_, progress, &form);
        failure = "Error importing song from delMP3 file";
        break;
    }
    // A failed import resets the song, so no partly imported data is left in it.
    if (!result) {
        QString text = Tr(failure);
        if (command == tImportCommand::Kar)
            text += ".";
        else // the MIDI importer has shown its cause already; these have not
            text += ":\r\n" + QtText(ImportErrorText(result, TrText));
        ShowMessageBox(text, Tr("Error"), MB_ICONWARNING, this);
        song_->Reset();
    }
    LoadFromSong();
    RebuildRecentMenu();
    ClearChanged();
    loading_ = false;
    ShowProgressPanel(false);
}

void TSongEdit::ExportLrc(int part)
{
    // A part index with no part exports nothing and opens no dialog.
    const tLyricsData *source = song_->GetPart(part);
    if (!source)
        return;
    // Stored first, so the export includes the edits still held in controls.
    StoreToSong();
    FileDialog(ExportLRCDialog, "ExportLRC", true)->setDefaultSuffix("lrc");
    QString chosen;
    if (!RunFileDialog(ExportLRCDialog, Tr("Export LRC file as:"),
                       "LRC " + Tr("files") + " (*.lrc)|*.lrc|" + Tr("All Files") + " (*.*)|*.*",
                       QtText(PartNameForDisplay(*source)) + ".lrc", chosen))
        return;
    ShowProgressPanel(true);
    // This must follow ShowProgressPanel, which sets the loading text.
    ImportText->setText(Tr("Exporting File, Please Wait") + "...");
    QApplication::processEvents();
    tSettingsStore store;
    tQtImportForm form(this, store);
    const int result = ExportLrcFile(PathOf(chosen), *song_, part, ImportProgress(Prog1, Prog2), &form);
    ShowProgressPanel(false);
    if (result != 0)
        ShowMessageBox(QtText(SaveFailureText(result, TrText)), Tr("Error"), MB_ICONWARNING, this);
}

void TSongEdit::ExportVideo()
{
    StoreToSong();
    TVideoExportDialog dialog(*song_, fileName_, this);
    dialog.exec();
}

void TSongEdit::ApplyTemplateClicked()
{
    // Stored first because LoadFromSong refills every control from the song after the template is
    // applied, and unsaved control edits would otherwise be lost.
    StoreToSong();
    ShowPage(kPageSongInformation);
    bool cancelled = false;
    const std::string chosen = ChooseTemplate(Tr("Select template to apply") + ":", true, &cancelled, this);
    // A cancelled choice leaves both the song and the flag as they were.
    if (cancelled)
        return;
    ApplyTemplate(chosen, *song_);
    LoadFromSong();
    // Runs after LoadFromSong's fill scope has ended, so the applied template counts as an unsaved
    // change.
    MarkChanged();
}

void TSongEdit::FilesDropped(const QStringList &files)
{
    if (files.isEmpty())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Only the first dropped file is used.
    const std::filesystem::path file = PathOf(files.front());
    // Any file the editor opens may be dropped: songs are loaded, karaoke
    // files of the other kinds imported.
    if (FileTypeOf(file) == tFileType::Unknown) {
        // The wait cursor is restored before any message box or question.
        QApplication::restoreOverrideCursor();
        ShowMessageBox(Tr("Error loading specified file"), Tr("Error"), MB_ICONWARNING, this);
        return;
    }
    QApplication::restoreOverrideCursor();
    if (!QuerySaveChanges())
        return;
    // The open runs from the timer, so the drop event finishes first.
    pendingFile_ = file;
    StartupTimer->start();
}

void TSongEdit::StartupTimerFired()
{
    // exchange empties pendingFile_, so a second timeout does nothing.
    const std::filesystem::path file = std::exchange(pendingFile_, {});
    if (!file.empty())
        OpenFile(file, true);
}

void TSongEdit::FullPreview()
{
    StoreToSong();
    // Both objects live only for the PlayKaraoke call.
    tPlaybackScene scene;
    const tPreviewsPaused paused(this);
    PlayKaraoke(*song_, 0, true, false);
}

void TSongEdit::PreviewFromTime()
{
    if (!playFromSelector_)
        return;
    StoreToSong();
    // -1 means the selector was cancelled, and then nothing plays.
    const int start = playFromSelector_(*song_);
    if (start == -1)
        return;
    tPlaybackScene scene;
    const tPreviewsPaused paused(this);
    PlayKaraoke(*song_, start, true, false);
}

// ---- Window events ----------------------------------------------------------

void TSongEdit::showEvent(QShowEvent *event)
{
    tSkinnedForm::showEvent(event);
    std::error_code error;
    // A file set before the window shows is opened shortly after, and only if it exists. The
    // error_code overload makes an unreadable path count as missing.
    if (!pendingFile_.empty() && std::filesystem::exists(pendingFile_, error))
        StartupTimer->start();
}

void TSongEdit::closeEvent(QCloseEvent *event)
{
    // Ignoring the event keeps the window open when the user cancels or a save fails.
    if (QuerySaveChanges())
        event->accept();
    else
        event->ignore();
}

void TSongEdit::reject()
{
    // Esc closes through the same question as the window's close button.
    close();
}

void TSongEdit::resizeEvent(QResizeEvent *event)
{
    tSkinnedForm::resizeEvent(event);
    // Keeps a visible progress panel centred when the form changes size.
    if (ImporterPanel && ImporterPanel->isVisible())
        ImporterPanel->move((width() - ImporterPanel->width()) / 2, (height() - ImporterPanel->height()) / 2);
}

void TSongEdit::dragEnterEvent(QDragEnterEvent *event)
{
    AcceptFileDrag(event);
}

void TSongEdit::dropEvent(QDropEvent *event)
{
    FilesDropped(TakeDroppedFiles(event));
}

// ---- Song Information ---------------------------------------------------------

void TSongEdit::SongDetailsChanged()
{
    // Text set by RebuildEditors is not an edit.
    if (changes_.Filling())
        return;
    QLineEdit *boxes[] = {AlbumNameBox, SongArtistBox, SongNameBox, SongYearBox};
    // The setter arrays are in the same order as boxes.
    void (tVocoraData::*wide[])(std::u16string_view) = {&tVocoraData::SetAlbumNameWide,
                                                        &tVocoraData::SetSongArtistWide,
                                                        &tVocoraData::SetSongNameWide, &tVocoraData::SetSongYearWide};
    void (tVocoraData::*ansi[])(std::string_view) = {&tVocoraData::SetAlbumName, &tVocoraData::SetSongArtist,
                                                     &tVocoraData::SetSongName, &tVocoraData::SetSongYear};
    for (int i = 0; i < 4; ++i) {
        const std::string text = boxes[i]->text().toStdString();
        // Multibyte songs store UTF-16, and the others store code page 1252.
        if (song_->Multibyte)
            (song_->*wide[i])(Utf8ToUtf16(text));
        else
            (song_->*ansi[i])(Utf8ToCp1252(text));
    }
    MarkChanged();
}

void TSongEdit::SongFeatureClicked(QCheckBox *box)
{
    // Only turning Unicode off in a song that uses it asks first. A declined answer re-checks the
    // box with signals blocked and leaves the song unchanged.
    if (box == Multibyte && !Multibyte->isChecked() && song_->Multibyte) {
        const int answer = ShowMessageBox(Tr("You are currently using unicode characters, if you disable unicode "
                                             "then some characters may not appear correctly.  Are you sure?"),
                                          Multibyte->text(), MB_OKCANCEL | MB_ICONQUESTION, this);
        if (answer != IDOK) {
            const QSignalBlocker block(Multibyte);
            Multibyte->setChecked(true);
            return;
        }
    }
    // All three flags are read from their boxes, whichever box was clicked.
    song_->RightToLeft = Right2Left->isChecked();
    song_->Multibyte = Multibyte->isChecked();
    song_->AltDrawingMode = AltDrawMode->isChecked();
    // The boxes are refilled because direction and separator encoding follow these flags.
    RebuildEditors();
    MarkChanged();
}

// ---- Song Media ----------------------------------------------------------------

void TSongEdit::MediaTypeClicked(int item)
{
    // When the question applies and is accepted, both slide-show flags are turned off in the song.
    if (MediaTypeNeedsSlideShowQuestion(*song_, item)) {
        const int answer = ShowMessageBox(Tr("Are you sure you want to select this?") + "\n" +
                                              Tr("Selecting this option will cause your slide show to be disabled? "
                                                 "Continue?"),
                                          Tr("Warning"), MB_OKCANCEL | MB_ICONQUESTION, this);
        if (answer != IDOK) {
            // setChecked on a radio does not emit idClicked, so restoring the previous type does
            // not ask again.
            MediaType->button(lastMediaType_)->setChecked(true);
            return;
        }
        song_->SlideShowEnabled = 0;
        song_->FullScreenSlideShow = 0;
    }
    // Saved only after acceptance, so a later decline restores this type.
    lastMediaType_ = item;
    UpdateMediaControls();
    MarkChanged();
}

void TSongEdit::UpdateMediaControls()
{
    const int item = std::max(0, MediaType->checkedId());
    // Full screen video is offered only for media type 2.
    FullVideo->setEnabled(item == 2);
    MediaSel->setCurrentIndex(item == 0 ? 0 : 1);
    // This only enables. Disabling for an embedded file happens in LoadFromSong, so ticking Embed
    // leaves the name box and Browse as they are.
    if (!EmbedMedia->isChecked()) {
        MediaFilename->setEnabled(true);
        BrowseMedia->setEnabled(true);
    }
}

void TSongEdit::BrowseMediaClicked()
{
    QString chosen;
    // The filter comes from the player settings, and the dialog starts at the current media name.
    if (!RunFileDialog(FileDialog(OpenMedia, "OpenMedia", false), Tr("Please select the media file to use:"),
                       QString::fromStdString(CurrentPlayerSettings().MediaFileFilter), MediaFilename->text(), chosen))
        return;
    MediaFilename->setText(chosen);
    MarkChanged();
}

void TSongEdit::SaveMediaClicked()
{
    // The extension keeps its dot: "song.mp3" gives ".mp3", and its default suffix is "mp3".
    const std::string ext = std::filesystem::path(MediaFilename->text().toStdString()).extension().string();
    QString filter;
    // With an empty media name, the filter offers only All Files.
    if (!MediaFilename->text().isEmpty())
        filter = QtText(ext) + " " + Tr("files") + "|*" + QtText(ext) + "|";
    filter += Tr("All Files") + " (*.*)|*.*";
    FileDialog(SaveMedia, "SaveMedia", true)->setDefaultSuffix(QtText(ext).mid(1));
    QString chosen;
    if (!RunFileDialog(SaveMedia, Tr("Save As..."), filter, QString(), chosen))
        return;
    const std::filesystem::path target = PathOf(chosen);
    // Compared ignoring letter case, the target may not be the shown media name or the temp file
    // it is copied from.
    if (SameTextIgnoringCase(target.string(), MediaFilename->text().toStdString()) ||
        SameTextIgnoringCase(target.string(), song_->TempMediaFile.string())) {
        ShowMessageBox(Tr("You cannot save the file over the current embedded temp file") + "...", Tr("Error"),
                       MB_ICONWARNING, this);
        return;
    }
    std::error_code error;
    // An existing file at the target is overwritten.
    std::filesystem::copy_file(song_->TempMediaFile, target, std::filesystem::copy_options::overwrite_existing,
                               error);
    if (!error)
        ShowMessageBox(Tr("Media file was sucessfully saved"), Tr("Save Embedded File"), MB_ICONINFORMATION, this);
    else
        ShowMessageBox("An error occured when saving media file...", "Save Embedded File", MB_ICONWARNING, this);
}

void TSongEdit::MediaPreviewClicked()
{
    // The form is disabled while the tester runs. The controls are stored first so the tester
    // plays what the form shows.
    setEnabled(false);
    StoreToSong();
    ShowMediaTester(*song_, this);
    setEnabled(true);
}

// ---- Song Lyrics ---------------------------------------------------------------

int TSongEdit::CurrentLyricsPart() const
{
    // With no tabs the index is -1, and the first part is used.
    return std::max(0, TabsonLyrics->currentIndex());
}

void TSongEdit::RefreshLyricsTab()
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    if (!part)
        return;
    // A part with recorded timings shows the editable line list instead of the memo.
    if (part->TimingsRecorded) {
        LyricsModes->setCurrentIndex(1);
        FillTimedLines();
        return;
    }
    LyricsModes->setCurrentIndex(0);
    QStringList lines;
    for (const std::string &line : PartLinesForDisplay(*song_, *part))
        lines << QtText(line);
    // memoFilling_ stops LyricsMemoChanged from writing the memo's own text back while
    // setPlainText emits textChanged.
    memoFilling_ = true;
    LyricsMemo->setPlainText(lines.join('\n'));
    memoFilling_ = false;
    // An empty face name keeps the memo's current font family.
    QFont font = LyricsMemo->font();
    const std::string face = part->LyricsFont.Name.Str();
    if (!face.empty())
        font.setFamily(QtText(face));
    LyricsMemo->setFont(font);
}

void TSongEdit::LyricsMemoChanged()
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    // Only a part without timings takes text from the memo.
    if (memoFilling_ || !part || part->TimingsRecorded)
        return;
    // Every edit replaces all of the part's lines with the memo's lines.
    StoreMemoLines(*song_, *part, MemoLines(LyricsMemo->toPlainText()));
    MarkChanged();
}

void TSongEdit::FillTimedLines()
{
    const tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    // Blocked so that adding items does not reach TimedLineEdited.
    const QSignalBlocker block(TimedLines);
    TimedLines->clear();
    if (!part)
        return;
    for (const std::string &text : PartLinesForDisplay(*song_, *part)) {
        auto *item = new QListWidgetItem(QtText(text), TimedLines);
        // Every line can be edited in place, and TimedLineEdited stores the result.
        item->setFlags(item->flags() | Qt::ItemIsEditable);
    }
}

void TSongEdit::TimedLineEdited(int row)
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    // A row with no line in the part is ignored.
    tTimingsLineType *line = part ? part->GetLine(row) : nullptr;
    if (!line)
        return;
    SetLineText(*song_, *line, TimedLines->item(row)->text().toStdString());
    MarkChanged();
}

void TSongEdit::TimedAddClicked()
{
    // With no selection, TimedInsertClicked passes -1 to InsertTimedLine.
    TimedLines->clearSelection();
    TimedLines->setCurrentRow(-1);
    TimedInsertClicked();
}

void TSongEdit::TimedInsertClicked()
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    if (!part)
        return;
    const QList<QListWidgetItem *> selected = TimedLines->selectedItems();
    // The list is refilled from the part, and the editor opens on the row that InsertTimedLine
    // returns.
    const int at = InsertTimedLine(*part, selected.isEmpty() ? -1 : TimedLines->row(selected.front()));
    FillTimedLines();
    TimedLines->setCurrentRow(at);
    TimedLines->editItem(TimedLines->item(at));
    MarkChanged();
}

void TSongEdit::TimedEditClicked()
{
    if (QListWidgetItem *item = TimedLines->currentItem())
        TimedLines->editItem(item);
}

void TSongEdit::TimedDeleteClicked()
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    QListWidgetItem *item = TimedLines->currentItem();
    if (!part || !item)
        return;
    // The row that DeleteTimedLine returns becomes the current one after the refill.
    const int next = DeleteTimedLine(*part, TimedLines->row(item));
    FillTimedLines();
    TimedLines->setCurrentRow(next);
    MarkChanged();
}

void TSongEdit::AddPartClicked()
{
    // The box starts with a suggested name, which the user may change.
    QString name = QtText(NewPartName(*song_, TrText));
    if (AskLine(Tr("New Song Part"), Tr("Please enter the name for the new song part") + ":", Tr("Part Name") + ":",
                name, this)) {
        AddNamedPart(*song_, name.toStdString());
        FillPartTabs(TabsonLyrics);
        // The new part is the last one, and its tab is selected.
        TabsonLyrics->setCurrentIndex(song_->Count() - 1);
        MarkChanged();
    }
    // Runs even when the dialog is cancelled, so the shown tab's content is refreshed either way.
    RefreshLyricsTab();
}

void TSongEdit::CopyPartClicked()
{
    const int source = CurrentLyricsPart();
    if (!song_->GetPart(source))
        return;
    QString name = QtText(CopyPartName(*song_->GetPart(source), TrText));
    if (AskLine(Tr("New Song Part"), Tr("Please enter the name for the new song part") + ":", Tr("Part Name") + ":",
                name, this)) {
        // The copy is added as the last part, and its tab is selected.
        CopyPart(*song_, source, name.toStdString());
        FillPartTabs(TabsonLyrics);
        TabsonLyrics->setCurrentIndex(song_->Count() - 1);
        MarkChanged();
    }
    RefreshLyricsTab();
}

void TSongEdit::RenamePartClicked()
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    if (!part)
        return;
    // The box starts with the tab's current text.
    QString name = TabsonLyrics->tabText(CurrentLyricsPart());
    if (!AskLine(Tr("Rename Song Part"), Tr("Please enter the new name for the selected song part") + ":",
                 Tr("Part Name") + ":", name, this))
        return;
    SetPartName(*part, name.toStdString());
    // The tab shows the stored name as displayed, which may differ from what was typed.
    TabsonLyrics->setTabText(CurrentLyricsPart(), QtText(PartNameForDisplay(*part)));
    MarkChanged();
}

void TSongEdit::DeletePartClicked()
{
    // The last part cannot be deleted, and no question is asked first.
    if (!CanDeletePart(*song_)) {
        ShowMessageBox(Tr("Your song must have at least one song part") + "\r\n" + Tr("You cannot delete the last part"),
                       Tr("Error"), MB_ICONINFORMATION, this);
        return;
    }
    if (ShowMessageBox(Tr("Delete this song part? Are you sure?"), Tr("Delete Song Part"),
                       MB_OKCANCEL | MB_ICONQUESTION, this) != IDOK)
        return;
    const int index = CurrentLyricsPart();
    song_->DeletePart(index);
    FillPartTabs(TabsonLyrics);
    // Selects the part before the deleted one, or the first: deleting 2 selects 1, and deleting 0
    // selects 0.
    TabsonLyrics->setCurrentIndex(std::max(0, index - 1));
    RefreshLyricsTab();
    MarkChanged();
}

void TSongEdit::LoadTextClicked()
{
    tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    QString chosen;
    // With no current part, no dialog opens.
    if (!part || !RunFileDialog(FileDialog(OpenText, "OpenText", false), Tr("Select the text file to load the lyrics from..."),
                                "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", QString(), chosen))
        return;
    const std::filesystem::path file = PathOf(chosen);
    // Read as the importers read lyrics: a regular file only (a pipe chosen
    // by mistake must not hang the editor) and no larger than lyrics can be.
    std::string bytes;
    if (const int error = ReadRegularFile(file, kMaxLyricsFileSize, bytes)) {
        ShowMessageBox(Tr("Error opening the file") + " " + chosen + ": " + QtText(SystemErrorText(error)), Tr("Error"),
                       MB_ICONWARNING, this);
        return;
    }
    // The file's lines replace the part's; timings recorded for it would go
    // with them, so that takes the user's word.
    if (PartHasTimings(*part) &&
        ShowMessageBox(Tr("This song part has timings. The lines of the text file replace its lines and its timings "
                          "are lost. Load the text file anyway?"),
                       Tr("Load Lyrics"), MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    LoadPartFromText(*song_, *part, bytes, file, TrText);
    // The tab is renamed because loading text may change the part's name.
    TabsonLyrics->setTabText(CurrentLyricsPart(), QtText(PartNameForDisplay(*part)));
    MarkChanged();
    RefreshLyricsTab();
}

void TSongEdit::SaveTextClicked()
{
    const tLyricsData *part = song_->GetPart(CurrentLyricsPart());
    FileDialog(SaveText, "SaveText", true)->setDefaultSuffix("txt");
    QString chosen;
    if (!part || !RunFileDialog(SaveText, Tr("Enter the name of the file to save the lyrics to"),
                                "Text Files (*.txt)|*.txt|All Files (*.*)|*.*", QString(), chosen))
        return;
    // Written atomically, so a failed write leaves any existing file whole.
    if (const int error = WriteFileAtomically(PathOf(chosen), PartAsText(*song_, *part)))
        ShowMessageBox(Tr("Error saving to the file") + " " + chosen + ": " + QtText(SystemErrorText(error)),
                       Tr("Error"), MB_ICONWARNING, this);
}

void TSongEdit::SeparatorChanged()
{
    const QString text = ExtraSeparator->text();
    if (song_->Multibyte) {
        // The UTF-16 unit is split into two bytes: U+2022 gives low 0x22 and high 0x20. An empty
        // box stores zero.
        const char16_t c = text.isEmpty() ? 0 : text.front().unicode();
        song_->ExtraWordSeparatorLow = static_cast<uint8_t>(c & 0xFF);
        song_->ExtraWordSeparatorHigh = static_cast<uint8_t>(c >> 8);
    } else {
        // Non-multibyte songs keep only the first 1252 byte and leave the high byte as it was.
        const std::string ansi = Utf8ToCp1252(text.toStdString());
        song_->ExtraWordSeparatorLow = ansi.empty() ? 0 : static_cast<uint8_t>(ansi[0]);
    }
    // The separator is in the song from now on, so closing must ask before
    // it is lost like any other edit.
    MarkChanged();
}

// ---- Lyrics Colours ------------------------------------------------------------

int TSongEdit::CurrentColourPart() const
{
    return std::max(0, ColourPart->currentIndex());
}

tColourKind TSongEdit::CurrentColourKind() const
{
    // The tab index -1 becomes 0, the first kind.
    return static_cast<tColourKind>(std::max(0, ColMode->currentIndex()));
}

void TSongEdit::FillColourList()
{
    const tLyricsData *part = song_->GetPart(CurrentColourPart());
    // Blocked so that clearing and refilling do not fire row changes before the panel is synced
    // below.
    const QSignalBlocker block(LyricsCols);
    LyricsCols->clear();
    if (!part)
        return;
    QFont font = LyricsCols->font();
    const std::string face = part->LyricsFont.Name.Str();
    if (!face.empty())
        font.setFamily(QtText(face));
    LyricsCols->setFont(font);
    QStringList rows;
    for (const std::string &text : PartLinesForDisplay(*song_, *part))
        rows << QtText(text);
    LyricsCols->addItems(rows);
    // Syncs the panel and the preset list with the new current row.
    ColourRowClicked();
}

void TSongEdit::ColourRowClicked()
{
    const tLyricsData *part = song_->GetPart(CurrentColourPart());
    const tTimingsLineType *line = part ? part->GetLine(LyricsCols->currentRow()) : nullptr;
    // With no current line, the panel shows colour 0 and no preset is marked.
    panelColour_ = line ? LineColour(*line, CurrentColourKind()) : 0;
    QPalette palette = Preview->palette();
    palette.setColor(QPalette::Window, ToQColor(panelColour_));
    Preview->setPalette(palette);
    const QSignalBlocker block(ColSelector);
    ColSelector->clearSelection();
    // PresetIndexOf gives -1 for a colour that is no preset. Then setCurrentRow(-1) and
    // clearSelection leave no preset marked.
    const int preset = line ? PresetIndexOf(panelColour_) : -1;
    ColSelector->setCurrentRow(preset);
    if (preset < 0)
        ColSelector->clearSelection();
}

void TSongEdit::PresetClicked(int preset)
{
    // An index outside the presets applies the panel's colour again.
    ApplyColour(preset >= 0 && preset < kPresetColourCount ? kPresetColours[static_cast<size_t>(preset)]
                                                           : panelColour_);
}

void TSongEdit::ApplyColour(tColour colour)
{
    tLyricsData *part = song_->GetPart(CurrentColourPart());
    if (!part)
        return;
    std::vector<int> rows;
    // Every selected row is coloured, not only the current one.
    for (const QModelIndex &index : LyricsCols->selectionModel()->selectedRows())
        rows.push_back(index.row());
    ApplyColourToLines(*part, rows, CurrentColourKind(), colour);
    // Kept so the custom dialog starts from the last applied colour.
    panelColour_ = colour;
    QPalette palette = Preview->palette();
    palette.setColor(QPalette::Window, ToQColor(colour));
    Preview->setPalette(palette);
    MarkChanged();
    LyricsCols->viewport()->update();
}

void TSongEdit::CustomColourClicked()
{
    // With no selected rows, no dialog opens.
    if (LyricsCols->selectionModel()->selectedRows().isEmpty())
        return;
    // The saved custom colours are loaded before the dialog and stored back only after it is
    // accepted.
    LoadCustomColours(EditorCustomColours());
    QColorDialog dialog(ToQColor(panelColour_), this);
    dialog.setObjectName("ColorDialog");
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    if (dialog.exec() != QDialog::Accepted)
        return;
    EditorSetCustomColours(StoreCustomColours());
    ApplyColour(FromQColor(dialog.selectedColor()));
}

} // namespace vocora
